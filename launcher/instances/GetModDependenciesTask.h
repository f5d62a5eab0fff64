#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

#include "components/ModLoaderType.h"
#include "platforms/Dependency.h"
#include "platforms/IndexedVersion.h"
#include "platforms/PackDependency.h"
#include "platforms/Packwiz.h"
#include "platforms/ResourceProvider.h"
#include "tasks/SequentialTask.h"
#include "utils/Version.h"

class MinecraftInstance;
class ModFolderModel;

// Finds the required dependencies of the chosen files, and theirs in turn down to 20 generations, each
// on the platform of the file that needs it, skipping what is chosen, installed or found already. One
// lookup runs at a time. A lookup that fails is a warning and never fails the task; once it succeeded,
// pendingDependencies holds what is still to be installed.
class GetModDependenciesTask : public SequentialTask {
    Q_OBJECT
public:
    using PackDependency = ModPlatform::PackDependency;

    struct PackDependencyExtraInfo {
        // A file of the mod folder has the entry's file name when digits are ignored.
        bool possiblyInstalled = false;
        // The names of the listed projects whose file requires this project, and those files' ids.
        QStringList requiredByNames;
        QStringList requiredByVersionIds;
    };

    // Queues the lookups of the chosen files' dependencies; the instance and the model must outlive the task.
    GetModDependenciesTask(MinecraftInstance* instance, ModFolderModel* folder, QList<std::shared_ptr<PackDependency>> selected);

    QList<std::shared_ptr<PackDependency>> pendingDependencies() const { return m_pack_dependencies; }
    // By the project id as text, for every chosen and every pending entry.
    QHash<QString, PackDependencyExtraInfo> getExtraInfo();

protected Q_SLOTS:
    // A failed lookup is already a warning; it neither stops the others nor fails the task.
    void subTaskFailed(Task::Ptr task, const QString& msg) override;
    Task::Ptr prepareDependencyTask(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider provider, int level);
    QList<ModPlatform::Dependency> getDependenciesForVersion(const ModPlatform::IndexedVersion& version,
                                                             ModPlatform::ResourceProvider provider);
    void prepare();
    // Null when the platform cannot ask for the project.
    Task::Ptr getProjectInfoTask(std::shared_ptr<PackDependency> pDep);
    // The other side's project of the Fabric/Quilt override table, for a Quilt or a Fabric instance.
    ModPlatform::Dependency getOverride(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider provider);
    void removePack(const QVariant& addonId);
    bool isLocalyInstalled(std::shared_ptr<PackDependency> pDep);
    bool maybeInstalled(std::shared_ptr<PackDependency> pDep);

private:
    // The answer of one lookup, for the entry it was made for.
    void versionFound(const std::shared_ptr<PackDependency>& pDep,
                      ModPlatform::ResourceProvider provider,
                      int level,
                      const ModPlatform::IndexedVersion& version);
    // The Fabric-side dependency a Quilt instance falls back to when the Quilt-side project has no file.
    std::optional<ModPlatform::Dependency> quiltFallback(const ModPlatform::Dependency& dependency,
                                                         ModPlatform::ResourceProvider provider) const;
    // The chosen file fits the game version and the loaders.
    bool fitsInstance(const PackDependency& selected) const;
    // Whether a listed entry of the platform stands for the dependency.
    bool isListed(const QList<std::shared_ptr<PackDependency>>& list,
                  const ModPlatform::Dependency& dependency,
                  ModPlatform::ResourceProvider provider) const;
    bool isInstalled(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider provider) const;
    // removePack of the entry's project; an entry with no project yet goes alone, not with every other such entry.
    void dropEntry(const std::shared_ptr<PackDependency>& pDep);

    QList<std::shared_ptr<PackDependency>> m_pack_dependencies;
    QList<std::shared_ptr<Packwiz::V1::Mod>> m_mods;
    QList<std::shared_ptr<PackDependency>> m_selected;
    QStringList m_mods_file_names;
    Version m_version;
    QSet<ModLoaderType> m_loaderType;
};
