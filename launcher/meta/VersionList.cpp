/*
 * Presents one component's versions as model rows and keeps each version object stable while
 * documents are merged in. m_versions holds the row order, m_rows maps an object to its row, and
 * m_lookup maps an id to its object. The lookup may know versions that have no row, for instance
 * after setVersions() cleared them. Anything that reorders or removes rows must bring m_rows up to
 * date. Version signals pass through wire() to rowChanged(), which finds the row by object.
 */
#include "meta/VersionList.h"

#include <QEventLoop>

#include <algorithm>

#include "meta/Index.h"
#include "tasks/SequentialTask.h"

namespace Meta {

VersionList::VersionList(const QString& uid, QObject* parent)
    : BaseVersionList(parent),
      m_uid(uid),
      m_providedRoles({VersionPointerRole, VersionRole, VersionIdRole, ParentGameVersionRole, TypeRole, UidRole, TimeRole, RequiresRole,
                       SortRole, RecommendedRole, LatestRole, MetaVersionRole})
{
    setObjectName(QStringLiteral("Version list: ") + uid);
}

void VersionList::setIndex(Index* index)
{
    m_index = index;
}

Task::Ptr VersionList::getLoadTask(bool forceReload)
{
    //: This is for the task name that loads the meta index.
    auto task = makeShared<SequentialTask>(tr("Load meta for %1").arg(m_uid));
    // The index goes first because it may bring a new digest for this list, which the second task
    // then works with. A list that was never put in an index loads alone.
    if (m_index)
        task->addTask(m_index->loadTask(Net::Mode::Online, forceReload));
    task->addTask(loadTask(Net::Mode::Online, forceReload));
    return task;
}

void VersionList::waitToLoad()
{
    if (isLoaded())
        return;
    QEventLoop loop;
    Task::Ptr task = getLoadTask(false);
    connect(task.get(), &Task::finished, &loop, &QEventLoop::quit);
    task->start();
    // Skips the loop when the task ended within start(), as the quit() would be over before exec()
    // began. The method also returns after a failed load, so callers should check isLoaded().
    if (!task->isFinished())
        loop.exec();
}

bool VersionList::isLoaded() const
{
    return BaseEntity::isLoaded();
}

BaseVersion::Ptr VersionList::at(int i) const
{
    // The index is not checked beyond QList's own debug assertion, so callers stay within 0 and
    // count() - 1.
    return m_versions.at(i);
}

int VersionList::count() const
{
    return int(m_versions.size());
}

void VersionList::sortVersions()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes must follow their versions, not their row numbers. The objects behind
    // them are noted before sorting and looked up again afterwards: an index on row 2 whose
    // version moves to row 0 becomes row 0, in the same column.
    const QModelIndexList before = persistentIndexList();
    QList<const Version*> held;
    held.reserve(before.size());
    for (const QModelIndex& index : before)
        held.append(m_versions.at(index.row()).get());

    std::stable_sort(m_versions.begin(), m_versions.end(), [](const Version::Ptr& a, const Version::Ptr& b) { return *a < *b; });
    // Must run before the new indexes are built, since they read m_rows.
    reindexRows();

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); i++)
        after.append(index(m_rows.value(held.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant VersionList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Version::Ptr& version = m_versions.at(index.row());
    switch (role) {
        case VersionPointerRole:
            // Wrapped as the base pointer type, because a QVariant is read back by the exact type
            // stored. MetaVersionRole gives the same object as Version::Ptr.
            return QVariant::fromValue<BaseVersion::Ptr>(version);
        case VersionRole:
        case VersionIdRole:
            return version->version();
        case ParentGameVersionRole: {
            // The set compares by uid alone, so a Require with empty versions finds the entry
            // whatever version it names.
            const auto game = version->requiredSet().find(Require{QStringLiteral("net.minecraft"), {}, {}});
            if (game == version->requiredSet().end())
                return {};
            return game->equals;
        }
        case RecommendedRole:
            // Either source is enough: the flag from the metadata or an id added from outside.
            return version->isRecommended() || m_externalRecommends.contains(version->version());
        case TypeRole:
            return version->type();
        case JavaMajorRole:
            return javaMajorText(version->version());
        case SortRole:
            return version->rawTime();
        case UidRole:
            return version->uid();
        case TimeRole:
            return version->time();
        case RequiresRole:
            return QVariant::fromValue(version->requiredSet());
        case MetaVersionRole:
            return QVariant::fromValue(version);
        default:
            return {};
    }
}

QHash<int, QByteArray> VersionList::roleNames() const
{
    QHash<int, QByteArray> roles = BaseVersionList::roleNames();
    // Adds names for the roles that QML or other by-name users need beyond the base list's own.
    roles.insert(UidRole, "uid");
    roles.insert(TimeRole, "time");
    roles.insert(SortRole, "sort");
    roles.insert(RequiresRole, "requires");
    return roles;
}

std::expected<void, QString> VersionList::parse(const QJsonObject& json)
{
    return parseVersionList(json, this);
}

void VersionList::setName(const QString& name)
{
    m_name = name;
    emit nameChanged(name);
}

Version::Ptr VersionList::getVersion(const QString& version)
{
    // A known version may lack a row, so the two cases are handled apart: an unknown id gets a new
    // object, and any object without a row gets one at the end, regardless of sort order.
    Version::Ptr known = m_lookup.value(version);
    if (!known) {
        known = std::make_shared<Version>(m_uid, version);
        enter(known);
    }
    if (!isRow(known))
        appendRows({known});
    return known;
}

bool VersionList::hasVersion(const QString& version) const
{
    const Version::Ptr known = m_lookup.value(version);
    return known && isRow(known);
}

// Replaces all rows. Unlike merge(), it also replaces the object registered under each given id,
// so holders of an earlier object no longer get updates through this list. Ids not given stay in
// the lookup without a row.
void VersionList::setVersions(const QList<Version::Ptr>& versions)
{
    if (!m_versions.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, count() - 1);
        m_versions.clear();
        m_rows.clear();
        endRemoveRows();
    }

    // Works on a copy, newest first; versions of equal time keep the order they were given in.
    QList<Version::Ptr> sorted = versions;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Version::Ptr& a, const Version::Ptr& b) { return a->rawTime() > b->rawTime(); });
    // One object per id: a repeated id is merged into the object that holds its row.
    QList<Version::Ptr> rows;
    QHash<QString, Version::Ptr> seen;
    for (const Version::Ptr& version : std::as_const(sorted)) {
        if (const Version::Ptr first = seen.value(version->version())) {
            first->mergeFromList(version);
            continue;
        }
        seen.insert(version->version(), version);
        // Wiring happens before the rows exist. Signals from merging a repeated id are therefore
        // ignored by rowChanged(), and the insertion below shows the final values.
        enter(version);
        rows.append(version);
    }

    const auto release =
        std::find_if(rows.cbegin(), rows.cend(), [](const Version::Ptr& v) { return v->type() == QLatin1String("release"); });
    // The first release in row order, or null when there is none; other types are not considered.
    m_recommended = release == rows.cend() ? nullptr : *release;
    if (!rows.isEmpty())
        appendRows(rows);
}

void VersionList::merge(const Ptr& other)
{
    // Name and digest are taken over even when the other list has no versions.
    mergeFromIndex(other);
    if (other->m_versions.isEmpty())
        qWarning() << "Empty list loaded ...";

    QList<Version::Ptr> added;
    // Guards against one object being queued twice, since it counts as a row only after
    // appendRows() below.
    QSet<const Version*> adding;
    for (const Version::Ptr& incoming : std::as_const(other->m_versions)) {
        Version::Ptr current = m_lookup.value(incoming->version());
        if (!current) {
            // An unknown id takes over the incoming object itself; a known id keeps its object, so
            // pointers held elsewhere stay current.
            current = incoming;
            enter(current);
        } else {
            // Version has no signal for the recommended flag, so the change is detected here by
            // comparing before and after.
            const bool wasRecommended = current->isRecommended();
            current->mergeFromList(incoming);
            if (isRow(current) && wasRecommended != current->isRecommended())
                rowChanged(current.get(), {RecommendedRole});
        }
        if (!isRow(current) && !adding.contains(current.get())) {
            adding.insert(current.get());
            added.append(current);
        }
        // Updated one version at a time. A recommended release at 100 survives a snapshot at 200
        // but gives way to a release at 200.
        m_recommended = getBetterVersion(m_recommended, current);
    }
    if (!added.isEmpty())
        appendRows(added);
}

void VersionList::mergeFromIndex(const Ptr& other)
{
    if (other->m_name != m_name)
        setName(other->m_name);
    // An empty digest means the other side knows none, and the present one is kept.
    if (!other->expectedSha256().isEmpty())
        setSha256(other->expectedSha256());
}

Version::Ptr VersionList::getLatest(bool releasesOnly) const
{
    Version::Ptr latest;
    for (const Version::Ptr& version : m_versions) {
        if (releasesOnly && version->type() != QLatin1String("release"))
            continue;
        // With >= the later row wins among equal times. Null comes back when no version qualifies.
        if (!latest || version->rawTime() >= latest->rawTime())
            latest = version;
    }
    return latest;
}

bool VersionList::requiresExactly(const Version::Ptr& version, const QString& uid, const QString& equals) const
{
    const auto requirement = version->requiredSet().find(Require{uid, {}, {}});
    // Plain text equality: a requirement of "1.20" does not match "1.20.1", and a version without
    // that uid never matches.
    return requirement != version->requiredSet().end() && requirement->equals == equals;
}

Version::Ptr VersionList::getLatestForParent(const QString& uid, const QString& version) const
{
    Version::Ptr best;
    for (const Version::Ptr& candidate : m_versions) {
        if (requiresExactly(candidate, uid, version))
            best = getBetterVersion(best, candidate);
    }
    return best;
}

Version::Ptr VersionList::getRecommendedForParent(const QString& uid, const QString& version) const
{
    for (const Version::Ptr& candidate : m_versions) {
        // Takes the first match in row order and looks only at the metadata flag; externally added
        // ids play no part.
        if (candidate->isRecommended() && requiresExactly(candidate, uid, version))
            return candidate;
    }
    return nullptr;
}

void VersionList::addExternalRecommends(const QList<QString>& versions)
{
    // Ids add up over calls, and one without a row has no effect until such a version appears.
    m_externalRecommends.append(versions);
    allRowsChanged({RecommendedRole});
}

void VersionList::clearExternalRecommends()
{
    m_externalRecommends.clear();
    allRowsChanged({RecommendedRole});
}

void VersionList::wire(const Version::Ptr& version)
{
    // Captures a raw pointer on purpose: a shared one inside the version's own connection would
    // keep the version alive.
    Version* raw = version.get();
    // Drops earlier connections first, so entering a version twice does not report each change
    // twice.
    raw->disconnect(this);
    // The parent game version is derived from the requirements, so both roles change together.
    connect(raw, &Version::requiresChanged, this, [this, raw] { rowChanged(raw, {RequiresRole, ParentGameVersionRole}); });
    connect(raw, &Version::timeChanged, this, [this, raw] { rowChanged(raw, {TimeRole, SortRole}); });
    connect(raw, &Version::typeChanged, this, [this, raw] { rowChanged(raw, {TypeRole}); });
}

void VersionList::enter(const Version::Ptr& version)
{
    Version::Ptr& slot = m_lookup[version->version()];
    // A displaced object may live on with other holders, so its signals to this list are cut.
    if (slot && slot != version)
        slot->disconnect(this);
    slot = version;
    wire(version);
}

void VersionList::appendRows(const QList<Version::Ptr>& versions)
{
    const int first = count();
    // The list must not be empty, or the last row would come before the first; callers check this.
    // With 5 rows and 2 new versions, rows 5 and 6 are announced.
    beginInsertRows(QModelIndex(), first, first + int(versions.size()) - 1);
    for (const Version::Ptr& version : versions) {
        // count() is read before the append, so it is exactly the row this version is about to
        // take.
        m_rows.insert(version.get(), count());
        m_versions.append(version);
    }
    endInsertRows();
}

void VersionList::rowChanged(const Version* version, const QList<int>& roles)
{
    const auto row = m_rows.constFind(version);
    // Versions known only to the lookup have no row, and their changes concern no view.
    if (row == m_rows.cend())
        return;
    const QModelIndex changed = index(*row);
    emit dataChanged(changed, changed, roles);
}

void VersionList::allRowsChanged(const QList<int>& roles)
{
    // Without rows, index(0) and index(-1) would be invalid, and there is nothing to announce.
    if (m_versions.isEmpty())
        return;
    emit dataChanged(index(0), index(count() - 1), roles);
}

void VersionList::reindexRows()
{
    // Cleared first so that no entry remains for an object that is no longer a row.
    m_rows.clear();
    m_rows.reserve(m_versions.size());
    for (int row = 0; row < count(); row++)
        m_rows.insert(m_versions.at(row).get(), row);
}

}  // namespace Meta
