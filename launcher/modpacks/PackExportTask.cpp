/*
 * Runs the shared stages of a pack export as a chain of signals rather than one blocking call.
 * executeTask lists the game folder, the mod list then updates and finishes its parsing, and only
 * after that does control pass to the derived export through collectHashes. Later stages go
 * through runStep, which keeps the current sub-task in m_task, where abort finds it. buildZip is
 * the closing stage, as its success ends the whole export.
 */
#include "modpacks/PackExportTask.h"

#include "archive/ExportToZipTask.h"
#include "archive/ZipContents.h"
#include "instances/MinecraftInstance.h"
#include "resources/ModFolderModel.h"

#include <QCoreApplication>

PackExportTask::PackExportTask(MinecraftInstance* instance, QString output, Filter filter)
    : m_instance(instance), m_gameRoot(instance->gameRoot()), m_output(std::move(output)), m_filter(std::move(filter))
{
}

bool PackExportTask::abort()
{
    if (!m_task)
        return false;
    m_task->abort();
    return true;
}

void PackExportTask::executeTask()
{
    setStatus(tr("Searching for files..."));
    reportStart();
    collectFiles();
}

void PackExportTask::collectFiles()
{
    setAbortable(false);
    QCoreApplication::processEvents();
    m_files.clear();
    if (!TVSZip::collectFileListRecursively(m_gameRoot.path(), QString(), &m_files, m_filter)) {
        emitFailed(tr("Could not search for files"));
        return;
    }
    // The mods are matched against a fresh list, with their names and authors read.
    ModFolderModel* mods = m_instance->loaderModList();
    // Connected before update() is called, so the signal is caught even if the update finishes at
    // once. The single-shot connection removes itself after firing, so later updates of the same
    // list do not start the export's next step again.
    connect(mods, &ResourceFolderModel::updateFinished, this, &PackExportTask::waitForDetails, Qt::SingleShotConnection);
    mods->update();
}

void PackExportTask::waitForDetails()
{
    ModFolderModel* mods = m_instance->loaderModList();
    if (!mods->hasPendingParseTasks()) {
        collectHashes();
        return;
    }
    // Waits for one more parse result and then checks again, so this method re-arms itself until
    // nothing is pending.
    connect(mods, &ResourceFolderModel::parseFinished, this, &PackExportTask::waitForDetails, Qt::SingleShotConnection);
}

QString PackExportTask::relativeOf(const QFileInfo& file) const
{
    return m_gameRoot.relativeFilePath(file.absoluteFilePath());
}

bool PackExportTask::hasExtension(const QString& relative, const QStringList& extensions)
{
    return std::any_of(extensions.cbegin(), extensions.cend(), [&relative](const QString& extension) {
        // The dot belongs to the suffix: with "jar", "mods/a.jar" and "mods/a.jar.disabled" match,
        // "mods/ajar" does not. The comparison is case-sensitive.
        const QString suffix = QLatin1Char('.') + extension;
        return relative.endsWith(suffix) || relative.endsWith(suffix + QStringLiteral(".disabled"));
    });
}

void PackExportTask::runStep(const Task::Ptr& task, std::function<void()> next, std::function<void(const QString&)> failed)
{
    m_task = task;
    relayAsStep(task.get());
    connect(task.get(), &Task::succeeded, this, std::move(next));
    if (failed)
        connect(task.get(), &Task::failed, this, std::move(failed));
    else
        connect(task.get(), &Task::failed, this, &PackExportTask::emitFailed);
    connect(task.get(), &Task::aborted, this, &PackExportTask::emitAborted);
    task->start();
}

void PackExportTask::buildZip(const QMap<QString, QByteArray>& rootFiles, const QStringList& excluded)
{
    setStatus(tr("Adding files..."));
    auto zip = makeShared<TVSZip::ExportToZipTask>(m_output, m_gameRoot, m_files, QStringLiteral("overrides/"), true);
    for (auto it = rootFiles.cbegin(); it != rootFiles.cend(); ++it)
        zip->addExtraFile(it.key(), it.value());
    zip->setExcludeFiles(excluded);
    runStep(zip, [this] { emitSucceeded(); });
}
