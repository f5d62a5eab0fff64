#pragma once

#include "accounts/MinecraftAccount.h"

#include <QString>

#include <optional>

class AccountList;
class BaseInstance;
class QWidget;
class Task;

// What a launch needs of the program it runs in: the account list, the account dialogs and the windows
// it opens. The launcher's application implements it with its dialogs; a test sets its own. Plain message
// boxes go through UserQuestions.
class LaunchEnvironment {
public:
    virtual ~LaunchEnvironment() = default;

    // Null where the program keeps none.
    virtual AccountList* accounts() = 0;

    // The global settings on their accounts page, modal.
    virtual void showAccountSettings(QWidget* parent) = 0;
    // The instance's window on that page (empty: the last one shown).
    virtual void showInstanceWindow(BaseInstance* instance, const QString& page) = 0;
    virtual void showMainWindow() = 0;
    virtual bool isInstanceWindow(QWidget* widget) const = 0;

    // The profile selection dialog; null when cancelled. useAsGlobalDefault tells whether its box was ticked.
    virtual MinecraftAccountPtr chooseAccount(QWidget* parent, const QString& message, bool& useAsGlobalDefault) = 0;
    // The offline name dialog; nothing when cancelled.
    virtual std::optional<QString> askOfflineName(QWidget* parent, const QString& title, const QString& message, const QString& name) = 0;
    // The profile setup dialog for an account without a game profile; true when accepted.
    virtual bool setUpProfile(QWidget* parent, const MinecraftAccountPtr& account) = 0;
    // The Microsoft sign-in dialog for a new account; null when none came of it.
    virtual MinecraftAccountPtr newMicrosoftAccount(QWidget* parent, const QString& message) = 0;
    // A modal progress dialog over the task, its skip button reading "Abort", until the task ends.
    virtual void showProgress(QWidget* parent, Task* task) = 0;

    // The environment set by setCurrent, else the running application object when it is one, else null.
    static LaunchEnvironment* current();
    static void setCurrent(LaunchEnvironment* environment);
};
