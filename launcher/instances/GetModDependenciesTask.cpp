/*
 * Works out which further files the chosen mods need, following required dependencies from file to
 * file. The constructor records what the instance already has, then queues one lookup for each
 * direct dependency of the chosen files. When a lookup answers, versionFound fills in its entry
 * and queues lookups for that file's own requirements on this same task, so the queue grows while
 * it runs. The entries live in m_pack_dependencies from before their lookup starts, which stops
 * shared or circular dependencies from being asked for twice. Entries that fail or prove needless
 * are dropped again, and getExtraInfo then reports on those left together with the chosen files.
 */
#include "instances/GetModDependenciesTask.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

#include "components/Component.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "platforms/FlameAPI.h"
#include "platforms/OverrideDep.h"
#include "platforms/ResourceAPI.h"
#include "resources/ModFolderModel.h"
#include "resources/Resource.h"

using ModPlatform::Dependency;
using ModPlatform::DependencyType;
using ModPlatform::IndexedVersion;
using ModPlatform::ResourceProvider;

namespace {

// Lookups for direct dependencies start at this level and each further step takes one off. An
// entry found at level 0 is dropped, so a chain keeps 20 dependencies and loses the 21st.
constexpr int MaxDepth = 20;

// Equal when they differ only in case and in the characters "-", "+", ".", "_" (and digits, when ignored).
bool laxCompare(const QString& a, const QString& b, bool ignoreDigits)
{
    // With digits ignored, "foo-1.2.jar" and "Foo_1.10.3.jar" both become "foo jar" and match.
    // Separators turn into spaces instead of vanishing, so "foo-bar" still differs from "foobar".
    const auto loose = [ignoreDigits](QString text) {
        text = text.toLower();
        for (QChar& c : text) {
            if (c == u'-' || c == u'+' || c == u'.' || c == u'_' || (ignoreDigits && c >= u'0' && c <= u'9'))
                c = u' ';
        }
        // Collapses runs of spaces and trims the ends, so the number of separators or digits in a
        // row does not matter.
        return text.simplified();
    };
    return loose(a) == loose(b);
}

// A project id from the override table, of the type the platform's ids have (an integer on CurseForge).
QVariant idLike(const QString& id, const QVariant& like)
{
    // The type matters because Qt 6 does not treat a string and a number as equal QVariants: an id
    // left as text would never match the integer ids that isListed and isInstalled compare it
    // with.
    QVariant value(id);
    if (like.isValid() && like.metaType() != value.metaType())
        value.convert(like.metaType());
    return value;
}

// A Modrinth dependency may name a file without its project. Such a dependency has to be compared
// by version id, since its empty project id says nothing about which project it means.
bool isVersionOnly(const Dependency& dependency, ResourceProvider provider)
{
    return provider == ResourceProvider::MODRINTH && dependency.addonId.toString().isEmpty();
}

// How warnings and task names call the dependency: its project, else its version.
QString idText(const Dependency& dependency)
{
    const QString project = dependency.addonId.toString();
    return project.isEmpty() ? dependency.version : project;
}

}  // namespace

// Everything the duplicate checks read (installed metadata, loaders, game version) has to be in
// place before prepare() runs, because prepare() already filters the direct dependencies against
// it. Without a game version the task stays without subtasks.
GetModDependenciesTask::GetModDependenciesTask(MinecraftInstance* instance,
                                               ModFolderModel* folder,
                                               QList<std::shared_ptr<PackDependency>> selected)
    : SequentialTask(tr("Get dependencies")), m_selected(std::move(selected))
{
    PackProfile* profile = instance->getPackProfile();
    const auto game = profile->getComponent(QStringLiteral("net.minecraft"));
    m_loaderType = profile->getSupportedModLoaders();
    // File names are kept for every resource of the folder, with or without metadata, so that a
    // mod lacking metadata can still be recognised by name in isLocalyInstalled.
    for (Resource* resource : folder->allResources()) {
        m_mods_file_names.append(resource->fileinfo().fileName());
        if (auto metadata = resource->metadata())
            m_mods.append(metadata);
    }
    // A resource met both here and in the folder above is listed twice in m_mods, which does no
    // harm: the list is only searched for a match.
    for (ResourceFolderModel* model : instance->resourceLists()) {
        if (!model)
            continue;
        for (Resource* resource : model->allResources()) {
            if (auto metadata = resource->metadata())
                m_mods.append(metadata);
        }
    }
    if (!game) {
        // Lookups without a game version would name files for any game.
        logWarning(tr("The instance has no Minecraft version, so the dependencies of the chosen files cannot be looked up."));
        return;
    }
    m_version = Version(game->getVersion());
    prepare();
}

// Each file's dependencies are registered before the next file is examined, so a library required
// by two chosen files gets a single lookup.
void GetModDependenciesTask::prepare()
{
    for (const auto& selected : std::as_const(m_selected)) {
        if (!fitsInstance(*selected))
            continue;
        const ResourceProvider provider = selected->pack->provider;
        for (const Dependency& dependency : getDependenciesForVersion(selected->version, provider))
            addTask(prepareDependencyTask(dependency, provider, MaxDepth));
    }
}

// An empty version list, an instance without loaders or a file that names none counts as fitting.
// A Fabric-only file in a Forge instance does not fit, and its dependencies are not followed.
bool GetModDependenciesTask::fitsInstance(const PackDependency& selected) const
{
    const bool gameFits = selected.pack->versions.isEmpty() || selected.version.mcVersion.contains(m_version.toString());
    const auto& loaders = selected.version.loaders;
    return gameFits && (m_loaderType.isEmpty() || loaders.isEmpty() || loaders.intersects(m_loaderType));
}

// Returns the required dependencies that nothing chosen, installed or pending covers yet. It
// registers nothing itself; the callers do so by passing each result to prepareDependencyTask.
QList<Dependency> GetModDependenciesTask::getDependenciesForVersion(const IndexedVersion& version, ResourceProvider provider)
{
    QList<Dependency> result;
    for (const Dependency& declared : version.dependencies) {
        if (declared.type != DependencyType::REQUIRED)
            continue;
        // The swap comes before the duplicate checks: on Quilt, one file asking for the Fabric
        // project and another for its Quilt counterpart then end up as the same dependency.
        const Dependency dependency = getOverride(declared, provider);
        const bool versionOnly = isVersionOnly(dependency, provider);
        // Dependencies collected in this call are not in m_pack_dependencies yet, so repeats
        // within one file's own list have to be caught here.
        const bool inResult = std::any_of(result.cbegin(), result.cend(), [&](const Dependency& other) {
            return versionOnly ? other.version == dependency.version : other.addonId == dependency.addonId;
        });
        if (inResult || isListed(m_selected, dependency, provider) || isInstalled(dependency, provider) ||
            isListed(m_pack_dependencies, dependency, provider))
            continue;
        result.append(dependency);
    }
    return result;
}

// The provider has to match first, as ids of different platforms are unrelated. An entry whose
// lookup is still open is found by its project id, but not by a file id, which it only gets with
// the answer.
bool GetModDependenciesTask::isListed(const QList<std::shared_ptr<PackDependency>>& list,
                                      const Dependency& dependency,
                                      ResourceProvider provider) const
{
    const bool versionOnly = isVersionOnly(dependency, provider);
    return std::any_of(list.cbegin(), list.cend(), [&](const std::shared_ptr<PackDependency>& entry) {
        if (entry->pack->provider != provider)
            return false;
        // A version-only dependency names the file, by the id the entry's file has.
        return versionOnly ? entry->version.fileId.toString() == dependency.version : entry->pack->addonId == dependency.addonId;
    });
}

bool GetModDependenciesTask::isInstalled(const Dependency& dependency, ResourceProvider provider) const
{
    const bool versionOnly = isVersionOnly(dependency, provider);
    return std::any_of(m_mods.cbegin(), m_mods.cend(), [&](const std::shared_ptr<Packwiz::V1::Mod>& mod) {
        if (mod->provider != provider)
            return false;
        return versionOnly ? mod->fileId == QVariant(dependency.version) : mod->projectId == dependency.addonId;
    });
}

// Swaps a project for its counterpart on the instance's loader: on Quilt a row is matched by its
// Fabric id and yields the Quilt id, on Fabric the reverse. Quilt wins if both loaders are
// present, and other loaders leave the dependency unchanged.
Dependency GetModDependenciesTask::getOverride(const Dependency& dependency, ResourceProvider provider)
{
    const bool quilt = m_loaderType.contains(ModLoaderType::Quilt);
    if (!quilt && !m_loaderType.contains(ModLoaderType::Fabric))
        return dependency;
    const QString id = dependency.addonId.toString();
    for (const auto& row : ModPlatform::getOverrideDeps()) {
        if (row.provider != provider || (quilt ? row.fabricId : row.quiltId) != id)
            continue;
        // The version is left empty because a version named by the original dependency would
        // belong to the replaced project.
        return {idLike(quilt ? row.quiltId : row.fabricId, dependency.addonId), dependency.type, {}};
    }
    return dependency;
}

// The reverse of getOverride, for a Quilt project that has no fitting file. The caller hands the
// result straight to prepareDependencyTask, so getOverride does not turn it back into the Quilt
// project.
std::optional<Dependency> GetModDependenciesTask::quiltFallback(const Dependency& dependency, ResourceProvider provider) const
{
    if (!m_loaderType.contains(ModLoaderType::Quilt))
        return std::nullopt;
    const QString id = dependency.addonId.toString();
    for (const auto& row : ModPlatform::getOverrideDeps()) {
        if (row.provider == provider && row.quiltId == id)
            return Dependency{idLike(row.fabricId, dependency.addonId), dependency.type, {}};
    }
    return std::nullopt;
}

// Registers an entry for the dependency and returns the task that fills it. When no lookup is
// possible the entry is dropped and the returned task is merely empty, never null, so callers can
// add it unchecked.
Task::Ptr GetModDependenciesTask::prepareDependencyTask(const Dependency& dependency, ResourceProvider provider, int level)
{
    auto pDep = std::make_shared<PackDependency>();
    pDep->dependency = dependency;
    pDep->pack = std::make_shared<ModPlatform::IndexedPack>();
    pDep->pack->addonId = dependency.addonId;
    pDep->pack->provider = provider;
    // Registered before any request is sent: if A needs B and B needs A, the answer for B finds A
    // already listed and the cycle ends.
    m_pack_dependencies.append(pDep);

    auto tasks = makeShared<SequentialTask>(QStringLiteral("DependencyInfo: %1").arg(idText(dependency)));
    if (provider == ResourceProvider::FLAME && !FlameAPI::hasKey()) {
        // Nothing is sent; the dependency is named, with what it would need.
        logWarning(
            tr("Dependency %1 is on CurseForge and will not be installed. %2").arg(idText(dependency), FlameAPI::missingKeyReason()));
        dropEntry(pDep);
        return tasks;
    }
    // The project information has to come before the version lookup, because its arrival
    // overwrites the whole pack, including the version list that versionFound sets.
    if (!dependency.addonId.toString().isEmpty()) {
        if (auto info = getProjectInfoTask(pDep))
            tasks->addTask(info);
    }

    // The lookup's answer may come after this task has gone.
    const QPointer<GetModDependenciesTask> self(this);
    ResourceAPI::Callback<IndexedVersion> callbacks;
    callbacks.onSucceed = [self, pDep, provider, level](IndexedVersion& version) {
        if (self)
            self->versionFound(pDep, provider, level, version);
    };
    // Only logs; the entry itself is dropped by the handler connected to the lookup's failed
    // signal below.
    callbacks.onFail = [](const QString& reason, int) {
        qCritical().noquote() << QStringLiteral("A network error occurred. Could not load project dependencies:%1").arg(reason);
    };
    const ResourceAPI::DependencySearchArgs args{dependency, m_version, m_loaderType};
    auto lookup = ResourceAPI::forProvider(provider).getDependencyVersion(args, callbacks);
    if (!lookup) {
        logWarning(tr("Failed to resolve dependency %1, it will not be installed. The mod may not work correctly without it.")
                       .arg(idText(dependency)));
        dropEntry(pDep);
        return tasks;
    }
    lookup->setAskRetry(false);
    connect(lookup.get(), &Task::failed, this, [this, pDep] {
        logWarning(tr("Failed to resolve dependency %1, it will not be installed. The mod may not work correctly without it.")
                       .arg(idText(pDep->dependency)));
        dropEntry(pDep);
    });
    tasks->addTask(lookup);
    return tasks;
}

// Handles the answer to a lookup: it either completes the entry and queues the file's own
// dependencies, or drops the entry, in some cases queuing a replacement project.
void GetModDependenciesTask::versionFound(const std::shared_ptr<PackDependency>& pDep,
                                          ResourceProvider provider,
                                          int level,
                                          const IndexedVersion& version)
{
    const Dependency dependency = pDep->dependency;
    pDep->version = version;
    // An answer without a project id means that no usable file was found. On Quilt the Fabric
    // project is then tried at the same level, since it replaces this step of the chain and does
    // not lengthen it.
    if (!version.addonId.isValid()) {
        if (auto fabricSide = quiltFallback(dependency, provider)) {
            dropEntry(pDep);
            addTask(prepareDependencyTask(*fabricSide, provider, level));
            return;
        }
        logWarning(tr("Dependency %1 could not be resolved to a valid project, it will not be installed.").arg(idText(dependency)));
        dropEntry(pDep);
        return;
    }

    pDep->version.isSelected = true;
    pDep->pack->versions = {pDep->version};
    pDep->pack->versionsLoaded = true;
    if (level == 0) {
        logWarning(tr("Dependency %1 was skipped because the dependency chain is too deep.").arg(idText(dependency)));
        dropEntry(pDep);
        return;
    }

    if (dependency.addonId.toString().isEmpty() && !version.addonId.toString().isEmpty()) {
        // A version-only dependency, now known by its project.
        pDep->pack->addonId = version.addonId;
        // getOverride could not match this dependency by project earlier, as only its version was
        // known, so the swap is checked again now.
        const Dependency overridden = getOverride({version.addonId, dependency.type, {}}, provider);
        if (overridden.addonId != version.addonId) {
            // The other side's project stands in; the replaced file's own dependencies are not followed.
            dropEntry(pDep);
            addTask(prepareDependencyTask(overridden, provider, level));
            return;
        }
        if (auto info = getProjectInfoTask(pDep))
            addTask(info);
    }

    // Checked by file name only now, because the name is unknown until the lookup has answered.
    // Dropping the entry also ends the chain here: the dependencies of a file already present are
    // not followed.
    if (isLocalyInstalled(pDep)) {
        dropEntry(pDep);
        return;
    }
    for (const Dependency& next : getDependenciesForVersion(pDep->version, provider))
        addTask(prepareDependencyTask(next, provider, level - 1));
}

// May return null when the platform offers no job, which callers check for.
Task::Ptr GetModDependenciesTask::getProjectInfoTask(std::shared_ptr<PackDependency> pDep)
{
    const QString id = pDep->pack->addonId.toString();
    auto [job, project] = ResourceAPI::forProvider(pDep->pack->provider).getProjectTask(id, false, false);
    if (!job)
        return {};
    // Copies into the existing pack object and keeps the pointer, so whoever shares the entry sees
    // the name and other details at once.
    connect(job.get(), &Task::succeeded, this, [pDep, project = project] { *pDep->pack = *project; });
    // The handler holds the job as a raw pointer, needed only as the key into m_failed; a shared
    // pointer stored in the job's own connection would keep the job alive.
    connect(job.get(), &Task::failed, this, [this, pDep, id, raw = job.get()] {
        logWarning(tr("Failed to fetch information for dependency %1, it will not be installed.").arg(id));
        dropEntry(pDep);
        m_failed.remove(raw);
    });
    return job;
}

void GetModDependenciesTask::removePack(const QVariant& addonId)
{
    m_pack_dependencies.removeIf([&addonId](const std::shared_ptr<PackDependency>& entry) { return entry->pack->addonId == addonId; });
}

// Removal by project id takes out all entries of that project. An entry without one is removed by
// pointer instead, since matching on an empty id could also take out other version-only entries
// still waiting for their answer.
void GetModDependenciesTask::dropEntry(const std::shared_ptr<PackDependency>& pDep)
{
    if (pDep->pack->addonId.toString().isEmpty())
        m_pack_dependencies.removeAll(pDep);
    else
        removePack(pDep->pack->addonId);
}

// Compares names regardless of case and separators but with digits, so another version of the same
// mod does not count. An answer without a file name also returns true, which makes versionFound
// drop the entry.
bool GetModDependenciesTask::isLocalyInstalled(std::shared_ptr<PackDependency> pDep)
{
    const QString fileName = pDep->version.fileName;
    if (fileName.isEmpty())
        return true;
    const auto matches = [&fileName](const QString& other) { return !other.isEmpty() && laxCompare(other, fileName, false); };
    if (std::any_of(m_selected.cbegin(), m_selected.cend(), [&](const auto& selected) { return matches(selected->version.fileName); }))
        return true;
    if (std::any_of(m_mods_file_names.cbegin(), m_mods_file_names.cend(), matches))
        return true;
    return std::any_of(m_pack_dependencies.cbegin(), m_pack_dependencies.cend(), [&](const auto& pending) {
        // The entry is itself in this list, so entries with its own project id are skipped;
        // otherwise it would match its own file name.
        return pending->pack->addonId != pDep->pack->addonId && matches(pending->version.fileName);
    });
}

// Looser than isLocalyInstalled, as digits are ignored: an installed "foo-1.2.jar" makes
// "foo-1.3.jar" possibly installed. The result is only a hint for getExtraInfo and drops nothing.
bool GetModDependenciesTask::maybeInstalled(std::shared_ptr<PackDependency> pDep)
{
    const QString fileName = pDep->version.fileName;
    return std::any_of(m_mods_file_names.cbegin(), m_mods_file_names.cend(),
                       [&fileName](const QString& installed) { return !installed.isEmpty() && laxCompare(installed, fileName, true); });
}

// Compares every entry with every other to find who requires it. If chosen A requires pending B,
// the record under B's project id lists A's name and file id. A later entry with the same project
// id replaces the earlier record.
QHash<QString, GetModDependenciesTask::PackDependencyExtraInfo> GetModDependenciesTask::getExtraInfo()
{
    const auto fullList = m_selected + m_pack_dependencies;
    QHash<QString, PackDependencyExtraInfo> table;
    for (const auto& entry : fullList) {
        const QVariant addonId = entry->pack->addonId;
        const ResourceProvider provider = entry->pack->provider;
        const QString fileId = entry->version.fileId.toString();
        const auto needsEntry = [&](const Dependency& dependency) {
            if (dependency.type != DependencyType::REQUIRED)
                return false;
            // A version-only requirement is matched by file id; the check for an empty one keeps
            // an entry without a file from matching a dependency that names neither project nor
            // version.
            if (provider == ResourceProvider::MODRINTH && dependency.addonId.toString().isEmpty())
                return !fileId.isEmpty() && fileId == dependency.version;
            return dependency.addonId == addonId;
        };
        PackDependencyExtraInfo info;
        info.possiblyInstalled = maybeInstalled(entry);
        for (const auto& other : fullList) {
            const auto& dependencies = other->version.dependencies;
            if (other->pack->provider != provider || std::none_of(dependencies.cbegin(), dependencies.cend(), needsEntry))
                continue;
            info.requiredByNames.append(other->pack->name);
            info.requiredByVersionIds.append(other->version.fileId.toString());
        }
        table.insert(addonId.toString(), info);
    }
    return table;
}

// The base class handles the failure first, and the task is taken out of m_failed afterwards, so
// an unresolved dependency does not stay recorded there as a failure of this task.
void GetModDependenciesTask::subTaskFailed(Task::Ptr task, const QString& msg)
{
    ConcurrentTask::subTaskFailed(task, msg);
    m_failed.remove(task.get());
}
