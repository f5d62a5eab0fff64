#pragma once

// Instance folders made at test time, in a data directory that is the working directory and holds the
// application's global settings. Programs that use it construct an Application in main().

#include "FileFixtures.h"
#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace InstanceTests {

class DataDir {
public:
    // A fresh data directory with freshly registered global settings.
    bool prepare()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() || !QDir::setCurrent(m_dir->path()))
            return false;
        launcherApplication()->initGlobalSettings();
        return true;
    }

    SettingsObject* global() const { return launcherApplication()->settings(); }
    QString path(const QString& relative = QString()) const { return QDir(m_dir->path()).filePath(relative); }

    // Writes the folder's "instance.cfg", creating the folder.
    bool writeInstance(const QString& folder, const QByteArray& config = "name=Test\n") const
    {
        return TestSupport::writeFile(QDir(path(folder)).filePath(QStringLiteral("instance.cfg")), config);
    }

    std::unique_ptr<MinecraftInstance> open(const QString& folder) const
    {
        const QString root = path(folder);
        return std::make_unique<MinecraftInstance>(
            global(), std::make_unique<INISettingsObject>(QDir(root).filePath(QStringLiteral("instance.cfg"))), root);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace InstanceTests
