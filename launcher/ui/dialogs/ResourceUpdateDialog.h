#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <tuple>
#include <vector>

#include "components/ModLoaderType.h"
#include "platforms/IndexedVersion.h"
#include "platforms/ResourceProvider.h"
#include "resources/CheckUpdateTask.h"
#include "resources/ResourceDownloadTask.h"
#include "tasks/ConcurrentTask.h"
#include "ui/dialogs/ReviewMessageBox.h"
#include "utils/Version.h"

class FlameCheckUpdate;
class MinecraftInstance;
class ModrinthCheckUpdate;
class Resource;
class ResourceFolderModel;

// The review of an update request: makes sure every candidate has metadata (asking for a platform where
// one is missing), checks both platforms, reports what could not be identified or checked, resolves the
// new versions' dependencies and lists one checkable row per update. Until exec() its progress windows
// and questions open on the parent.
class ResourceUpdateDialog : public ReviewMessageBox {
    Q_OBJECT

public:
    // What the last dialog was built with, for the tests of its callers.
    struct Arguments {
        int candidates = 0;
        bool includeDependencies = false;
        QSet<ModLoaderType> loaders;
        QList<ModPlatform::IndexedVersionType> releaseTypes;
    };
    static Arguments lastArguments();

    // Empty release types mean those of "ModUpdateReleaseTypes". The candidates, the instance and the
    // model outlive the dialog.
    ResourceUpdateDialog(QWidget* parent,
                         MinecraftInstance* instance,
                         ResourceFolderModel* model,
                         QList<Resource*>& candidates,
                         bool includeDeps,
                         QSet<ModLoaderType> loaders,
                         std::vector<ModPlatform::IndexedVersionType> releaseTypes = {});

    void checkCandidates();
    bool aborted() const { return m_aborted; }
    bool noUpdates() const { return m_noUpdates; }
    // The names of the candidates that no platform answered for: skipped or without metadata, locked, or
    // whose check failed, in alphabetical order. They are not up to date as far as anyone knows.
    QStringList notChecked() const;
    // The downloads of the rows still checked, in the tree's order.
    QList<ResourceDownloadTask::Ptr> getTasks() const;

private:
    bool ensureMetadata();
    void appendResource(const CheckUpdateTask::Update& info, QStringList requiredBy = {});

    // False, with the aborted flag set, when the update should stop.
    bool confirmMetadataFailures();
    bool runUpdateChecks();
    bool confirmCheckFailures();
    bool resolveDependencies();
    // Runs the task in a progress window on the parent; false when it did not succeed.
    bool runInProgress(Task* task, const QString& title);
    void abortAndReject();
    void showError(const QString& reason);
    void showWarnings(const QStringList& warnings, const QString& suffix = {});
    void sortRows();

private Q_SLOTS:
    void onMetadataEnsured(Resource* resource);
    void onMetadataFailed(Resource* resource,
                          bool tryOthers = false,
                          ModPlatform::ResourceProvider firstChoice = ModPlatform::ResourceProvider::MODRINTH);

private:
    QWidget* m_parent;
    MinecraftInstance* m_instance;
    ResourceFolderModel* m_resourceModel;
    QList<Resource*>& m_candidates;
    bool m_includeDeps;
    QSet<ModLoaderType> m_loaders;
    std::vector<ModPlatform::IndexedVersionType> m_releaseTypes;
    std::vector<Version> m_gameVersions;

    QList<Resource*> m_modrinthToUpdate;
    QList<Resource*> m_flameToUpdate;
    shared_qobject_ptr<ConcurrentTask> m_secondTryMetadata;
    QList<QPair<Resource*, QString>> m_failedMetadata;
    QList<std::tuple<Resource*, QString, QUrl>> m_failedCheckUpdate;
    shared_qobject_ptr<ModrinthCheckUpdate> m_modrinthCheckTask;
    shared_qobject_ptr<FlameCheckUpdate> m_flameCheckTask;
    QList<ModPlatform::PackDependency::Ptr> m_dependencies;
    QMap<QString, ResourceDownloadTask::Ptr> m_tasks;
    bool m_aborted = false;
    bool m_noUpdates = false;
};
