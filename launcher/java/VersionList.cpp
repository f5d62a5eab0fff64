/*
 * Offers the runtimes of a metadata version as a list model, filtered for this platform and
 * sorted. Filling always goes through sortVersions, called at construction for a version loaded
 * already and again at the end of a load. The row of an entry is its place in the sorted list,
 * which data relies on.
 */
#include "java/VersionList.h"

#include "meta/VersionList.h"
#include "utils/SysInfo.h"

#include <QDebug>

#include <algorithm>

namespace Java {

VersionList::VersionList(Meta::Version::Ptr version, QObject* parent) : BaseVersionList(parent), m_version(std::move(version))
{
    // Without this, a version loaded earlier would show an empty list until somebody asked for a
    // load.
    if (m_version && m_version->isLoaded())
        sortVersions();
}

Task::Ptr VersionList::getLoadTask(bool forceReload)
{
    Task::Ptr task = m_version->loadTask(Net::Mode::Online, forceReload);
    // A load still running is handed out again; it rebuilds the list once.
    connect(task.get(), &Task::finished, this, &VersionList::sortVersions, Qt::UniqueConnection);
    return task;
}

bool VersionList::isLoaded() const
{
    return m_version && m_version->isLoaded();
}

BaseVersionList::RoleList VersionList::providesRoles() const
{
    return {VersionPointerRole, VersionIdRole, VersionRole, RecommendedRole, JavaNameRole, TypeRole, Meta::VersionList::TimeRole};
}

void VersionList::sortVersions()
{
    // A load that failed before there was any data ends here too and leaves the list as it was.
    if (!m_version || !m_version->data())
        return;
    const QString platform = SysInfo::getSupportedJavaArchitecture();
    beginResetModel();
    m_vlist.clear();
    const QList<MetadataPtr>& runtimes = m_version->data()->runtimes;
    if (!platform.isEmpty() && !runtimes.isEmpty()) {
        // The platform must match exactly; runtimes for other systems or architectures are left
        // out.
        std::copy_if(runtimes.cbegin(), runtimes.cend(), std::back_inserter(m_vlist),
                     [&platform](const MetadataPtr& runtime) { return runtime->runtimeOS() == platform; });
        // The operands are swapped to sort in descending order: 21 comes before 17. Being stable,
        // the sort keeps equal runtimes in the order of the metadata.
        std::stable_sort(m_vlist.begin(), m_vlist.end(), [](const MetadataPtr& left, const MetadataPtr& right) { return *right < *left; });
    } else {
        // The list was cleared above, so it stays empty; the reset must still be completed for the
        // views.
        qWarning() << "No Java versions found for your operating system:" << SysInfo::currentSystem() << SysInfo::useQTForArch();
    }
    endResetModel();
}

QVariant VersionList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= count())
        return {};
    const MetadataPtr& runtime = m_vlist.at(index.row());
    switch (role) {
        case VersionPointerRole:
            // Wrapped as the base type, since that is the type the role's readers have to ask the
            // variant for.
            return QVariant::fromValue(BaseVersion::Ptr(runtime));
        case VersionRole:
        case VersionIdRole:
        case JavaMajorRole:
            return runtime->descriptor();
        case RecommendedRole:
            return false;
        case TypeRole:
            return runtime->packageType();
        case JavaNameRole:
            return runtime->name();
        case SortRole:
            // Greater runtimes get the greater value: row 0 gives 0, row 2 gives -2.
            return -index.row();
        case Meta::VersionList::TimeRole:
            return runtime->releaseTime();
        default:
            return {};
    }
}

}  // namespace Java
