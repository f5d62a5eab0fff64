/*
 * Connects the launch steps to the application's windows and account dialogs. Window requests are
 * forwarded to the application, while questions build a dialog on the stack, run it and read the
 * answer before it is destroyed. A launch step thus waits for the user and gets plain values back.
 */
#include "app/LauncherLaunchEnvironment.h"

#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/MSALoginDialog.h"
#include "ui/dialogs/ProfileSelectDialog.h"
#include "ui/dialogs/ProfileSetupDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/mainwindow/InstanceWindow.h"

AccountList* LauncherLaunchEnvironment::accounts()
{
    return m_application->accounts();
}

void LauncherLaunchEnvironment::showAccountSettings(QWidget* parent)
{
    m_application->ShowGlobalSettings(parent, QStringLiteral("accounts"));
}

void LauncherLaunchEnvironment::showInstanceWindow(BaseInstance* instance, const QString& page)
{
    // An instance of another type, or a null one, opens no window and gives no message.
    if (auto* minecraft = dynamic_cast<MinecraftInstance*>(instance))
        m_application->showInstanceWindow(minecraft, page);
}

void LauncherLaunchEnvironment::showMainWindow()
{
    m_application->showMainWindow(false);
}

bool LauncherLaunchEnvironment::isInstanceWindow(QWidget* widget) const
{
    // A null widget gives false, because qobject_cast passes null through.
    return qobject_cast<InstanceWindow*>(widget) != nullptr;
}

MinecraftAccountPtr LauncherLaunchEnvironment::chooseAccount(QWidget* parent, const QString& message, bool& useAsGlobalDefault)
{
    ProfileSelectDialog dialog(message, ProfileSelectDialog::ShowGlobalDefault, parent);
    dialog.exec();
    // The result of exec() is not looked at: the flag and the account are taken from the dialog
    // however it was closed.
    useAsGlobalDefault = dialog.useAsGlobalDefault();
    return dialog.selectedAccount();
}

std::optional<QString> LauncherLaunchEnvironment::askOfflineName(QWidget* parent,
                                                                 const QString& title,
                                                                 const QString& message,
                                                                 const QString& name)
{
    ChooseOfflineNameDialog dialog(message, parent);
    dialog.setWindowTitle(title);
    dialog.setUsername(name);
    // A dismissed dialog gives nullopt, so the caller can tell it from a name that was accepted.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.getUsername();
}

bool LauncherLaunchEnvironment::setUpProfile(QWidget* parent, const MinecraftAccountPtr& account)
{
    ProfileSetupDialog dialog(account, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The message is left unnamed because the login dialog is given only the parent.
MinecraftAccountPtr LauncherLaunchEnvironment::newMicrosoftAccount(QWidget* parent, const QString&)
{
    return MSALoginDialog::newAccount(parent);
}

void LauncherLaunchEnvironment::showProgress(QWidget* parent, Task* task)
{
    ProgressDialog dialog(parent);
    // The button is set up first, since execWithTask() then runs the dialog with the task.
    dialog.showSkipButton(QObject::tr("Abort"));
    dialog.execWithTask(task);
}
