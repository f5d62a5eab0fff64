/*
 * Brings an instance's component list to a state where version files are loaded and requirements
 * are met, or fails with a reason. A run starts with a loading pass; once nothing is left to load,
 * pending update actions are carried out and the components' requirements are merged and compared
 * with the list. If that adds components or changes versions, another loading pass follows, until
 * nothing changes, a check fails or the round limit is reached. Online loads report through
 * signals, and the last report carries the pass on. The steps share their records and counters in
 * ComponentUpdateTaskData.
 */
#include "components/ComponentUpdateTask.h"

#include "components/Component.h"
#include "components/ComponentLogging.h"
#include "components/PackProfile.h"
#include "components/ProfileUtils.h"
#include "meta/BaseEntityLoadTask.h"
#include "meta/Index.h"
#include "meta/Version.h"
#include "meta/VersionList.h"
#include "utils/Version.h"
#include "versionfiles/OneSixVersionFormat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <variant>

namespace {

using ComponentPtr = shared_qobject_ptr<Component>;

// What one loading pass found for a component; the pass takes the highest.
enum class LoadResult { Loaded = 0, RequiresRemote = 1, Failed = 2 };

// One metadata version load started by the task.
struct RemoteLoadStatus {
    // Row of the component when its load was created. Reports look the component up by this row,
    // so the list must keep its order while loads run.
    qsizetype componentIndex = 0;
    // Set by the first report; takeReport turns later ones away.
    bool finished = false;
    // Stays false after a failure or an abort, which is how checkIfAllFinished picks the
    // components to name.
    bool succeeded = false;
    Task::Ptr task;
};

// A requirement as the resolver merges it: the lowest list index among the components that carry it.
struct RequireEx {
    QString uid;
    // Empty when no exact version is demanded.
    QString equals;
    // A preference: it can pick the version of a newly added component, but a different version
    // already in the list only earns a warning.
    QString suggests;
    // Also the row at which a missing component is inserted.
    qsizetype indexOfFirstDependee = 0;
};

// By uid, in UTF-16 code unit order.
using RequireExSet = QMap<QString, RequireEx>;

// Problem texts recorded on components belong to the plain QObject context.
QString problemText(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// The digest that vouches for a stored version file comes from its stored version list, which nothing
// else reads after a new start of the program; offline, that list is read first. Without a stored
// copy it is left alone: an offline load of a missing file would go to the network.
void loadStoredVersionList(Meta::Index& index, const QString& uid)
{
    const Meta::VersionList::Ptr list = index.get(uid);
    if (list->isLoaded())
        return;
    const auto path = Meta::BaseEntityLoadTask::localPath(list->localFilename());
    if (path && QFileInfo::exists(*path))
        list->loadTask(Net::Mode::Offline, false)->start();
}

}  // namespace

// State of one run. It outlives a single loading pass, since the resolver may start further ones.
struct ComponentUpdateTaskData {
    PackProfile* profile = nullptr;
    // A record's position is the index its signal handlers carry, so while loads run records may
    // be appended but not removed or reordered.
    QList<RemoteLoadStatus> remoteLoadStatusList;
    // Set to true at the start of a pass; one failed or aborted load turns it false for the rest
    // of that pass.
    bool remoteLoadSuccessful = true;
    // Online loads that have not reported yet. The report that brings it to 0 continues or ends
    // the task.
    qsizetype remoteTasksInProgress = 0;
    ComponentUpdateTask::Mode mode = ComponentUpdateTask::Mode::Resolve;
    Net::Mode netmode = Net::Mode::Online;
    // Passes started after a resolution changed the list.
    int resolutionPasses = 0;
};

ComponentUpdateTask::ComponentUpdateTask(Mode mode, Net::Mode netmode, PackProfile* list)
    : Task(true), d(std::make_unique<ComponentUpdateTaskData>())
{
    d->profile = list;
    d->mode = mode;
    d->netmode = netmode;
}

// Defined here, below the full struct, because destroying it through a unique_ptr needs the
// complete type.
ComponentUpdateTask::~ComponentUpdateTask() = default;

Net::Mode ComponentUpdateTask::netMode() const
{
    return d->netmode;
}

QString ComponentUpdateTask::logPrefix() const
{
    return d->profile->logPrefix();
}

void ComponentUpdateTask::executeTask()
{
    qCDebug(instanceProfileResolveC) << "Loading components";
    setStatus(tr("Loading components"));
    loadComponents();
}

// One load that cannot be aborted makes the whole task refuse; without records the answer is true.
bool ComponentUpdateTask::canAbort() const
{
    for (const RemoteLoadStatus& status : std::as_const(d->remoteLoadStatusList)) {
        if (!status.task->canAbort())
            return false;
    }
    return true;
}

// Asks the remaining loads to stop even after one has refused. The task's own failure is not
// emitted here: it follows from the loads' aborted signals, which count as failures, once the last
// one has reported.
bool ComponentUpdateTask::abort()
{
    bool aborted = true;
    // The loads report while they stop, which may empty the list: go through a copy.
    const auto records = d->remoteLoadStatusList;
    for (const RemoteLoadStatus& status : records) {
        if (!status.task->abort())
            aborted = false;
    }
    return aborted;
}

// One loading pass. For a component not loaded yet, an existing local file wins over the metadata.
// Online loads are only created and connected during the walk and started after it; offline loads
// run on the spot.
void ComponentUpdateTask::loadComponents()
{
    d->remoteLoadSuccessful = true;
    // The pass's outcome is the maximum over the components, so the enum's numeric order matters:
    // results 0, 1 and 0 give 1, and the pass waits for the remote load.
    LoadResult result = LoadResult::Loaded;
    Meta::Index* index = d->profile->metadataIndex();
    // Kept apart from remoteLoadStatusList because a load that ends at once can clear that list,
    // or even begin the next pass, while the starting loop still runs.
    QList<Task::Ptr> remoteLoads;

    PackProfile* list = d->profile;
    for (qsizetype i = 0; i < list->rowCount(); ++i) {
        const ComponentPtr component = list->getComponent(i);
        // Drops what an earlier pass recorded, so that repeated passes do not pile up the same
        // problems; finalizeComponents writes them anew.
        component->resetComponentProblems();
        // A uid that is no valid uid names neither a file nor metadata; the component shows its error.
        if (!component->hasValidUid())
            continue;

        LoadResult componentResult = LoadResult::Loaded;
        Task::Ptr loadTask;
        const QString localFile = component->getFilename();
        // On a repeated pass, components still marked as loaded end up here and have just their
        // cached data refreshed.
        if (component->m_loaded) {
            qCDebug(instanceProfileResolveC).noquote() << component->getName() << "is already loaded";
            component->updateCachedData();
        } else if (QFileInfo::exists(localFile)) {
            auto file = ProfileUtils::parseJsonFile(QFileInfo(localFile), false);
            // The uid in the component list decides. If the list says "a" and the file says "b",
            // the file is corrected to "a" in memory and written back.
            if (file->uid != component->m_uid) {
                file->uid = component->m_uid;
                ProfileUtils::saveJsonFile(OneSixVersionFormat::versionFileToJson(file), localFile);
            }
            component->m_file = file;
            component->m_loaded = true;
            component->updateCachedData();
        } else if (!index) {
            // Without a metadata index, components that are loaded already or have a local file
            // still work; one that needs metadata fails the pass.
            componentResult = LoadResult::Failed;
        } else {
            if (d->netmode == Net::Mode::Offline)
                loadStoredVersionList(*index, component->m_uid);
            // The version object can be there before its data is, hence the isLoaded test; the
            // load created below fills this same object.
            component->m_metaVersion = index->get(component->m_uid, component->m_version);
            if (component->m_metaVersion->isLoaded()) {
                component->m_loaded = true;
            } else {
                loadTask = index->loadVersion(component->m_uid, component->m_version, d->netmode, false);
                if (d->netmode == Net::Mode::Online) {
                    componentResult = LoadResult::RequiresRemote;
                } else {
                    // An offline load reads only the local copy and ends within its start.
                    loadTask->start();
                    // Judged by whether the version now has its data, not by the result the load
                    // reported.
                    componentResult = component->m_metaVersion->isLoaded() ? LoadResult::Loaded : LoadResult::Failed;
                }
            }
            // Components waiting for a remote load are left out, as they have no data yet;
            // remoteLoadSucceeded does this for them.
            if (componentResult == LoadResult::Loaded)
                component->updateCachedData();
        }
        result = std::max(result, componentResult);

        if (!loadTask)
            continue;
        qCDebug(instanceProfileResolveC).noquote() << logPrefix() << "Remote loading is being run for" << component->getName();
        // The position the append at the end of this iteration will fill: with two records present
        // it is 2. Nothing may be appended in between, or the handlers would report for the wrong
        // record.
        const qsizetype record = d->remoteLoadStatusList.size();
        // Offline loads have already ended, so they get a record but no handlers, and they are not
        // counted as in progress.
        if (d->netmode == Net::Mode::Online) {
            connect(loadTask.get(), &Task::succeeded, this, [this, record] { remoteLoadSucceeded(record); });
            connect(loadTask.get(), &Task::failed, this, [this, record](const QString& reason) { remoteLoadFailed(record, reason); });
            // An abort must be reported too, otherwise the count would never reach 0 and the task
            // would never end.
            connect(loadTask.get(), &Task::aborted, this, [this, record] { remoteLoadFailed(record, tr("Aborted")); });
            remoteLoads.append(loadTask);
        }
        d->remoteLoadStatusList.append({i, false, false, loadTask});
    }

    d->remoteTasksInProgress = remoteLoads.size();
    resetProgressQuietly(0, remoteLoads.size());
    switch (result) {
        case LoadResult::Loaded:
            // Update actions come first, because they can change versions and with them the
            // requirements the resolver reads.
            performUpdateActions();
            // Offline the resolver merely checks, even in Resolve mode: a dependency that is
            // missing or has the wrong version fails the task instead of starting another pass.
            resolveDependencies(d->mode == Mode::CheckOnly || d->netmode == Net::Mode::Offline);
            break;
        case LoadResult::RequiresRemote:
            setDetails(tr("Downloading metadata for %1 components").arg(remoteLoads.size()));
            // Started only now, so a load that ends at once finds its record and the count in place.
            for (const Task::Ptr& load : std::as_const(remoteLoads))
                load->start();
            break;
        case LoadResult::Failed:
            emitFailed(tr("Some component metadata load tasks failed."));
            break;
    }
}

// Gatekeeper for both report handlers: true is returned once per record, and on false the caller
// must leave the records and the count alone.
bool ComponentUpdateTask::takeReport(qsizetype index)
{
    // A report that arrives after the records were cleared fails this test.
    if (index < 0 || index >= d->remoteLoadStatusList.size()) {
        qCWarning(instanceProfileResolveC) << "Got task index outside of results" << index;
        return false;
    }
    RemoteLoadStatus& status = d->remoteLoadStatusList[index];
    // Cuts the connections from this load to the task, so a load that emits a second signal is not
    // counted twice.
    disconnect(status.task.get(), nullptr, this, nullptr);
    if (status.finished) {
        qCWarning(instanceProfileResolveC) << "Got multiple results from remote load task" << index;
        return false;
    }
    return true;
}

void ComponentUpdateTask::remoteLoadSucceeded(qsizetype index)
{
    if (!takeReport(index))
        return;
    qCDebug(instanceProfileResolveC) << "Remote task" << index << "succeeded";
    RemoteLoadStatus& status = d->remoteLoadStatusList[index];
    status.finished = true;
    status.succeeded = true;
    d->remoteTasksInProgress--;
    if (const ComponentPtr component = d->profile->getComponent(status.componentIndex)) {
        component->m_loaded = true;
        component->updateCachedData();
    }
    // Must stay last: it can clear the list that status refers into, start the next pass or end
    // the task.
    checkIfAllFinished();
}

// A failure does not stop the other loads. It is noted, and the task fails after the last report;
// the reason goes to the log, not into the final message.
void ComponentUpdateTask::remoteLoadFailed(qsizetype index, const QString& reason)
{
    if (!takeReport(index))
        return;
    qCDebug(instanceProfileResolveC).noquote() << "Remote task" << index << "failed:" << reason;
    d->remoteLoadSuccessful = false;
    d->remoteLoadStatusList[index].finished = true;
    d->remoteTasksInProgress--;
    checkIfAllFinished();
}

// Called once per accepted report, after the count was lowered. With three loads, the first two
// calls just move the progress to 1 and 2, and the third one decides how the task goes on.
void ComponentUpdateTask::checkIfAllFinished()
{
    setProgress(getProgress() + 1, getTotalProgress());
    if (d->remoteTasksInProgress > 0)
        return;
    if (d->remoteLoadSuccessful) {
        // Emptied before resolving, because the resolver may call loadComponents, which adds the
        // next pass's records.
        d->remoteLoadStatusList.clear();
        performUpdateActions();
        // Remote loads are waited for in online mode alone, so the network mode need not be looked
        // at again.
        resolveDependencies(d->mode == Mode::CheckOnly);
        return;
    }
    // The message has one line for each component whose load did not succeed, naming the requested
    // version, as there is no loaded one to report.
    QStringList lines;
    for (const RemoteLoadStatus& status : std::as_const(d->remoteLoadStatusList)) {
        if (status.succeeded)
            continue;
        const ComponentPtr component = d->profile->getComponent(status.componentIndex);
        if (!component)
            continue;
        lines.append(tr("Could not download metadata for %1 %2. Please change the version or try again later.")
                         .arg(component->getName(), component->m_version));
    }
    d->remoteLoadStatusList.clear();
    emitFailed(tr("Component metadata update task failed while downloading from remote server:\n%1").arg(lines.join(QLatin1Char('\n'))));
}

// Writes the state of requirements and conflicts onto the components as problems, without touching
// the list or any version. The resolver calls it before ending the task, on success as well as on
// failure, so it describes the final list.
void ComponentUpdateTask::finalizeComponents()
{
    PackProfile* list = d->profile;
    for (qsizetype i = 0; i < list->rowCount(); ++i) {
        const ComponentPtr component = list->getComponent(i);
        for (const Meta::Require& requirement : component->m_cachedRequires) {
            const ComponentPtr dependency = list->getComponent(requirement.uid);
            if (!dependency) {
                // Names the exact version if there is one, else the suggested one.
                component->addComponentProblem(ProblemSeverity::Error,
                                               problemText("%1 is missing requirement %2 %3")
                                                   .arg(component->getName(), requirement.uid,
                                                        requirement.equals.isEmpty() ? requirement.suggests : requirement.equals));
                continue;
            }
            // The dependent takes over the dependency's severity, so a warning there stays a
            // warning here.
            if (!dependency->getProblems().isEmpty())
                component->addComponentProblem(
                    dependency->getProblemSeverity(),
                    problemText("%1, a dependency of this component, has reported issues").arg(dependency->getName()));
            // Compared with the version the loaded file reported, not the requested one. A wrong
            // exact version is an error. If the exact version fits or none is demanded, the
            // suggestion is still compared: equals "3" with suggests "4" and version "3" gives a
            // warning.
            if (!requirement.equals.isEmpty() && requirement.equals != dependency->getVersion()) {
                component->addComponentProblem(ProblemSeverity::Error,
                                               problemText("%1, a dependency of this component, is not the required version %2")
                                                   .arg(dependency->getName(), requirement.equals));
            } else if (!requirement.suggests.isEmpty() && requirement.suggests != dependency->getVersion()) {
                component->addComponentProblem(ProblemSeverity::Warning,
                                               problemText("%1, a dependency of this component, is not the suggested version %2")
                                                   .arg(dependency->getName(), requirement.suggests));
            }
        }
        // Conflicts go by uid alone, whatever the version. The warning lands on the component that
        // declares the conflict, and a custom counterpart raises none.
        for (const Meta::Require& conflict : component->m_cachedConflicts) {
            const ComponentPtr other = list->getComponent(conflict.uid);
            if (other && !other->isCustom())
                component->addComponentProblem(
                    ProblemSeverity::Warning,
                    problemText("%1 and %2 are known to not work together. It is recommended to remove one of them.")
                        .arg(other->getName(), component->getName()));
        }
    }
}

// Returns the direct neighbours of uid in both directions: first the components that require it,
// then the listed ones it requires. A component linked both ways appears twice, and the caller
// then gives it the same action twice.
QList<ComponentPtr> ComponentUpdateTask::collectTreeLinked(const QString& uid)
{
    QList<ComponentPtr> linked;
    PackProfile* list = d->profile;
    const QString prefix = logPrefix();
    for (qsizetype i = 0; i < list->rowCount(); ++i) {
        const ComponentPtr component = list->getComponent(i);
        qCDebug(instanceProfileResolveC).noquote()
            << prefix << "scanning" << component->getID() << ":" << component->getVersion() << "for tree link";
        const auto& required = component->m_cachedRequires;
        if (std::any_of(required.begin(), required.end(), [&uid](const Meta::Require& r) { return r.uid == uid; })) {
            qCDebug(instanceProfileResolveC).noquote()
                << prefix << component->getID() << ":" << component->getVersion() << "depends on" << uid;
            linked.append(component);
        }
    }
    if (const ComponentPtr target = list->getComponent(uid)) {
        // Brings the target's requirements up to date before they are followed.
        target->updateCachedData();
        qCDebug(instanceProfileResolveC).noquote()
            << prefix << target->getID() << ":" << target->getVersion() << "has" << target->m_cachedRequires.size() << "dependencies";
        for (const Meta::Require& requirement : target->m_cachedRequires) {
            qCDebug(instanceProfileC).noquote() << prefix << uid << "depends on" << requirement.uid;
            // Requirements that are not in the list are passed over here; adding them is the
            // resolver's work.
            if (const ComponentPtr present = list->getComponent(requirement.uid)) {
                qCDebug(instanceProfileResolveC).noquote() << prefix << requirement.uid << "is present";
                linked.append(present);
            }
        }
    }
    return linked;
}

// Carries out pending actions, in either mode, before dependencies are resolved. An action may put
// new ones on other components, and those may sit in rows already walked: if row 3 sets one on row
// 1, it takes another walk to reach it.
void ComponentUpdateTask::performUpdateActions()
{
    PackProfile* list = d->profile;
    Meta::Index* index = d->profile->metadataIndex();
    bool anotherPass = true;
    while (anotherPass) {
        anotherPass = false;
        // Removals wait until the walk is over, since removing a row during it would shift the
        // following ones and skip a component.
        QStringList toRemove;
        for (qsizetype i = 0; i < list->rowCount(); ++i) {
            const ComponentPtr component = list->getComponent(i);
            const UpdateAction action = component->getUpdateAction();
            // Actions on a uid that cannot name metadata have nothing to work on.
            if (!std::holds_alternative<std::monostate>(action) && component->hasValidUid() && index)
                anotherPass |= performUpdateAction(*component, action, toRemove);
            // Cleared even when the action was not carried out, so none is left over for a later
            // walk.
            component->clearUpdateAction();
        }
        for (const QString& uid : std::as_const(toRemove))
            list->remove(uid);
    }
}

// Returns true when it gave actions to other components. Just the important-changed branch does
// so, and the kinds it hands out do not ask for a further walk themselves.
bool ComponentUpdateTask::performUpdateAction(Component& component, const UpdateAction& action, QStringList& toRemove)
{
    PackProfile* list = d->profile;
    Meta::Index* index = d->profile->metadataIndex();
    const QString prefix = logPrefix();
    const QString uid = component.getID();
    const QString cachedVersion = component.getVersion();
    bool anotherPass = false;

    if (const auto* change = std::get_if<UpdateActionChangeVersion>(&action)) {
        qCDebug(instanceProfileResolveC).noquote()
            << prefix << "UpdateActionChangeVersion" << uid << ":" << cachedVersion << "change to" << change->targetVersion;
        component.setVersion(change->targetVersion);
        // Waits in a nested event loop, so that later actions and the resolver do not work on a
        // version that is still loading.
        component.waitLoadMeta();
    } else if (const auto* compatible = std::get_if<UpdateActionLatestRecommendedCompatible>(&action)) {
        qCDebug(instanceProfileResolveC).noquote()
            << prefix << "UpdateActionLatestRecommendedCompatible" << uid << ":" << cachedVersion
            << "updating to latest recommend or compatible with" << compatible->parentUid << compatible->parentVersion;
        const auto versions = index->get(uid);
        if (!versions) {
            component.addComponentProblem(ProblemSeverity::Error, problemText("No version list in metadata index for %1").arg(uid));
            return false;
        }
        // The list must have its data before it can be searched for a version.
        versions->waitToLoad();
        // A recommended version for this parent is preferred, with the latest one for the parent
        // as fallback. If neither exists, the component keeps its version and gets an error.
        auto chosen = versions->getRecommendedForParent(compatible->parentUid, compatible->parentVersion);
        if (!chosen)
            chosen = versions->getLatestForParent(compatible->parentUid, compatible->parentVersion);
        if (!chosen) {
            component.addComponentProblem(ProblemSeverity::Error,
                                          problemText("No compatible version of %1 found for %2 %3")
                                              .arg(component.getName(), compatible->parentName, compatible->parentVersion));
            return false;
        }
        component.setVersion(chosen->descriptor());
        component.waitLoadMeta();
    } else if (std::holds_alternative<UpdateActionRemove>(action)) {
        qCDebug(instanceProfileResolveC).noquote() << prefix << "UpdateActionRemove" << uid << ":" << cachedVersion << "removing";
        toRemove.append(uid);
    } else if (const auto* important = std::get_if<UpdateActionImportantChanged>(&action)) {
        qCDebug(instanceProfileResolveC).noquote() << prefix << "UpdateImportantChanged" << uid << ":" << cachedVersion
                                                   << "was changed from" << important->oldVersion << "updating linked components";
        // A reference to the member rather than a copy: collectTreeLinked below refreshes this
        // cache, and later lookups must see the refreshed set. For the same reason no iterator is
        // held across that call.
        const auto& required = component.m_cachedRequires;
        auto requirementOf = [&required](const QString& other) {
            return std::find_if(required.begin(), required.end(), [&other](const Meta::Require& r) { return r.uid == other; });
        };
        // What the old version required and the new one does not is dropped.
        const auto oldVersion = index->getLoadedVersion(uid, important->oldVersion);
        // If the old version required A and B and the new one requires just A, B is marked for
        // removal. Should another component still need B, the resolver can add it again as a
        // dependency.
        for (const Meta::Require& dropped : oldVersion->requiredSet()) {
            if (requirementOf(dropped.uid) != required.end())
                continue;
            if (const ComponentPtr droppedComponent = list->getComponent(dropped.uid)) {
                droppedComponent->setUpdateAction(UpdateActionRemove{});
                anotherPass = true;
            }
        }
        for (const ComponentPtr& linked : collectTreeLinked(uid)) {
            // A custom component's version comes from its local file, so it is not moved along.
            if (linked->isCustom())
                continue;
            const auto requirement = requirementOf(linked->getID());
            // The version the changed component asks for, exact before suggested. It is empty for
            // a component that is linked because it requires the changed one; that one gets a
            // version compatible with the new parent version instead.
            const QString pinned =
                requirement == required.end() ? QString() : (requirement->equals.isEmpty() ? requirement->suggests : requirement->equals);
            if (!pinned.isEmpty())
                linked->setUpdateAction(UpdateActionChangeVersion{pinned});
            else
                linked->setUpdateAction(UpdateActionLatestRecommendedCompatible{uid, component.getName(), component.getVersion()});
            anotherPass = true;
        }
    }
    return anotherPass;
}

// Merges the requirements, removes dependencies nobody needs, then sorts the rest into met,
// missing and changeable. It ends in one of two ways: it emits the task's result, after
// finalizeComponents, or it alters the list and starts another loading pass.
void ComponentUpdateTask::resolveDependencies(bool checkOnly)
{
    qCDebug(instanceProfileResolveC) << "Resolving dependencies";
    PackProfile* list = d->profile;
    RequireExSet merged;
    // Volatile dependency-only components the list would not let go: kept, so the gathering ends.
    QSet<QString> kept;

    while (true) {
        // Rebuilt from nothing in each round: a removal takes that component's requirements away
        // and shifts the rows stored as indexOfFirstDependee.
        merged.clear();
        bool succeeded = true;
        for (qsizetype i = 0; i < list->rowCount(); ++i) {
            const ComponentPtr component = list->getComponent(i);
            if (!component->hasValidUid())
                continue;
            for (const Meta::Require& requirement : component->m_cachedRequires) {
                // A requirement on a uid that cannot name a component is never added; it shows as missing.
                if (!OneSixVersionFormat::isValidUid(requirement.uid))
                    continue;
                const RequireEx added{requirement.uid, requirement.equals, requirement.suggests, i};
                const auto existing = merged.find(requirement.uid);
                if (existing == merged.end()) {
                    merged.insert(added.uid, added);
                    continue;
                }
                RequireEx& entry = *existing;
                // Two different exact versions, such as "1.0" and "2.0", cannot both be met. The
                // walk goes on regardless, so that further conflicts are logged too.
                if (!added.equals.isEmpty() && !entry.equals.isEmpty() && entry.equals != added.equals) {
                    qCCritical(instanceProfileResolveC).noquote()
                        << "Conflicting requirements:" << added.uid << "versions:" << entry.equals + QLatin1Char(';') + added.equals;
                    succeeded = false;
                    continue;
                }
                // An exact version fills in for an empty one; two non-empty ones are equal at this
                // point. Of two suggestions the higher wins, compared as Version objects rather
                // than as text.
                if (!added.equals.isEmpty())
                    entry.equals = added.equals;
                if (!added.suggests.isEmpty() && (entry.suggests.isEmpty() || !(::Version(added.suggests) < ::Version(entry.suggests))))
                    entry.suggests = added.suggests;
                // Rows are walked upwards, so the first dependee stays in place: rows 2 and 5 give
                // 2.
                entry.indexOfFirstDependee = std::min(entry.indexOfFirstDependee, added.indexOfFirstDependee);
            }
        }
        if (!succeeded) {
            finalizeComponents();
            emitFailed(tr("Conflicting requirements detected during dependency checking!"));
            return;
        }

        // Runs in check-only mode as well, so even a check can take components off the list.
        QStringList obsolete;
        for (qsizetype i = 0; i < list->rowCount(); ++i) {
            const ComponentPtr component = list->getComponent(i);
            const QString uid = component->getID();
            // All four conditions are needed: a component that was not added purely as a
            // dependency, or that is not volatile, stays in the list even if nothing requires it.
            if (component->m_dependencyOnly && component->m_cachedVolatile && !merged.contains(uid) && !kept.contains(uid))
                obsolete.append(uid);
        }
        if (obsolete.isEmpty())
            break;
        qCDebug(instanceProfileResolveC) << "Removing obsolete components...";
        // Removal works in rounds. If A requires B and A goes now, B loses its requirement and can
        // go in the next round.
        for (const QString& uid : std::as_const(obsolete)) {
            qCDebug(instanceProfileResolveC).noquote() << "Removing" << uid;
            if (!list->remove(uid)) {
                qCWarning(instanceProfileResolveC).noquote()
                    << logPrefix() << "Obsolete component" << uid << "could not be removed; it is kept";
                // Without this the next round would find the same component again and the loop
                // would not end.
                kept.insert(uid);
            }
        }
    }

    QList<RequireEx> toAdd;
    QList<RequireEx> toChange;
    bool ok = true;
    for (const RequireEx& requirement : std::as_const(merged)) {
        const ComponentPtr present = list->getComponent(requirement.uid);
        const QString text = requirement.equals.isEmpty() ? QStringLiteral("Req: %1").arg(requirement.uid)
                                                          : QStringLiteral("Req: %1 == %2").arg(requirement.uid, requirement.equals);
        if (!present) {
            qCDebug(instanceProfileResolveC).noquote() << text << "Is missing and should be added at" << requirement.indexOfFirstDependee;
            toAdd.append(requirement);
        } else if (requirement.equals.isEmpty() || present->getVersion() == requirement.equals) {
            // With no exact version demanded, whatever version is present will do; a differing
            // suggestion shows up later as a warning.
            qCDebug(instanceProfileResolveC).noquote() << text << "Is met.";
        } else if (present->isCustom() || !present->m_dependencyOnly) {
            qCDebug(instanceProfileResolveC).noquote() << text << "already has different version that cannot be changed.";
            // A custom component, or one that is not dependency-only, keeps its version. The walk
            // continues so the log covers the remaining requirements, but nothing is added or
            // changed afterwards.
            ok = false;
        } else {
            qCDebug(instanceProfileResolveC).noquote() << text << "already has different version that can be changed.";
            toChange.append(requirement);
        }
    }
    if (!ok) {
        finalizeComponents();
        emitFailed(tr("Instance has conflicting dependencies."));
        return;
    }
    // A check never adds components or changes versions to meet requirements: what the resolver
    // would have to do counts as a failure.
    if (checkOnly) {
        finalizeComponents();
        if (!toAdd.isEmpty() || !toChange.isEmpty())
            emitFailed(tr("Instance has unresolved dependencies while loading/checking for launch."));
        else
            emitSucceeded();
        return;
    }

    if (toAdd.isEmpty() && toChange.isEmpty()) {
        finalizeComponents();
        emitSucceeded();
        return;
    }
    // Versions that keep pinning each other, or requirements that never run out, would load without end.
    if (++d->resolutionPasses > maxResolutionPasses) {
        // The counter rises before the comparison, so maxResolutionPasses rounds may alter the
        // list, and the next one that would do so fails here before adding or changing a
        // component.
        QStringList uids;
        for (const RequireEx& requirement : std::as_const(toAdd) + toChange)
            uids.append(requirement.uid);
        finalizeComponents();
        emitFailed(tr("The components' requirements could not be resolved: after %1 rounds they still add or change components "
                      "(%2). They may require each other in a cycle or without end.")
                       .arg(maxResolutionPasses)
                       .arg(uids.join(QStringLiteral(", "))));
        return;
    }

    // The rows were computed before the first insertion. An insertion can only push later
    // dependees further down, so a new component still ends up ahead of the first one that
    // requires it.
    for (const RequireEx& requirement : std::as_const(toAdd)) {
        auto component = makeShared<Component>(list, requirement.uid);
        // The exact version comes first, then the suggestion, then a fixed default for the LWJGL
        // uids; the two mappings uids take the version of net.minecraft.
        QString version = requirement.equals;
        if (!version.isEmpty()) {
            qCDebug(instanceProfileResolveC).noquote()
                << "Adding" << requirement.uid << "version" << version << "at position" << requirement.indexOfFirstDependee;
        } else {
            qCDebug(instanceProfileResolveC).noquote() << "Adding" << requirement.uid << "at position" << requirement.indexOfFirstDependee;
            if (!requirement.suggests.isEmpty())
                version = requirement.suggests;
            else if (requirement.uid == QLatin1String("org.lwjgl"))
                version = QStringLiteral("2.9.1");
            else if (requirement.uid == QLatin1String("org.lwjgl3"))
                version = QStringLiteral("3.1.2");
            else if (requirement.uid == QLatin1String("net.fabricmc.intermediary") ||
                     requirement.uid == QLatin1String("org.quiltmc.hashed"))
                version = list->getComponentVersion(QStringLiteral("net.minecraft"));
        }
        component->m_version = version;
        // The mark lets later rounds change this component's version and, if it is volatile,
        // remove it once nothing requires it.
        component->m_dependencyOnly = true;
        list->insertComponent(requirement.indexOfFirstDependee, component);
    }
    for (const RequireEx& requirement : std::as_const(toChange)) {
        qCDebug(instanceProfileResolveC).noquote() << "Setting version of" << requirement.uid << "to" << requirement.equals;
        // Looked up by uid, as the insertions above have shifted rows. Only dependency-only
        // components without a custom file get here.
        list->getComponent(requirement.uid)->setVersion(requirement.equals);
    }
    // New and changed components may bring requirements of their own, so they go through loading
    // and resolving again.
    loadComponents();
}
