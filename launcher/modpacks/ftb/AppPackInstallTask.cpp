/*
 * Copies the instance folder on a pool thread, then turns the copy into a launcher instance on the
 * task's own thread. executeTask() starts the copy and hands its future to the watcher, whose
 * finished signal leads either to failure or to copySettings(). That step writes the settings,
 * components, name and icon into the staging folder from m_pack, then passes the instance to
 * downloadFiles().
 */
#include "modpacks/ftb/AppPackInstallTask.h"

#include "components/PackProfile.h"
#include "filesystem/Copy.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "modpacks/ftb/Conventions.h"
#include "settings/INISettingsObject.h"

#include <QProcess>
#include <QtConcurrent>

namespace FTBImportAPP {

PackInstallTask::PackInstallTask(Modpack pack) : m_pack(std::move(pack)) {}

PackInstallTask::~PackInstallTask()
{
    // Blocks until the copy has ended, so no worker still writes into the staging folder once the
    // task is gone.
    m_copyFutureWatcher.waitForFinished();
}

QStringList PackInstallTask::codeRunningOptions(const QString& javaArguments)
{
    static const QLatin1String prefixes[] = {QLatin1String("-javaagent:"), QLatin1String("-agentpath:"), QLatin1String("-agentlib:"),
                                             QLatin1String("-XX:OnOutOfMemoryError"), QLatin1String("-XX:OnError")};
    QStringList found;
    // splitCommand() honours double quotes: -javaagent:"/my mods/a.jar" -Xmx2G gives two
    // arguments, and the first is reported with its path whole.
    for (const QString& argument : QProcess::splitCommand(javaArguments)) {
        for (const QLatin1String& prefix : prefixes) {
            if (argument.startsWith(prefix)) {
                found.append(argument);
                break;
            }
        }
    }
    return found;
}

void PackInstallTask::executeTask()
{
    setStatus(tr("Copying files..."));
    setAbortable(false);
    setProgress(1, 2);
    // Source and target are captured by value because the lambda runs on another thread and must
    // not read the task's members.
    m_copyFuture = QtConcurrent::run(QThreadPool::globalInstance(),
                                     [source = m_pack.path, target = FS::PathCombine(stagingPath(), QStringLiteral("minecraft"))] {
                                         FS::copy folderCopy(source, target);
                                         return folderCopy();
                                     });
    // Connected before setFuture(), so that even a copy that ends at once is noticed.
    connect(&m_copyFutureWatcher, &QFutureWatcherBase::finished, this, [this] {
        if (!m_copyFuture.result()) {
            emitFailed(tr("Instance folder copy failed."));
            return;
        }
        copySettings();
    });
    m_copyFutureWatcher.setFuture(m_copyFuture);
}

void PackInstallTask::copySettings()
{
    setStatus(tr("Copying settings..."));
    setProgress(2, 2);
    const QString staging = stagingPath();
    m_instance = std::make_unique<MinecraftInstance>(
        globalSettings(), std::make_unique<INISettingsObject>(FS::PathCombine(staging, QStringLiteral("instance.cfg"))), staging);
    SettingsObject* settings = m_instance->settings();
    settings->suspendSave();
    settings->set(QStringLiteral("InstanceType"), QStringLiteral("OneSix"));
    // Milliseconds become whole seconds, rounded down: 5999 is stored as 5.
    settings->set(QStringLiteral("totalTimePlayed"), m_pack.totalPlayTime / 1000);
    // An invalid variant and an empty string both leave the Java arguments without an override.
    if (const QString javaArguments = m_pack.jvmArgs.isValid() ? m_pack.jvmArgs.toString() : QString(); !javaArguments.isEmpty()) {
        settings->set(QStringLiteral("OverrideJavaArgs"), true);
        settings->set(QStringLiteral("JvmArgs"), javaArguments);
        // They came from another program: the user should know what will run with the game.
        if (const QStringList options = codeRunningOptions(javaArguments); !options.isEmpty())
            logWarning(tr("The imported Java arguments run code of their own at every launch: %1").arg(options.join(QLatin1Char(' '))));
    }

    PackProfile* components = m_instance->getPackProfile();
    components->buildingFromScratch();
    components->setComponentVersion(QStringLiteral("net.minecraft"), m_pack.mcVersion, true);
    if (m_pack.loaderType) {
        // A loader without a component id costs only a warning; the import goes on without it.
        if (const auto uid = m_pack.loaderType->componentId())
            components->setComponentVersion(*uid, m_pack.loaderVersion, true);
        else
            logWarning(tr("Cannot install unsupported loader: %1").arg(m_pack.loaderType->displayName()));
    }
    components->saveNow();

    m_instance->setName(name());
    // The replaced key goes to the task first and is read back for the instance, so both carry the
    // same one.
    setIconKey(FTB::iconKeyFor(iconKey()));
    m_instance->setIconKey(iconKey());
    settings->resumeSave();
    downloadFiles(m_instance.get());
}

}  // namespace FTBImportAPP
