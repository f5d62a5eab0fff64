/*
 * Runs a batch of metadata writes as one pool job: it builds a record per entry, hands the valid
 * ones to Packwiz in a single call and reads each written file back. Results stay in entry order,
 * with an error text wherever an entry has no record. A single bad entry does not fail the job,
 * while a missing index folder does.
 */
#include "platforms/LocalResourceBatchUpdateTask.h"

#include "filesystem/Paths.h"
#include "platforms/LocalResourceUpdateTask.h"

LocalResourceBatchUpdateTask::LocalResourceBatchUpdateTask(const QDir& indexDir, QList<Entry> entries, bool updateLock)
    : m_indexDir(indexDir), m_entries(std::move(entries)), m_updateLock(updateLock)
{
    setAbortable(true);
}

LocalResourceBatchUpdateTask::~LocalResourceBatchUpdateTask()
{
    // The job captures this and uses the members, so it must stop before they are destroyed.
    stopWork();
}

void LocalResourceBatchUpdateTask::executeTask()
{
    setStatus(tr("Updating the index of %n resource(s)...", nullptr, int(m_entries.size())));
    // Without this, a second run would append to the first run's results.
    m_results.clear();
    startWork([this](QPromise<PoolTask::Result>& promise) { return writeAll(promise); });
}

PoolTask::Result LocalResourceBatchUpdateTask::writeAll(QPromise<PoolTask::Result>& promise)
{
    if (!FS::ensureFolderPathExists(m_indexDir.absolutePath()))
        return std::unexpected(QStringLiteral("Unable to create index directory at %1!").arg(m_indexDir.absolutePath()));
    QList<Packwiz::V1::Mod> records;
    records.reserve(m_entries.size());
    for (const Entry& entry : std::as_const(m_entries)) {
        if (promise.isCanceled())
            return {};
        const auto old = Packwiz::V1::getIndexForMod(m_indexDir, entry.project.addonId);
        records.append(LocalResourceUpdateTask::recordFor(entry.project, entry.version, m_updateLock, old));
    }
    // Past this point every file is written: a batch stops whole or not at all.
    if (promise.isCanceled())
        return {};
    QList<Packwiz::V1::Mod> valid;
    for (const auto& record : std::as_const(records)) {
        if (record.isValid())
            valid.append(record);
    }
    const auto written = Packwiz::V1::updateModIndexes(m_indexDir, valid);
    // Counts valid records only, because written has no outcome for invalid ones: with records A,
    // invalid, C, the outcome of C is written[1].
    qsizetype next = 0;
    for (const auto& record : std::as_const(records)) {
        if (!record.isValid()) {
            qCritical() << "Tried to update an invalid resource!";
            m_results.append(std::unexpected(tr("Invalid metadata")));
            continue;
        }
        if (const auto& outcome = written.at(next++); !outcome) {
            m_results.append(std::unexpected(outcome.error()));
            continue;
        }
        auto readBack = Packwiz::V1::getIndexForMod(m_indexDir, record.slug);
        if (readBack.isValid())
            m_results.append(std::move(readBack));
        else
            m_results.append(std::unexpected(tr("The metadata file of %1 could not be read back").arg(record.name)));
    }
    return {};
}
