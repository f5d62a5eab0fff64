#pragma once

#include <QDir>
#include <QFutureWatcher>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

#include "platforms/Hasher.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "platforms/LocalResourceBatchUpdateTask.h"
#include "platforms/ResourceProvider.h"
#include "tasks/Task.h"

class Resource;
class SettingsObject;

// Identifies files of a content folder on one platform by their hash, writes a metadata file for each
// one found and attaches the record to the resource. Its hashing stage is a task of its own that the
// caller runs first; then the task asks for the versions owning the hashes and for their projects, and
// writes the metadata files of the projects' answer together, off the GUI thread.
// Every file pending when it starts is answered once, with metadataReady or metadataFailed, before the
// task succeeds; the files found are answered in the order of the projects' answer. The task fails only
// when the project look-up fails or a version answer cannot be read.
class EnsureMetadataTask : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<EnsureMetadataTask>;

    enum class RemoveFromList { Remove = 0, Keep = 1 };

    EnsureMetadataTask(Resource* resource, const QDir& indexDir, ModPlatform::ResourceProvider provider);
    // Hashes at most "NumberOfConcurrentTasks" of the global settings at once (10 without them).
    EnsureMetadataTask(QList<Resource*>& resources,
                       const QDir& indexDir,
                       ModPlatform::ResourceProvider provider,
                       SettingsObject* globalSettings = nullptr);
    // Files whose hashes the caller knows; no hashing stage.
    EnsureMetadataTask(QHash<QString, Resource*>& resources, const QDir& indexDir, ModPlatform::ResourceProvider provider);

    // Null when there is nothing to hash.
    Task::Ptr hashingTask() const { return m_hashingTask; }
    // Written into every metadata file; before the task starts.
    void setUpdateLock(bool lock) { m_updateLock = lock; }

public Q_SLOTS:
    // Nobody hears from the task from now on.
    bool abort() override;

Q_SIGNALS:
    void metadataReady(Resource* resource);
    void metadataFailed(Resource* resource);

protected Q_SLOTS:
    void executeTask() override;

private Q_SLOTS:
    // Queues the metadata file of the resource for the write that follows the projects' answer.
    void updateMetadata(ModPlatform::IndexedPack& pack, ModPlatform::IndexedVersion& version, Resource* resource);

private:
    // Attaches the record written for the resource and answers the resource.
    void updateMetadataCallback(Resource* resource, const LocalResourceBatchUpdateTask::Result& written);
    // Project id to the hash of the pending file it was found for.
    using ProjectHashes = QHash<QString, QString>;

    Hashing::Hasher::Ptr createNewHash(Resource* resource);
    QString getExistingHash(Resource* resource) const;
    void emitReady(Resource* resource, QString key = {}, RemoveFromList remove = RemoveFromList::Remove);
    void emitFail(Resource* resource, QString key = {}, RemoveFromList remove = RemoveFromList::Remove);
    void report(Resource* resource, QString key, RemoveFromList remove, bool ready);

    Task::Ptr modrinthVersionsTask();
    Task::Ptr flameVersionsTask();
    Task::Ptr modrinthProjectsTask();
    Task::Ptr flameProjectsTask();
    void readModrinthVersions(const QByteArray& answer);
    void readFlameVersions(const QByteArray& answer);
    // The single-project or the many-projects request of the map's projects; null when there is none.
    Task::Ptr projectsTask(const ProjectHashes& hashes);
    void projectReceived(const ModPlatform::IndexedPack& pack, const ProjectHashes& hashes);

    // A many-projects answer, read on the thread pool: a large one takes long to read.
    struct ProjectsAnswer {
        QByteArray raw;
        // Why the answer as a whole could not be read; empty when it could.
        QString error;
        QJsonArray array;
        struct Entry {
            // The element's "id" on CurseForge; empty when it has none.
            QString id;
            std::expected<ModPlatform::IndexedPack, QString> pack;
        };
        QList<Entry> entries;
    };
    static ProjectsAnswer readProjectsAnswer(const QByteArray& answer, ModPlatform::ResourceProvider provider);
    void readProjects();
    void projectsRead();
    void readModrinthProjects(const ProjectsAnswer& answer, const ProjectHashes& hashes);
    void readFlameProjects(const ProjectsAnswer& answer, const ProjectHashes& hashes);
    void runProjectStage();
    void writeMetadata();
    void metadataWritten(const LocalResourceBatchUpdateTask& batch);
    void finishUp();

    QString providerName() const;

    QHash<QString, Resource*> m_resources;
    QDir m_indexDir;
    ModPlatform::ResourceProvider m_provider;
    QHash<QString, ModPlatform::IndexedVersion> m_tempVersions;
    Task::Ptr m_hashingTask;
    Task::Ptr m_currentTask;
    struct PendingWrite {
        ModPlatform::IndexedPack pack;
        ModPlatform::IndexedVersion version;
        Resource* resource;
    };
    // The metadata files the projects' answer asks for, in its order.
    QList<PendingWrite> m_writes;
    // The many-projects answer until it is read, and the projects it was asked for.
    std::optional<QByteArray> m_projectsAnswer;
    ProjectHashes m_askedProjects;
    QFutureWatcher<ProjectsAnswer> m_projectsRead;
    bool m_updateLock = false;
};
