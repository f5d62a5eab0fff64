#pragma once

#include <QMainWindow>
#include <QString>

class MinecraftInstance;

// Stand-in for an instance's window: it shows itself, deletes itself when closed or when its instance
// goes away, and remembers the page asked for. The pages themselves come with the instance pages.
class InstanceWindow : public QMainWindow {
    Q_OBJECT

public:
    InstanceWindow(MinecraftInstance* instance, QWidget* parent = nullptr);

    // Asks every page to store its changes; false when one refuses.
    virtual bool saveAll();
    bool selectPage(QString pageId);
    QString selectedPageId() const;

Q_SIGNALS:
    void isClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_selectedPageId;
};
