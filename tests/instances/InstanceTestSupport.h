#pragma once

// Instance folders made at test time, in a data directory that is the working directory and holds the
// application's global settings. Programs that use it construct an Application in main().

#include "FileFixtures.h"
#include "ImmutableFile.h"
#include "TaskFixtures.h"
#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"
#include "tasks/Task.h"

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

// The instance over the folder, with the application's global settings.
inline std::unique_ptr<MinecraftInstance> openInstance(const QString& folder)
{
    return std::make_unique<MinecraftInstance>(launcherApplication()->settings(),
                                               std::make_unique<INISettingsObject>(QDir(folder).filePath(QStringLiteral("instance.cfg"))),
                                               folder);
}

// Makes a file impossible to delete, rename or change while it lives, so that removals fail as they
// do with a file held open on Windows.
using Immutable = TestSupport::ImmutableFile;

class DataDir {
public:
    // A fresh data directory with freshly registered global settings. Once the application's services
    // exist, they and the instances they have loaded point at the settings they were made over, so
    // those stay for the rest of the run (with the values earlier tests left in them).
    bool prepare()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() || !QDir::setCurrent(m_dir->path()))
            return false;
        if (!launcherApplication()->instances())
            launcherApplication()->initGlobalSettings();
        return true;
    }

    SettingsObject* global() const { return launcherApplication()->settings(); }
    QString path(const QString& relative = QString()) const { return QDir(m_dir->path()).filePath(relative); }
    bool writeInstance(const QString& folder, const QByteArray& config = "name=Test\n") const
    {
        return InstanceTests::writeInstance(path(folder), config);
    }
    std::unique_ptr<MinecraftInstance> open(const QString& folder) const { return openInstance(path(folder)); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace InstanceTests
