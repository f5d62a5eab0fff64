#pragma once

// Instance folders made at test time, in a data directory that is the working directory and holds the
// application's global settings. Programs that use it construct an Application in main().

#include "FileFixtures.h"
#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"
#include "tasks/Task.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

namespace InstanceTests {

// Starts the task and waits until it has finished; false when it did not within the time.
inline bool runToEnd(Task& task, int timeoutMs = 20000)
{
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    return !finished.isEmpty() || finished.wait(timeoutMs);
}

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

// Makes a file impossible to delete, rename or change while it lives (where the file system and the
// process's rights allow it), so that removals fail as they do with a file held open on Windows.
class Immutable {
public:
    explicit Immutable(const QString& path) : m_path(path) { m_set = setFlag(true); }
    ~Immutable()
    {
        if (m_set)
            setFlag(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    bool isSet() const { return m_set; }

private:
    bool setFlag(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    bool m_set = false;
};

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
    bool writeInstance(const QString& folder, const QByteArray& config = "name=Test\n") const
    {
        return InstanceTests::writeInstance(path(folder), config);
    }
    std::unique_ptr<MinecraftInstance> open(const QString& folder) const { return openInstance(path(folder)); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace InstanceTests
