#pragma once

#include <QList>
#include <QMainWindow>
#include <QUrl>

class QLabel;

// Stand-in for the main window: the start-up opens it, counts it and hears when it closes.
// The instance view, its actions and the URL handling come with the main window itself.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    void checkInstancePathForProblems();
    void processURLs(QList<QUrl> urls);

Q_SIGNALS:
    void isClosing();

public Q_SLOTS:
    void onCatChanged(int index);
    void updatesAllowedChanged(bool allowed);

protected:
    void closeEvent(QCloseEvent* event) override;
};
