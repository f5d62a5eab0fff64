#pragma once

#include "instances/InstanceTask.h"
#include "net/NetJob.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <memory>

namespace TVSZip {
class ArchiveReader;
}

namespace Technic {

// Installs a Technic pack published as one archive: downloads it through the cache, extracts it into the
// staging folder's "minecraft" folder and hands it to the pack processor, whose outcome ends the task.
class SingleZipPackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run.
    SingleZipPackInstallTask(const QUrl& sourceUrl, const QString& minecraftVersion);
    ~SingleZipPackInstallTask() override;

    QUrl sourceUrl() const { return m_sourceUrl; }
    QString minecraftVersion() const { return m_minecraftVersion; }

    bool canAbort() const override { return true; }

public Q_SLOTS:
    // Only while the download runs and has reported progress.
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void downloadSucceeded();
    void downloadFailed(QString reason);
    void downloadProgressChanged(qint64 current, qint64 total);
    void extractFinished();
    void extractAborted();

private:
    bool m_abortable = false;
    QUrl m_sourceUrl;
    QString m_minecraftVersion;
    QString m_archivePath;
    NetJob::Ptr m_filesNetJob;
    std::unique_ptr<TVSZip::ArchiveReader> m_packZip;
    QFuture<std::expected<QStringList, QString>> m_extractFuture;
    QFutureWatcher<std::expected<QStringList, QString>> m_extractFutureWatcher;
};

}  // namespace Technic
