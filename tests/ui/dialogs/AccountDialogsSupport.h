#pragma once

// Fixtures of the account dialog tests: a data directory with the application's settings and services,
// the loopback sign-in services, and a way to act on a dialog while its modal loop runs. Programs that use
// it construct an Application in main().

#include "../../accounts/AuthServicesMock.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "settings/SettingsObject.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace AccountDialogs {

class AppData {
public:
    // A fresh data directory, made the working directory, with the global settings, the services and
    // the icon theme of the launcher.
    bool prepare()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() || !QDir::setCurrent(m_dir->path()))
            return false;
        launcherApplication()->initGlobalSettings();
        launcherApplication()->initServices();
        TestSupport::useBuiltInIconTheme();
        return launcherApplication()->accounts() != nullptr;
    }

    QString path(const QString& relative = QString()) const { return QDir(m_dir->path()).filePath(relative); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The modal window of that type now shown, or null.
template <typename Dialog>
Dialog* modal()
{
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

// Runs the step once the modal loop that the caller starts next is running; a dialog the step leaves
// open (a failed check returns early) is rejected, so that the loop always ends.
inline void whenModal(QObject* context, std::function<void()> step)
{
    QTimer::singleShot(0, context, [step = std::move(step)] {
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        step();
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// A Microsoft account signed in before: its game token, and a refresh token the loopback services take.
inline MinecraftAccountPtr signedInAccount(const AuthServicesMock& services)
{
    MinecraftAccountPtr account = MinecraftAccount::createBlankMSA();
    AccountData* data = account->accountData();
    data->msaClientId = services.auth.msaClientIdOverride;
    data->msaToken.refreshToken = QStringLiteral("stored-refresh-Nq27pD");
    data->gameToken.token = AuthServicesMock::gameToken;
    data->accountState = AccountState::Ready;
    return account;
}

}  // namespace AccountDialogs
