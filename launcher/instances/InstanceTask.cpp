/*
 * Holds the steps that creation tasks share, for their subclasses to call in turn. An update finds
 * the earlier import, asks the user, marks the instance as the one to override, seeds the staged
 * settings from it and removes the scheduled files. Those files gather in one list, filled by
 * scheduleToDelete and emptied from disk by removeOldFiles. The game file download comes last and
 * ends the task with success, even when the download itself fails. Questions and metadata go
 * through the current instance environment, which may be null.
 */
#include "instances/InstanceTask.h"

#include "components/MinecraftLoadAndCheck.h"
#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "settings/INISettingsObject.h"
#include "settings/SettingsObject.h"
#include "tasks/SequentialTask.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QString disabledSuffix = QStringLiteral(".disabled");

}  // namespace

InstanceTask::InstanceTask(bool showDebug) : Task(showDebug) {}

InstanceTask::~InstanceTask() = default;

void InstanceTask::setOverride(bool override, const QString& instanceId)
{
    m_overrideExisting = override;
    if (!instanceId.isEmpty())
        m_instanceToOverride = instanceId;
}

void InstanceTask::setOriginalName(const QString& name, const QString& version)
{
    m_packName = name;
    m_packVersion = version;
}

QString InstanceTask::name() const
{
    if (!m_chosenName.isEmpty())
        return m_chosenName;
    // The two-argument form of arg fills both places in one pass, so a "%2" inside the pack name
    // stays as it is. "Pack" and "1.2" give "Pack 1.2".
    if (!m_packVersion.isEmpty())
        return QStringLiteral("%1 %2").arg(m_packName, m_packVersion);
    return m_packName;
}

QString InstanceTask::modifiedName() const
{
    return m_chosenName.isEmpty() ? m_packName : m_chosenName;
}

void InstanceTask::scheduleToDelete(QWidget* parent, const QDir& dir, const QString& path, bool checkDisabled)
{
    if (path.isEmpty())
        return;
    const auto target = FS::getSafePathBelowRoot(dir.absolutePath(), path);
    if (!target) {
        logWarning(tr("Not removing '%1': it does not lie inside the instance.").arg(path));
        return;
    }
    if (path.startsWith(QLatin1String("saves/"))) {
        // The answer is kept for the task, so later paths below the same folder follow it without
        // another question. On Keep neither the path nor its twin is scheduled.
        if (m_savesDecision == SavesDecision::NotAsked)
            m_savesDecision = askIfShouldDeleteSaves(parent);
        if (m_savesDecision == SavesDecision::Keep)
            return;
    }
    qDebug() << "Scheduling" << path << "for removal";
    m_filesToRemove.append(*target);
    if (!checkDisabled)
        return;
    // "mods/a.jar" has the twin "mods/a.jar.disabled", and the other way round. The user may have
    // switched the file since it was installed, so either name can be the one on disk; removal
    // skips the one that is absent.
    const QString twin = path.endsWith(disabledSuffix) ? path.chopped(disabledSuffix.size()) : path + disabledSuffix;
    if (const auto twinTarget = FS::getSafePathBelowRoot(dir.absolutePath(), twin))
        m_filesToRemove.append(*twinTarget);
}

BaseInstance* InstanceTask::findEarlierImport() const
{
    if (!m_instanceList)
        return nullptr;
    // A set id is decisive: when it names nothing, the search by pack name is not tried.
    if (!m_instanceToOverride.isEmpty())
        return m_instanceList->getInstanceById(m_instanceToOverride);
    if (BaseInstance* found = m_instanceList->getInstanceByManagedName(m_packName))
        return found;
    BaseInstance* named = m_instanceList->getInstanceById(m_packName);
    return named && named->isManagedPack() ? named : nullptr;
}

bool InstanceTask::goesOnToUpdate(QWidget* parent, const BaseInstance* found, const std::function<void()>& createNew)
{
    // On false the caller must stop: the task has been aborted, or createNew has taken over.
    if (!shouldConfirmUpdate())
        return true;
    const QString versionName = found->getManagedPackVersionName();
    switch (askIfShouldUpdate(parent, found->name(), versionName.isEmpty() ? QString() : tr(" (version %1)").arg(versionName))) {
        case UpdateAnswer::Update:
            return true;
        case UpdateAnswer::CreateNew:
            createNew();
            return false;
        case UpdateAnswer::Cancel:
            break;
    }
    emitAborted();
    return false;
}

void InstanceTask::updateInPlace(BaseInstance* found)
{
    setOverride(true, found->id());
    qDebug() << "Will override instance!";
    m_updatedInstance = found;
}

void InstanceTask::seedSettingsFrom(const BaseInstance* instance) const
{
    const QString staged = FS::PathCombine(m_stagingPath, QStringLiteral("instance.cfg"));
    const QString own = FS::PathCombine(instance->instanceRoot(), QStringLiteral("instance.cfg"));
    // Settings already staged win over the copy. A failed copy is only logged, and the update goes
    // on without the old settings.
    if (!QFileInfo::exists(staged) && QFileInfo(own).isFile() && !QFile::copy(own, staged))
        qWarning() << "Could not copy the settings of the updated instance" << own;
}

std::unique_ptr<MinecraftInstance> InstanceTask::createStagedInstance(const QString& gameVersion) const
{
    // Must come before the settings object is made, since that object works on the very file being
    // seeded.
    if (m_updatedInstance)
        seedSettingsFrom(m_updatedInstance);
    auto instance = std::make_unique<MinecraftInstance>(
        m_globalSettings, std::make_unique<INISettingsObject>(FS::PathCombine(m_stagingPath, QStringLiteral("instance.cfg"))),
        m_stagingPath);
    PackProfile* components = instance->getPackProfile();
    components->buildingFromScratch();
    components->setComponentVersion(QStringLiteral("net.minecraft"), gameVersion, true);
    return instance;
}

bool InstanceTask::removeOldFiles()
{
    if (!shouldOverride())
        return true;
    // abort() refuses from here on, so the removal is not cut off halfway by the user.
    // downloadFiles allows aborting again.
    setAbortable(false);
    setStatus(tr("Removing old conflicting files..."));
    qDebug() << "Removing old files";
    if (removeScheduledFiles())
        return true;
    emitFailed(tr("Failed to remove old conflicting files."));
    return false;
}

void InstanceTask::relayCountedProgressOf(Task* job)
{
    connect(job, &Task::progress, this, [this](qint64 current, qint64 total) {
        setDetails(tr("%1 out of %2 complete").arg(current).arg(total));
        setProgress(current, total);
    });
    connect(job, &Task::stepProgress, this, &InstanceTask::propagateStepProgress);
}

QStringList InstanceTask::bundledMods(const QString& gameRoot)
{
    const QDir game(gameRoot);
    QStringList files;
    QDirIterator it(game.absoluteFilePath(QStringLiteral("mods")), QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        files.append(game.relativeFilePath(it.next()));
    // QDirIterator gives no fixed order; sorting makes the list the same for the same set of
    // files.
    files.sort();
    return files;
}

void InstanceTask::whenVersionListLoaded(const QString& uid, Task::Ptr& load, const std::function<void()>& onLoaded)
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    Meta::Index* index = environment ? environment->metadataIndex() : nullptr;
    const auto list = index ? index->get(uid) : nullptr;
    // Null stands for three cases alike: no environment, no metadata index, or no list for the
    // uid.
    if (!list) {
        emitFailed(tr("Failed to get local metadata index for %1").arg(uid));
        return;
    }
    // onLoaded runs before this method returns in this case, so a caller must have its own state
    // ready before calling.
    if (list->isLoaded()) {
        onLoaded();
        return;
    }
    setStatus(tr("Loading mod loader metadata..."));
    // The caller's pointer keeps the load alive while it runs. The signals are connected before
    // start(), so an outcome reported at once is not lost.
    load = list->getLoadTask(false);
    connect(load.get(), &Task::succeeded, this, onLoaded);
    connect(load.get(), &Task::failed, this, &InstanceTask::emitFailed);
    connect(load.get(), &Task::aborted, this, &InstanceTask::emitAborted);
    relayProgressOf(load.get());
    load->start();
}

bool InstanceTask::removeScheduledFiles()
{
    bool removedAll = true;
    for (const QString& path : std::as_const(m_filesToRemove)) {
        const QFileInfo entry(path);
        // exists() follows links and is false for a link whose target is gone; the second test
        // lets such a link still be removed.
        if (!entry.exists() && !entry.isSymLink())
            continue;
        // A link to a folder passes this test and only the link is removed. A real folder is left
        // alone and does not count as a failure.
        if (entry.isDir() && !entry.isSymLink()) {
            qWarning() << "Not removing" << path << ": it is a folder";
            continue;
        }
        qDebug() << "Removing" << path;
        if (!QFile::remove(path)) {
            qCritical() << "Could not remove" << path;
            removedAll = false;
        }
    }
    return removedAll;
}

bool InstanceTask::abort()
{
    if (!canAbort())
        return false;
    // During the download, aborting means skipping: the download ends, downloadFinished runs and
    // the creation still succeeds. Without a download, the task itself is aborted.
    if (m_downloadTask)
        return m_downloadTask->abort();
    if (isRunning())
        emitAborted();
    return canAbort();
}

void InstanceTask::downloadFiles(MinecraftInstance* instance)
{
    if (!m_globalSettings || !m_globalSettings->get(QStringLiteral("DownloadGameFilesDuringInstanceCreation")).toBool()) {
        emitSucceeded();
        return;
    }
    setAbortable(true);
    setAbortButtonText(tr("Skip"));
    qDebug() << "Downloading game files";

    const QList<Task::Ptr> updates = instance->createUpdateTask();
    if (updates.isEmpty()) {
        emitSucceeded();
        return;
    }
    auto download = makeShared<SequentialTask>(QString());
    // The load and check goes first because the update tasks work on the component list it
    // settles.
    download->addTask(makeShared<MinecraftLoadAndCheck>(instance, Net::Mode::Online));
    for (const Task::Ptr& task : updates)
        download->addTask(task);
    // The instance lives as long as this task: its owner is the creation task itself.
    connect(download.get(), &Task::finished, this, [this, instance] { downloadFinished(instance); });
    propagateFromOther(download.get());
    setDetails(tr("Downloading game files"));
    // Stored before start(), because downloadFinished and abort() read it and the download may end
    // while start() is still running.
    m_downloadTask = download;
    download->start();
}

void InstanceTask::downloadFinished(MinecraftInstance* instance)
{
    // Emitting success a second time would be wrong for a task that has already ended.
    if (!isRunning())
        return;
    // The load and check may have changed the component list: written now, it goes with the commit,
    // instead of into the moved staging folder when the instance object ends.
    instance->saveNow();
    if (!m_downloadTask->wasSuccessful()) {
        // Not modal: the creation goes on and ends while the warning is shown.
        if (InstanceEnvironment* environment = InstanceEnvironment::current())
            environment->showWarning(tr("Error"), tr("Could not download game files: %1").arg(m_downloadTask->failReason()));
    }
    emitSucceeded();
}

UpdateAnswer askIfShouldUpdate(QWidget* parent, const QString& instanceName, const QString& versionText)
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    if (!environment)
        return UpdateAnswer::Cancel;
    if (SettingsObject* settings = environment->settings(); settings && settings->get(QStringLiteral("SkipModpackUpdatePrompt")).toBool())
        return UpdateAnswer::CreateNew;
    return environment->askIfShouldUpdate(parent, instanceName, versionText);
}

InstanceTask::SavesDecision askIfShouldDeleteSaves(QWidget* parent)
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    // With nobody to ask, the saved worlds stay.
    return environment ? environment->askIfShouldDeleteSaves(parent) : InstanceTask::SavesDecision::Keep;
}

NameChangeAnswer askForChangingInstanceName(QWidget* parent, const QString& oldName, const QString& newName)
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    return environment ? environment->askForChangingInstanceName(parent, oldName, newName) : NameChangeAnswer::Keep;
}
