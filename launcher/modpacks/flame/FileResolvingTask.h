#pragma once

#include <QByteArray>

#include "modpacks/flame/FlameManifest.h"
#include "tasks/Task.h"

namespace Flame {

// The game folder a resource of that kind belongs in; empty for a kind without one.
QString folderFor(ModPlatform::ResourceType type);

// Turns the file ids of a pack into file and project records, one request each for all files, then
// for the Modrinth copies of files CurseForge will not hand out, then for all projects; the target
// folder of each file follows its project's kind. Works on its own copy of the manifest.
class FileResolvingTask : public Task {
    Q_OBJECT
public:
    explicit FileResolvingTask(const Manifest& manifest);

    // The entries with what was resolved; complete once the task succeeded.
    const Manifest& resolvedManifest() const { return m_manifest; }

    bool canAbort() const override { return true; }

    // Whether the program may download the file itself: an http or https address.
    static bool isDownloadable(const ModPlatform::IndexedVersion& version);

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

protected Q_SLOTS:
    void netJobFinished(QByteArray* response);

private:
    void getFlameProjects();
    void lookUpOnModrinth(const QStringList& hashes);
    void modrinthAnswered(const QByteArray& response);
    void projectsAnswered(const QByteArray& response);
    // Makes the job the current one, shown as a step of this task.
    void runJob(const Task::Ptr& job);

    Manifest m_manifest;
    Task::Ptr m_job;
};

}  // namespace Flame
