/*
 * Makes a 320 MiB image file, formats it as xfs and loop-mounts it with the system's tools, then
 * unmounts it on destruction. Each step of mount() that fails returns its reason, and the mount
 * point is recorded after the last step, so the destructor unmounts nothing that was not mounted.
 */
#include "XfsVolume.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace TestSupport {

namespace {

const QStringList g_toolFolders = {"/usr/sbin", "/sbin", "/usr/bin", "/bin"};

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start, takes over 60 seconds, crashes or exits non-zero counts as
    // failed.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

// mount() sets m_mount while m_skipReason is being initialised, so m_mount must stay declared
// first.
XfsVolume::XfsVolume(const QString& folder) : m_skipReason(mount(folder)) {}

XfsVolume::~XfsVolume()
{
    if (!m_mount.isEmpty())
        run(QStandardPaths::findExecutable("umount", g_toolFolders), {m_mount});
}

QString XfsVolume::mount(const QString& folder)
{
    if (::geteuid() != 0)
        return "mounting a test volume needs root";
    const auto mkfs = QStandardPaths::findExecutable("mkfs.xfs", g_toolFolders);
    const auto mounter = QStandardPaths::findExecutable("mount", g_toolFolders);
    if (mkfs.isEmpty() || mounter.isEmpty())
        return "mkfs.xfs (xfsprogs) is not installed";
    const auto image = QDir(folder).filePath("xfs.img");
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(320 * 1024 * 1024))
        return "cannot make the volume image";
    file.close();
    if (!run(mkfs, {"-q", image}))
        return "mkfs.xfs failed";
    const auto mountPoint = QDir(folder).filePath("mnt");
    QDir().mkpath(mountPoint);
    if (!run(mounter, {"-o", "loop", image, mountPoint}))
        return "this machine does not allow loop mounts";
    m_mount = mountPoint;
    return QString();
}

}  // namespace TestSupport
