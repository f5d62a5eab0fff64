/*
 * Passes the source list's data through unchanged except for the name column's decoration, which
 * is put together here from the row's icon path and link flag.
 */
#include "ui/instancepages/WorldListProxyModel.h"

#include "resources/DecorationIcon.h"
#include "worlds/WorldList.h"

#include <QIcon>

WorldListProxyModel::WorldListProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(WorldList::SortValueRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

QVariant WorldListProxyModel::data(const QModelIndex& index, int role) const
{
    if (index.column() != WorldList::ColumnName || role != Qt::DecorationRole)
        return QSortFilterProxyModel::data(index, role);
    const QString iconPath = QSortFilterProxyModel::data(index, WorldList::IconPathRole).toString();
    // Readers of this role get a list of icons rather than a single QIcon. The world's icon comes
    // first; an empty path falls back to a themed one.
    QList<DecorationIcon> icons{{iconPath.isEmpty() ? QIcon::fromTheme(QStringLiteral("unknown_server")) : QIcon(iconPath), QSize(64, 64)}};
    if (QSortFilterProxyModel::data(index, WorldList::SymLinkedRole).toBool())
        icons.append({QIcon::fromTheme(QStringLiteral("status-linked")), QSize(16, 16)});
    return QVariant::fromValue(icons);
}
