#pragma once

// The instance pages are tried on instances of a data folder that the application object serves, as in
// the program: its global settings, services and instance list over a temporary working directory.

#include "FileFixtures.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "themes/ThemeManager.h"

#include <QDir>
#include <QTemporaryDir>

namespace PageTests {

// Enters a fresh data folder holding the instance folders (id and "instance.cfg" text) and starts the
// application's services over it. The metadata service is the given address (by default a loopback port
// nobody serves).
inline bool startApplication(const QTemporaryDir& data,
                             const QList<std::pair<QString, QByteArray>>& instances,
                             const QString& metadata = QStringLiteral("http://127.0.0.1:9/"))
{
    if (!QDir::setCurrent(data.path()))
        return false;
    for (const auto& [id, config] : instances) {
        if (!TestSupport::writeFile(QStringLiteral("instances/%1/instance.cfg").arg(id), config))
            return false;
    }
    Application* app = launcherApplication();
    app->initGlobalSettings();
    app->settings()->set(QStringLiteral("MetaURLOverride"), metadata);
    app->initServices();
    // As the program does at start-up: the look and the console colours of the theme.
    app->themeManager()->applyCurrentlySelectedTheme(true);
    return true;
}

inline MinecraftInstance* instance(const QString& id)
{
    return qobject_cast<MinecraftInstance*>(launcherApplication()->instances()->getInstanceById(id));
}

// A new launch of the instance, which the instance announces; its console holds the lines given.
inline shared_qobject_ptr<LaunchTask> newLaunch(MinecraftInstance* instance, const QList<std::pair<MessageLevel, QString>>& lines = {})
{
    auto task = makeShared<LaunchTask>(instance);
    for (const auto& [level, line] : lines)
        task->getLogModel()->append(level, line);
    instance->setLaunchTask(task);
    return task;
}

// Every console level once, as a game and the launcher write them.
inline QList<std::pair<MessageLevel, QString>> everyLevel()
{
    return {
        {MessageLevel::Unknown, QStringLiteral("Unknown: a plain line")},
        {MessageLevel::StdOut, QStringLiteral("Standard output: printed by the game")},
        {MessageLevel::StdErr, QStringLiteral("Standard error: printed to stderr")},
        {MessageLevel::Launcher, QStringLiteral("Quor Launcher version: 1.0.0")},
        {MessageLevel::Trace, QStringLiteral("[12:00:00] [main/TRACE]: Reflections took 12 ms")},
        {MessageLevel::Debug, QStringLiteral("[12:00:01] [main/DEBUG]: Loaded 412 recipes")},
        {MessageLevel::Info, QStringLiteral("[12:00:02] [main/INFO]: Setting user: Steve")},
        {MessageLevel::Message, QStringLiteral("[12:00:03] [main/MESSAGE]: Hello")},
        {MessageLevel::Warning, QStringLiteral("[12:00:04] [Render thread/WARN]: Missing sound for event: minecraft:item.goat_horn.play")},
        {MessageLevel::Error, QStringLiteral("[12:00:05] [Worker-Main-3/ERROR]: Failed to load texture pack.png")},
        {MessageLevel::Fatal, QStringLiteral("[12:00:06] [Render thread/FATAL]: Reported exception thrown!")},
    };
}

}  // namespace PageTests
