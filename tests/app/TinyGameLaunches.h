#pragma once

// What the application tests that launch the tiny game set up: the system's Java, no console on errors
// (it would keep the program open) and a default offline account "Steve", launched under its own name
// so that no name is asked.

#include "accounts/AccountList.h"
#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace TinyGameLaunches {

inline void prepare(Application* app)
{
    app->settings()->set(QStringLiteral("JavaPath"), QFileInfo(QStandardPaths::findExecutable(QStringLiteral("java"))).canonicalFilePath());
    app->settings()->set(QStringLiteral("ShowConsoleOnError"), false);
    const auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
    app->accounts()->addAccount(steve);
    app->accounts()->setDefaultAccount(steve);
}

inline bool launch(Application* app, MinecraftInstance* instance)
{
    return app->launch(instance, LaunchMode::Normal, nullptr, nullptr, QStringLiteral("Steve"));
}

}  // namespace TinyGameLaunches
