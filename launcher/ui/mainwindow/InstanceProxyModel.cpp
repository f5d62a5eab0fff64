/*
 * Sorts and filters the instance list for display and turns its icon keys into icons. Rows are
 * ordered by group first and, within a group, by the key that the "InstSortMode" setting names;
 * readSortMode keeps that key in a member so that comparisons need not read the setting. The
 * search term and the version and loader filters are stored by their setters, which then have the
 * rows tested again. Names are compared through cached collation keys, since one sort compares the
 * same name many times.
 */
#include "ui/mainwindow/InstanceProxyModel.h"

#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "services/IconList.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"

#include <QIcon>

namespace {

// Valid for indexes of the source model alone, whose internal pointer is the instance; a proxy
// index carries the proxy's own data there. filterAcceptsRow and lessThan both work with source
// indexes.
const BaseInstance* instanceOf(const QModelIndex& index)
{
    return static_cast<const BaseInstance*>(index.internalPointer());
}

}  // namespace

InstanceProxyModel::InstanceProxyModel(QObject* parent) : QSortFilterProxyModel(parent), m_collator(QLocale::system())
{
    // Numeric mode puts "Pack 2" before "Pack 10".
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    const Application* app = launcherApplication();
    if (app && app->settings())
        m_sortMode = app->settings()->getSetting(QStringLiteral("InstSortMode"));
    // Without settings the sort key keeps its initial value.
    if (!m_sortMode)
        return;
    connect(m_sortMode.get(), &Setting::SettingChanged, this, &InstanceProxyModel::readSortMode);
    connect(m_sortMode.get(), &Setting::settingReset, this, &InstanceProxyModel::readSortMode);
    // The signals report later changes, so the present value is read once here.
    readSortMode();
}

void InstanceProxyModel::readSortMode()
{
    const QString mode = m_sortMode->get().toString();
    // An unknown or empty mode falls back to sorting by name.
    if (mode == QLatin1String("LastLaunch"))
        m_sortKey = SortKey::LastLaunch;
    else if (mode == QLatin1String("Playtime"))
        m_sortKey = SortKey::Playtime;
    else
        m_sortKey = SortKey::Name;
}

void InstanceProxyModel::setSearchTerm(const QString& term)
{
    if (term == m_searchTerm)
        return;
    m_searchTerm = term;
    invalidateFilter();
}

// An empty list or set means no restriction of that kind; when both are given, an instance has to
// pass both.
void InstanceProxyModel::filterBy(const QStringList& versions, const QSet<ModLoaderType>& loaders)
{
    m_versionFilter = versions;
    m_loaderFilter = loaders;
    invalidateFilter();
}

QVariant InstanceProxyModel::data(const QModelIndex& index, int role) const
{
    // For the decoration role the source delivers an icon key, which is looked up below.
    const QVariant value = QSortFilterProxyModel::data(index, role);
    if (role != Qt::DecorationRole)
        return value;
    const Application* app = launcherApplication();
    return app && app->icons() ? app->icons()->getIcon(value.toString()) : QIcon();
}

bool InstanceProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const BaseInstance* instance = instanceOf(sourceModel()->index(sourceRow, 0, sourceParent));
    if (!instance)
        return false;
    if (!m_searchTerm.isEmpty() && !instance->name().contains(m_searchTerm, Qt::CaseInsensitive))
        return false;
    if (m_versionFilter.isEmpty() && m_loaderFilter.isEmpty())
        return true;

    // An instance of another type has no pack profile and so stays visible under these filters.
    const auto* minecraft = qobject_cast<const MinecraftInstance*>(instance);
    const PackProfile* profile = minecraft ? minecraft->getPackProfile() : nullptr;
    // Components not loaded yet cannot be judged.
    if (!profile || profile->rowCount() == 0)
        return true;
    if (!m_versionFilter.isEmpty() && !m_versionFilter.contains(profile->getComponentVersion(QStringLiteral("net.minecraft"))))
        return false;
    // One loader in common is enough.
    if (!m_loaderFilter.isEmpty() && !m_loaderFilter.intersects(profile->getSupportedModLoaders()))
        return false;
    return true;
}

bool InstanceProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString leftGroup = left.data(Qt::UserRole).toString();
    const QString rightGroup = right.data(Qt::UserRole).toString();
    if (leftGroup == rightGroup)
        return subSortLessThan(left, right);
    const int order = leftGroup.localeAwareCompare(rightGroup);
    // Different group names can still compare as equal in the locale; their instances are then
    // sorted together as one group.
    if (order == 0)
        return subSortLessThan(left, right);
    return order < 0;
}

bool InstanceProxyModel::subSortLessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const BaseInstance* a = instanceOf(left);
    const BaseInstance* b = instanceOf(right);
    // The greater value sorts first, so the latest launch leads.
    if (m_sortKey == SortKey::LastLaunch)
        return a->lastLaunch() > b->lastLaunch();
    // Longest playtime first: 120 comes before 60, while two instances at 60 are ordered by name.
    if (m_sortKey == SortKey::Playtime && a->totalTimePlayed() != b->totalTimePlayed())
        return a->totalTimePlayed() > b->totalTimePlayed();
    return nameKey(a).compare(nameKey(b)) < 0;
}

// subSortLessThan holds two of these references at once, so the map must keep its elements in
// place when another is inserted, as the standard node-based maps do.
const QCollatorSortKey& InstanceProxyModel::nameKey(const BaseInstance* instance) const
{
    const QString& name = instance->name();
    const auto known = m_nameKeys.find(instance);
    // Comparing the stored name makes a renamed instance get a new key.
    if (known != m_nameKeys.end() && known->second.name == name)
        return known->second.key;
    // A key stands for its name alone, so one left by an instance that has gone is only replaced.
    return m_nameKeys.insert_or_assign(instance, NameKey{name, m_collator.sortKey(name)}).first->second.key;
}
