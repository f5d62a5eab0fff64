#pragma once

#include "archive/ArchiveReader.h"
#include "tasks/PoolTask.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <expected>

namespace TVSZip {

// Extracts the entries below a sub-folder of an archive into a folder on the thread pool, with a
// status and a progress step per entry. Cancelled between entries; a failed or cancelled run
// removes the files it wrote. Destroying the task while it runs cancels the run and waits for it.
class ExtractZipTask : public PoolTask {
    Q_OBJECT
public:
    ExtractZipTask(QString input, QDir outputDir, QString subdirectory = QString());
    ~ExtractZipTask() override;

protected:
    void executeTask() override;
    void discard() override;

private:
    Result extractZip(QPromise<Result>& promise);

    ArchiveReader m_input;
    QDir m_outputDir;
    QString m_subdirectory;
    // Written by a run that succeeded; the run itself removes its files when it fails.
    QStringList m_written;
};

}  // namespace TVSZip
