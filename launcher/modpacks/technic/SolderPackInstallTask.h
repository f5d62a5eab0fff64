#pragma once

#include "instances/InstanceTask.h"
#include "net/NetJob.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <expected>

class QNetworkAccessManager;

namespace Technic {

// Installs one build of a Technic pack served by a Solder server: reads the build's file list, downloads
// its mod archives (checked by MD5 where the server names one) into a temporary folder, extracts them in
// the list's order into the staging folder's "minecraft" folder and hands it to the pack processor, whose
// outcome ends the task.
class SolderPackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // The network is not owned. Makes the temporary folder; does nothing else until run.
    SolderPackInstallTask(QNetworkAccessManager* network,
                          const QUrl& solderUrl,
                          const QString& pack,
                          const QString& build,
                          const QString& minecraftVersion);
    ~SolderPackInstallTask() override;

    QNetworkAccessManager* network() const { return m_network; }
    QUrl solderUrl() const { return m_solderUrl; }
    // The pack's slug.
    QString pack() const { return m_pack; }
    // The build to install (the dialog's version text may differ from it).
    QString build() const { return m_build; }
    QString minecraftVersion() const { return m_minecraftVersion; }

    bool canAbort() const override { return true; }

public Q_SLOTS:
    // Only while the mod archives download and have reported progress.
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void fileListSucceeded(QByteArray* response);
    void downloadSucceeded();
    void downloadFailed(QString reason);
    void downloadProgressChanged(qint64 current, qint64 total);
    void downloadAborted();
    void extractFinished();
    void extractAborted();

private:
    bool m_abortable = false;
    QPointer<QNetworkAccessManager> m_network;
    NetJob::Ptr m_filesNetJob;
    QUrl m_solderUrl;
    QString m_pack;
    QString m_build;
    QString m_minecraftVersion;
    QTemporaryDir m_outputDir;
    int m_modCount = 0;
    QFuture<std::expected<void, QString>> m_extractFuture;
    QFutureWatcher<std::expected<void, QString>> m_extractFutureWatcher;
};

}  // namespace Technic
