#pragma once

#include "filesystem/Copy.h"
#include "tasks/PoolJob.h"
#include "tasks/Task.h"

#include <functional>

// Copies the files of an older installation that the path test accepts into the current data
// directory: a counting dry run first, then the copy, both on the global thread pool. The old folder
// is only read. A copy that fails takes back everything it created, so the data directory is left
// as it was.
class DataMigrationTask : public Task {
    Q_OBJECT

public:
    DataMigrationTask(const QString& sourcePath, const QString& targetPath, std::function<bool(const QString&)> pathMatcher);

protected:
    void executeTask() override;

private:
    // Runs the copy operation on the pool, counting only when dryRun is set.
    void runCopy(bool dryRun);
    void jobFinished();
    void dryRunFinished();
    void copyFinished();
    void fileCopied(const QString& relativeName);
    void undoCopy();

    QString m_sourcePath;
    QString m_targetPath;
    std::function<bool(const QString&)> m_pathMatcher;
    FS::copy m_copyOperation;
    int m_filesToCopy = 0;
    int m_filesCopied = 0;
    bool m_dryRun = true;
    // Last: its work uses the copy operation, so it ends before that goes.
    PoolJob m_job{this, [this] { jobFinished(); }};
};
