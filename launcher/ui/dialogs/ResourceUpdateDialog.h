#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QStringList>

#include "components/ModLoaderType.h"
#include "platforms/IndexedVersion.h"
#include "resources/ResourceDownloadTask.h"

class CheckUpdateTask;
class MinecraftInstance;
class QTreeWidget;
class Resource;
class ResourceFolderModel;

// Stand-in for the update review of issue #69, which replaces it in place: it checks the candidates
// that have update metadata (those without are skipped, not asked about), lists one ticked row per
// update found and hands back the downloads of the rows still ticked. Blocked files, changelogs and
// the metadata question are left to the full dialog.
class ResourceUpdateDialog : public QDialog {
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

    // An empty list of release types means those of "ModUpdateReleaseTypes". The candidates, the
    // instance and the model outlive the dialog.
    ResourceUpdateDialog(QWidget* parent,
                         MinecraftInstance* instance,
                         ResourceFolderModel* model,
                         QList<Resource*>& candidates,
                         bool includeDependencies,
                         QSet<ModLoaderType> loaders,
                         QList<ModPlatform::IndexedVersionType> releaseTypes);
    ~ResourceUpdateDialog() override;

    void checkCandidates();
    bool aborted() const { return m_aborted; }
    bool noUpdates() const { return m_noUpdates; }
    QList<ResourceDownloadTask::Ptr> getTasks() const;

private:
    // False when the user cancelled the check.
    bool runCheck(CheckUpdateTask* check);
    bool checkDependencies();
    void addRow(const QString& name, const QString& oldVersion, const QString& newVersion, ResourceDownloadTask::Ptr download);
    std::vector<ModPlatform::IndexedVersionType> releaseTypes() const;

    MinecraftInstance* m_instance;
    ResourceFolderModel* m_model;
    QList<Resource*> m_modrinthCandidates;
    QList<Resource*> m_flameCandidates;
    bool m_includeDependencies;
    QSet<ModLoaderType> m_loaders;
    QList<ModPlatform::IndexedVersionType> m_releaseTypes;
    QTreeWidget* m_list;
    QList<ResourceDownloadTask::Ptr> m_downloads;
    QStringList m_failures;
    bool m_aborted = false;
    bool m_noUpdates = false;
};
