#pragma once

#include "archive/ArchiveReader.h"
#include "tasks/PoolJob.h"
#include "tasks/Task.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <expected>

namespace TVSZip {

// Extracts the entries below a sub-folder of an archive into a folder on the thread pool, with a
// status and a progress step per entry. Cancelled between entries; a failed or cancelled run
// removes the files it wrote. Destroying the task while it runs cancels the run and waits for it.
class ExtractZipTask : public Task {
    Q_OBJECT
public:
    ExtractZipTask(QString input, QDir outputDir, QString subdirectory = QString());
    ~ExtractZipTask() override;

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void finish();

private:
    using ZipResult = PoolJob::Result;

    ZipResult extractZip(QPromise<ZipResult>& promise);

    ArchiveReader m_input;
    QDir m_outputDir;
    QString m_subdirectory;
    PoolJob m_job{this, [this] { finish(); }};
    // Written by a run that succeeded; the run itself removes its files when it fails.
    QStringList m_written;
};

}  // namespace TVSZip
