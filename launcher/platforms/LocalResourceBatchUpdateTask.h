#pragma once

#include <QDir>
#include <QList>
#include <QString>

#include <expected>

#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "platforms/Packwiz.h"
#include "tasks/PoolTask.h"

// Writes the metadata files of many platform files into one index folder, each as LocalResourceUpdateTask
// writes one, on the thread pool and with one round of syncs for them all: an import of many mods neither
// holds up the program nor waits for the disk once per file.
class LocalResourceBatchUpdateTask : public PoolTask {
    Q_OBJECT
public:
    struct Entry {
        ModPlatform::IndexedPack project;
        ModPlatform::IndexedVersion version;
    };
    // The record as read back from its file, or why there is none.
    using Result = std::expected<Packwiz::V1::Mod, QString>;

    // The index folder is made when the task runs.
    LocalResourceBatchUpdateTask(const QDir& indexDir, QList<Entry> entries, bool updateLock);
    ~LocalResourceBatchUpdateTask() override;

    bool canAbort() const override { return true; }
    // One per entry, in their order, once the task has succeeded.
    const QList<Result>& results() const { return m_results; }

protected:
    void executeTask() override;

private:
    PoolTask::Result writeAll(QPromise<PoolTask::Result>& promise);

    QDir m_indexDir;
    QList<Entry> m_entries;
    bool m_updateLock;
    QList<Result> m_results;
};
