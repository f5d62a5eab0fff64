#pragma once

#include "archive/ArchiveReader.h"
#include "tasks/PoolTask.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

namespace TVSZip {

// Extracts the entries below a sub-folder of an archive into a folder on the thread pool, with a
// status and a progress step per entry. Cancelled between entries; a failed or cancelled run
// removes the files it wrote. Destroying the task while it runs cancels the run and waits for it.
class ExtractZipTask : public PoolTask {
    Q_OBJECT
public:
    ExtractZipTask(QString input, QDir outputDir, QString subdirectory = QString());
    ~ExtractZipTask() override;

    // Extracts only the entries whose path below the folder (cleaned, as it would be written) passes
    // keep; it is called on the pool's thread. Set before the start.
    void setEntryFilter(std::function<bool(const QString& path)> keep) { m_keep = std::move(keep); }
    // The paths below the folder of the entries the filter left out by the last run, in archive order.
    QStringList leftOut() const { return m_leftOut; }

protected:
    void executeTask() override;
    void discard() override;

private:
    Result extractZip(QPromise<Result>& promise);

    ArchiveReader m_input;
    QDir m_outputDir;
    QString m_subdirectory;
    std::function<bool(const QString& path)> m_keep;
    // Written by a run that succeeded; the run itself removes its files when it fails.
    QStringList m_written;
    QStringList m_leftOut;
};

}  // namespace TVSZip
