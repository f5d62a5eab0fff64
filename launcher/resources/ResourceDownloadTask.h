#pragma once

#include <QString>
#include <QUrl>

#include <utility>

#include "net/NetJob.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "platforms/LocalResourceUpdateTask.h"
#include "tasks/SequentialTask.h"

class ResourceFolderModel;

// Puts one chosen platform file into a content folder: downloads the file with its checksum checked,
// then writes its metadata file (when wanted), removes the older file of the same project and, for
// shader packs, carries the old pack's settings over to the new file name. A failed or aborted download
// leaves the metadata as it was.
class ResourceDownloadTask : public SequentialTask {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<ResourceDownloadTask>;

    // The folder model must outlive the task; without one the task fails when run. Reason ("standalone", "update", "dependency") and
    // dependentOn only tell the Modrinth file server why the file is fetched.
    ResourceDownloadTask(ModPlatform::IndexedPack::Ptr project,
                         ModPlatform::IndexedVersion version,
                         ResourceFolderModel* folderModel,
                         bool writeMetadata = true,
                         QString reason = {},
                         QString dependentOn = {});

    const ModPlatform::IndexedPack::Ptr& getPack() const { return m_project; }
    const ModPlatform::IndexedVersion& getVersion() const { return m_version; }
    QString getName() const { return m_project->name; }
    QString getFilename() const { return m_version.fileName; }
    // Why the file is fetched: "standalone", "update" or "dependency".
    QString reason() const { return m_reason; }

protected Q_SLOTS:
    void executeTask() override;

private Q_SLOTS:
    void hasOldResource(const QString& name, const QString& fileName);
    void downloadSucceeded();
    // After the metadata step: the older file of the project it reported goes.
    void replaceOlderFile();
    void downloadFailed(const QString& reason);
    void downloadProgressChanged(qint64 current, qint64 total);

private:
    // Why the version cannot be downloaded into the folder; empty when it can.
    QString refusalReason() const;
    void addDownload();
    void moveShaderConfig();
    // After a download that did not happen, the metadata step's file is put back as it was.
    void restoreMetadata();

    ModPlatform::IndexedPack::Ptr m_project;
    ModPlatform::IndexedVersion m_version;
    ResourceFolderModel* m_folderModel;
    QString m_reason;
    QString m_dependentOn;
    NetJob::Ptr m_job;
    LocalResourceUpdateTask::Ptr m_metadataTask;
    std::pair<QString, QString> m_oldResource;
    QString m_refusal;
};

using DownloadTaskPtr = shared_qobject_ptr<ResourceDownloadTask>;
