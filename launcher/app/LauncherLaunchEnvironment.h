#pragma once

#include "launch/LaunchEnvironment.h"

class Application;

// The launch environment of the launcher: the application's account list and windows, and the real
// account dialogs for the launch controller's questions.
class LauncherLaunchEnvironment : public LaunchEnvironment {
public:
    explicit LauncherLaunchEnvironment(Application* application) : m_application(application) {}

    AccountList* accounts() override;
    void showAccountSettings(QWidget* parent) override;
    void showInstanceWindow(BaseInstance* instance, const QString& page) override;
    void showMainWindow() override;
    bool isInstanceWindow(QWidget* widget) const override;
    MinecraftAccountPtr chooseAccount(QWidget* parent, const QString& message, bool& useAsGlobalDefault) override;
    std::optional<QString> askOfflineName(QWidget* parent, const QString& title, const QString& message, const QString& name) override;
    bool setUpProfile(QWidget* parent, const MinecraftAccountPtr& account) override;
    MinecraftAccountPtr newMicrosoftAccount(QWidget* parent, const QString& message) override;
    void showProgress(QWidget* parent, Task* task) override;

private:
    Application* m_application;
};
