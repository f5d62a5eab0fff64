#pragma once

#include "filesystem/Copy.h"
#include "tasks/Task.h"

#include <QFuture>
#include <QFutureWatcher>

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

private Q_SLOTS:
    void dryRunFinished();
    void dryRunAborted();
    void copyFinished();
    void copyAborted();

private:
    void fileCopied(const QString& relativeName);
    void undoCopy();

    QString m_sourcePath;
    QString m_targetPath;
    std::function<bool(const QString&)> m_pathMatcher;
    FS::copy m_copyOperation;
    int m_filesToCopy = 0;
    int m_filesCopied = 0;
    QFuture<bool> m_copyFuture;
    QFutureWatcher<bool> m_copyFutureWatcher;
};
