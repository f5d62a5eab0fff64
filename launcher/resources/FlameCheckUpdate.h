#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

#include "net/Request.h"
#include "resources/CheckUpdateTask.h"

// The update check on CurseForge: the file list of each resource's project for the game version, the
// newest allowed file of it, and its changelog when it is an update. A newer file that CurseForge does not
// hand out is reported at the end with the address of its download page. The check never fails.
class FlameCheckUpdate : public CheckUpdateTask {
    Q_OBJECT
public:
    using CheckUpdateTask::CheckUpdateTask;

    bool canAbort() const override { return true; }

public Q_SLOTS:
    bool abort() override;

protected Q_SLOTS:
    void executeTask() override;
    void getLatestVersionCallback(Resource* resource, QByteArray* response);
    void collectBlockedMods();

private:
    // The project with its file list, or the reader's error.
    std::expected<ModPlatform::IndexedPack::Ptr, QString> readFiles(Resource* resource, const QByteArray& response) const;
    // The newer file the user can only fetch by hand; false when the file is no such one.
    bool isBlocked(Resource* resource, const ModPlatform::IndexedVersion& file);
    // Adds the update; false when the check ended or went away while the changelog was fetched.
    bool addUpdate(Resource* resource, const ModPlatform::IndexedPack::Ptr& project, const ModPlatform::IndexedVersion& file);
    // The failed file-list requests, each for its resource.
    void reportFailedRequests();
    // The request for the projects of the blocked files; null when there are none.
    Task::Ptr blockedProjectsJob();
    void reportBlocked(const QHash<QString, Resource*>& byProject, const ModPlatform::IndexedPack& project);
    void runAndSucceed(const Task::Ptr& job);
    void followProgress(Task* job);

    Task::Ptr m_job;
    QHash<Resource*, QString> m_blocked;
    QList<std::pair<Resource*, Net::Request::Ptr>> m_requests;
};
