#pragma once

// Instance folders made at test time, in a data directory that is the working directory and holds the
// global settings the instances read, with the program's defaults.

#include "FileFixtures.h"
#include "ImmutableFile.h"
#include "TaskFixtures.h"
#include "TestInstanceEnvironment.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"
#include "tasks/Task.h"
#include "utils/SysInfo.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>

namespace InstanceTests {

using TestSupport::runToEnd;

// Writes the folder's "instance.cfg", creating the folder.
inline bool writeInstance(const QString& folder, const QByteArray& config = "name=Test\n")
{
    return TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("instance.cfg")), config);
}

// Registers the global settings that instances read or lie over and that are not registered yet, under
// the keys and with the defaults the program registers them with.
inline void registerGlobalSettings(SettingsObject* settings)
{
    const QList<std::pair<QStringList, QVariant>> table{
        {{"InstanceDir"}, "instances"},
        {{"AdditionalInstanceDirs"}, "[]"},
        {{"TemplateDir"}, "instance-template"},
        {{"ConsoleMaxLines"}, 100000},
        {{"ConsoleOverflowStop"}, true},
        {{"ShowConsole"}, false},
        {{"AutoCloseConsole"}, false},
        {{"ShowConsoleOnError"}, true},
        {{"LogPrePostOutput"}, true},
        {{"LaunchMaximized", "MCWindowMaximize"}, false},
        {{"MinecraftWinWidth", "MCWindowWidth"}, 854},
        {{"MinecraftWinHeight", "MCWindowHeight"}, 480},
        {{"MinMemAlloc", "MinMemoryAlloc"}, 512},
        {{"MaxMemAlloc", "MaxMemoryAlloc"}, SysInfo::defaultMaxJvmMem()},
        {{"LowMemWarning"}, true},
        {{"JavaPath"}, QString()},
        {{"JavaSignature"}, QString()},
        {{"JavaArchitecture"}, QString()},
        {{"JavaRealArchitecture"}, QString()},
        {{"JavaVersion"}, QString()},
        {{"JavaVendor"}, QString()},
        {{"JvmArgs"}, QString()},
        {{"IgnoreJavaCompatibility"}, false},
        {{"AutomaticJavaSwitch"}, true},
        {{"OnlineFixes"}, false},
        {{"UseNativeOpenAL"}, false},
        {{"CustomOpenALPath"}, QString()},
        {{"UseNativeGLFW"}, false},
        {{"CustomGLFWPath"}, QString()},
        {{"UseNativeSDL"}, false},
        {{"CustomSDLPath"}, QString()},
        {{"EnableFeralGamemode"}, false},
        {{"EnableMangoHud"}, false},
        {{"UseDiscreteGpu"}, false},
        {{"UseZink"}, false},
        {{"ShowGameTime"}, true},
        {{"RecordGameTime"}, true},
        {{"SkipModpackUpdatePrompt"}, false},
        {{"DownloadGameFilesDuringInstanceCreation"}, true},
        {{"WrapperCommand"}, QString()},
        {{"PreLoadCommand", "PreLoadCmd"}, QString()},
        {{"PreLaunchCommand", "PreLaunchCmd"}, QString()},
        {{"PostExitCommand", "PostExitCmd"}, QString()},
        {{"CloseAfterLaunch"}, false},
        {{"QuitAfterGameStop"}, false},
        {{"Env"}, "{}"},
    };
    for (const auto& [keys, value] : table) {
        if (!settings->getSetting(keys.first()))
            settings->registerSetting(keys, value);
    }
}

// Makes a file impossible to delete, rename or change while it lives, so that removals fail as they
// do with a file held open on Windows.
using Immutable = TestSupport::ImmutableFile;

// A data directory and the instance environment over its global settings; the environment is current
// while the object lives.
class DataDir {
public:
    // A fresh data directory with freshly registered global settings.
    bool prepare()
    {
        m_environment.globalSettings = nullptr;
        m_global.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() || !QDir::setCurrent(m_dir->path()))
            return false;
        m_global = std::make_unique<INISettingsObject>(path(QStringLiteral("quorlauncher.cfg")));
        registerGlobalSettings(m_global.get());
        m_environment.globalSettings = m_global.get();
        return true;
    }

    SettingsObject* global() const { return m_global.get(); }
    TestInstanceEnvironment& environment() { return m_environment; }
    QString path(const QString& relative = QString()) const { return QDir(m_dir->path()).filePath(relative); }
    bool writeInstance(const QString& folder, const QByteArray& config = "name=Test\n") const
    {
        return InstanceTests::writeInstance(path(folder), config);
    }
    // The instance over the folder (relative to the data directory, or absolute), with these global settings.
    std::unique_ptr<MinecraftInstance> open(const QString& folder) const
    {
        const QString root = path(folder);
        return std::make_unique<MinecraftInstance>(
            global(), std::make_unique<INISettingsObject>(QDir(root).filePath(QStringLiteral("instance.cfg"))), root);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    TestInstanceEnvironment m_environment;
};

}  // namespace InstanceTests
