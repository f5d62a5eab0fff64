#pragma once

#include <QMainWindow>

// Stand-in for the launcher log window: the launcher's own log lines in a list. It shows itself and
// deletes itself when closed; searching, copying and uploading come with the main window.
class ViewLogWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewLogWindow(QWidget* parent = nullptr);

Q_SIGNALS:
    void isClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
};
