/*
 * Keeps the probed Java installations as a list model and runs one load at a time. load starts a
 * JavaListLoadTask, which hands its installations back through updateListData; that call replaces
 * the entries, sorts them and marks the load as ended. The status decides whether a new load may
 * start and whether the running task is given out.
 */
#include "java/JavaInstallList.h"

#include "java/JavaInstall.h"

#include <algorithm>

JavaInstallList::JavaInstallList(QObject* parent, bool onlyManagedVersions) : BaseVersionList(parent), m_onlyManaged(onlyManagedVersions) {}

Task::Ptr JavaInstallList::getLoadTask(bool)
{
    load();
    return getCurrentTask();
}

void JavaInstallList::load()
{
    if (m_status == Status::Loading)
        return;
    // Set before the start, so that a load which ends inside start is not marked as running
    // afterwards.
    m_status = Status::Loading;
    m_loadTask = makeShared<JavaListLoadTask>(this, m_onlyManaged);
    m_loadTask->start();
}

Task::Ptr JavaInstallList::getCurrentTask() const
{
    return m_status == Status::Loading ? m_loadTask : nullptr;
}

BaseVersionList::RoleList JavaInstallList::providesRoles() const
{
    return {VersionPointerRole, VersionIdRole, VersionRole, RecommendedRole, PathRole, ArchitectureRole};
}

QVariant JavaInstallList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    // Entries are held as BaseVersion; one that is not an installation yields no data for any
    // role.
    const auto install = std::dynamic_pointer_cast<JavaInstall>(m_versions.at(index.row()));
    if (!install)
        return {};
    switch (role) {
        case VersionPointerRole:
            return QVariant::fromValue(m_versions.at(index.row()));
        case VersionRole:
            return install->version.toString();
        case VersionIdRole:
            return install->descriptor();
        case RecommendedRole:
            return false;
        case PathRole:
            return install->path;
        case JavaMajorRole:
            return QString::number(install->version.major());
        case ArchitectureRole:
            return install->architecture;
        case SortRole:
            // Row 0 gives 0 and row 3 gives -3, so sorting by this role in descending order keeps
            // the list's own order.
            return -index.row();
        default:
            return {};
    }
}

void JavaInstallList::sortVersions()
{
    beginResetModel();
    sortEntries();
    endResetModel();
}

void JavaInstallList::updateListData(QList<BaseVersion::Ptr> versions)
{
    // Replacing and sorting share one reset, so views do not get to read the unsorted entries.
    beginResetModel();
    m_versions = std::move(versions);
    sortEntries();
    endResetModel();
    m_status = Status::Loaded;
    m_loadTask.reset();
}

// Two installations that differ only in the letter case of a text are each greater than the other;
// they count as equal here, so that the order stays a strict one.
void JavaInstallList::sortEntries()
{
    // sortJavas asks whether right is greater, which makes the order ascending. Entries that count
    // as equal keep the order in which the load delivered them.
    std::stable_sort(m_versions.begin(), m_versions.end(), [](const BaseVersion::Ptr& left, const BaseVersion::Ptr& right) {
        return sortJavas(left, right) && !sortJavas(right, left);
    });
}
