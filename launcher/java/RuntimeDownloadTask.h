#pragma once

#include "net/NetJob.h"
#include "tasks/Task.h"

#include <QString>
#include <QUrl>

#include <expected>
#include <functional>

namespace Java {

// The folder that a runtime of that name is installed into: the name joined to the managed Java folder.
// The name comes from the metadata and its folder is deleted again later, so it must be one plain folder
// name: "", ".", ".." and names with a separator fail, and nothing on disk is touched.
std::expected<QString, QString> runtimeFolder(const QString& javaDir, const QString& name);

// What the archive and the manifest download of a runtime share: the runtime's address, its folder and the
// checksum of the first download, and the stage that runs now.
class RuntimeDownloadTask : public Task {
    Q_OBJECT
public:
    bool canAbort() const override { return true; }

protected:
    RuntimeDownloadTask(QUrl url, QString finalPath, QString checksumType, QString checksumHash);

    // Checks the first download against the runtime's checksum; a runtime without one is downloaded with a
    // warning that names its address.
    void addChecksum(Net::Request& request);
    // Makes the job the running stage, releasing the one before, and passes on its failure, progress,
    // status and details; then starts it.
    void runStage(const Task::Ptr& stage, std::function<void()> onSucceeded);

    QUrl m_url;
    QString m_finalPath;
    QString m_checksumType;
    QString m_checksumHash;
    Task::Ptr m_stage;
};

}  // namespace Java
