#pragma once

#include "instances/BaseInstance.h"
#include "ui/framework/BasePageContainer.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class MinecraftInstance;
class PageContainer;
class QMenu;
class QPushButton;
class QToolButton;

// The window of one instance: its pages, the console first, and a row of buttons to launch, restart, kill
// and close. Each page is applied as the user leaves it and when the window loses activation; an
// instance whose folder has gone closes its window without asking the pages.
class InstanceWindow : public QMainWindow, public BasePageContainer {
    Q_OBJECT

public:
    // The instance is not owned; the window shows itself and deletes itself when closed.
    explicit InstanceWindow(MinecraftInstance* instance, QWidget* parent = nullptr);

    bool selectPage(QString pageId) override;
    BasePage* selectedPage() const override;
    void refreshContainer() override;
    // Closes the window when the pages agree; their answer.
    bool requestClose() override;

    // Applies every page, as before a launch; false when one refuses.
    virtual bool saveAll();
    QString instanceId() const;

Q_SIGNALS:
    void isClosing();

private Q_SLOTS:
    void runningStateChanged(bool running);
    void restartInstance();
    void on_instanceStatusChanged(BaseInstance::Status previous, BaseInstance::Status current);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createButtons();
    void updateButtons();
    void launchInstance();

    // Gone with the instance once the instance list drops it.
    QPointer<MinecraftInstance> m_instance;
    QString m_instanceId;
    PageContainer* m_container = nullptr;
    QToolButton* m_launchButton = nullptr;
    QMenu* m_launchMenu = nullptr;
    QPushButton* m_restartButton = nullptr;
    QPushButton* m_killButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_doNotSave = false;
    bool m_isClosing = false;
    bool m_shouldRestart = false;
};
