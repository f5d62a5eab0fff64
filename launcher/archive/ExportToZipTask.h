#pragma once

#include "archive/ArchiveWriter.h"
#include "tasks/PoolTask.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <expected>

namespace TVSZip {

// Writes files, named by their paths relative to a folder behind a prefix, and entries held in
// memory into one zip archive on the thread pool. A failed or cancelled run removes the archive;
// destroying the task while it runs cancels the run and waits for it.
class ExportToZipTask : public PoolTask {
    Q_OBJECT
public:
    ExportToZipTask(QString outputPath,
                    QDir dir,
                    QList<QFileInfo> files,
                    QString destinationPrefix = QString(),
                    bool followSymlinks = false);
    ~ExportToZipTask() override;

    // Written before the files, at the archive's root; a name given twice keeps the later data.
    void addExtraFile(const QString& fileName, const QByteArray& data) { m_extra_files.insert(fileName, data); }
    // Paths relative to the folder that are left out, compared exactly.
    void setExcludeFiles(QStringList excludeFiles) { m_exclude_files = std::move(excludeFiles); }

protected:
    void executeTask() override;
    // Removes the archive when this run created or replaced it.
    void discard() override;

private:
    Result exportZip(QPromise<Result>& promise);

    QString m_output_path;
    ArchiveWriter m_output;
    QDir m_dir;
    QList<QFileInfo> m_files;
    QString m_destination_prefix;
    bool m_follow_symlinks;
    QStringList m_exclude_files;
    QMap<QString, QByteArray> m_extra_files;
    bool m_output_opened = false;
};

}  // namespace TVSZip
