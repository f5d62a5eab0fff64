/*
 * Turns a version list, which offers its data as roles, into a table with a column for each known
 * role the list provides. Data runs from the list through an inner filter model, which searches,
 * filters and sorts, to this proxy, which maps rows one to one and picks the role by column. The
 * base class has the filter model as its source for good; setSourceModel() puts the list behind
 * it. Search and filters are stored here and read back by the filter model, so their setters end
 * in invalidateFilter().
 */
#include "ui/framework/VersionProxyModel.h"

#include "meta/BaseVersionList.h"
#include "meta/VersionList.h"
#include "ui/framework/VersionFilterModel.h"

#include <QDateTime>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// The columns in their order, each with the role that makes the list able to fill it and its header.
struct ColumnInfo {
    VersionProxyModel::Column column;
    int role;
    const char* header;
    const char* toolTip;
};
// The macros only mark the texts for translation; headerData() looks them up with tr(), so their
// context must stay the name of the class. The order here is the order of the columns on screen.
const ColumnInfo columnInfos[] = {
    {VersionProxyModel::VersionColumn, BaseVersionList::VersionRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Version"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "The name of the version.")},
    {VersionProxyModel::ArchitectureColumn, BaseVersionList::ArchitectureRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Architecture"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "CPU Architecture")},
    {VersionProxyModel::PathColumn, BaseVersionList::PathRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Path"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "Filesystem path to this version")},
    {VersionProxyModel::JavaNameColumn, BaseVersionList::JavaNameRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Java Name"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "The alternative name of the Java version")},
    {VersionProxyModel::JavaMajorColumn, BaseVersionList::JavaMajorRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Major Version"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "The Java major version")},
    {VersionProxyModel::ReleasedColumn, Meta::VersionList::TimeRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Released"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "Release date of this version")},
    {VersionProxyModel::BranchColumn, BaseVersionList::BranchRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Branch"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "The version's branch")},
    {VersionProxyModel::TypeColumn, BaseVersionList::TypeRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Type"),
     QT_TRANSLATE_NOOP("VersionProxyModel", "The version's type")},
};

const ColumnInfo& infoOf(VersionProxyModel::Column column)
{
    for (const ColumnInfo& entry : columnInfos) {
        if (entry.column == column)
            return entry;
    }
    return columnInfos[0];
}

// Rows without a mark get a transparent icon of the marks' size, so every version text lines up.
QPixmap placeholder()
{
    QPixmap pixmap;
    // The cache serves the whole application and may drop entries, so a miss builds the pixmap
    // again.
    if (QPixmapCache::find(QStringLiteral("placeholder"), &pixmap))
        return pixmap;
    pixmap = QPixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPixmapCache::insert(QStringLiteral("placeholder"), pixmap);
    return pixmap;
}

}  // namespace

VersionProxyModel::VersionProxyModel(QObject* parent) : QAbstractProxyModel(parent), m_filterModel(new VersionFilterModel(this))
{
    connect(m_filterModel, &QAbstractItemModel::dataChanged, this, &VersionProxyModel::sourceDataChanged);
    connect(m_filterModel, &QAbstractItemModel::modelAboutToBeReset, this, &VersionProxyModel::sourceAboutToBeReset);
    connect(m_filterModel, &QAbstractItemModel::modelReset, this, &VersionProxyModel::sourceReset);
    connect(m_filterModel, &QAbstractItemModel::rowsAboutToBeInserted, this, &VersionProxyModel::sourceRowsAboutToBeInserted);
    connect(m_filterModel, &QAbstractItemModel::rowsInserted, this, &VersionProxyModel::sourceRowsInserted);
    connect(m_filterModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &VersionProxyModel::sourceRowsAboutToBeRemoved);
    connect(m_filterModel, &QAbstractItemModel::rowsRemoved, this, &VersionProxyModel::sourceRowsRemoved);
    // The qualified call is needed: the override of this class would hand the model to
    // m_filterModel instead of making it the source of this proxy.
    QAbstractProxyModel::setSourceModel(m_filterModel);
}

QModelIndex VersionProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    // Indexes outside the table come back invalid, which getRecommended() relies on for an empty
    // list.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex VersionProxyModel::parent(const QModelIndex&) const
{
    return {};
}

int VersionProxyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_filterModel->rowCount();
}

int VersionProxyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QModelIndex VersionProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    // All cells of a row share the source's column 0, since the columns here differ only in the
    // role they read.
    return m_filterModel->index(proxyIndex.row(), 0);
}

QModelIndex VersionProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // The way back cannot tell the columns apart: a cell in column 3 mapped to the source and back
    // ends in column 0 of its row.
    return index(sourceIndex.row(), 0);
}

QVariant VersionProxyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Column column = m_columns.at(index.column());
    const QModelIndex source = mapToSource(index);
    switch (role) {
        case Qt::DisplayRole:
            return displayData(column, source);
        case Qt::DecorationRole:
            // Marks appear only beside the version, and only for lists that provide the
            // recommended role; without it the latest mark is not shown either.
            return column == VersionColumn && m_hasRecommended ? decorationData(source) : QVariant();
        case Qt::ToolTipRole:
            return toolTipData(column, source);
        default:
            // Other roles reach the list only if it declared them, so callers can read its raw
            // values through any column.
            return m_providedRoles.contains(role) ? source.data(role) : QVariant();
    }
}

QVariant VersionProxyModel::displayData(Column column, const QModelIndex& source) const
{
    const QVariant value = source.data(infoOf(column).role);
    // The time of day is cut off, leaving the date.
    if (column == ReleasedColumn)
        return value.toDateTime().date();
    // Only the displayed text changes: with "1.20" as the current version its row shows "1.20
    // (installed)", while VersionRole still gives "1.20".
    if (column == VersionColumn && value.toString() == m_currentVersion)
        return tr("%1 (installed)").arg(value.toString());
    return value;
}

QVariant VersionProxyModel::decorationData(const QModelIndex& source) const
{
    // Recommended is tested first, so a version that is both gets the star.
    if (source.data(BaseVersionList::RecommendedRole).toBool())
        return QIcon::fromTheme(QStringLiteral("star"));
    if (m_hasLatest && source.data(BaseVersionList::LatestRole).toBool())
        return QIcon::fromTheme(QStringLiteral("bug"));
    return placeholder();
}

QVariant VersionProxyModel::toolTipData(Column column, const QModelIndex& source) const
{
    if (column == VersionColumn && m_hasRecommended) {
        if (source.data(BaseVersionList::RecommendedRole).toBool())
            return tr("Recommended");
        if (m_hasLatest && source.data(BaseVersionList::LatestRole).toBool())
            return tr("Latest");
    }
    // Rows without a mark, and all the other columns, show the version's id.
    return source.data(BaseVersionList::VersionIdRole);
}

QVariant VersionProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const ColumnInfo& info = infoOf(m_columns.at(section));
    if (role == Qt::DisplayRole)
        return tr(info.header);
    if (role == Qt::ToolTipRole)
        return tr(info.toolTip);
    return {};
}

void VersionProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // Any other kind of model, or null, gives a null list: no roles, no columns and no rows.
    auto* list = qobject_cast<BaseVersionList*>(model);
    m_columns.clear();
    m_providedRoles = list ? list->providesRoles() : QList<int>();
    // Walking the table rather than the provided roles fixes the order: a list with TypeRole and
    // VersionRole gets Version at 0 and Type at 1.
    for (const ColumnInfo& entry : columnInfos) {
        if (m_providedRoles.contains(entry.role))
            m_columns.append(entry.column);
    }
    m_hasRecommended = m_providedRoles.contains(BaseVersionList::RecommendedRole);
    m_hasLatest = m_providedRoles.contains(BaseVersionList::LatestRole);
    // This comes last because it resets the filter model, and the views answer the forwarded reset
    // by reading the columns and roles set above.
    m_filterModel->setSourceModel(list);
}

void VersionProxyModel::setFilter(int role, Filters::Filter filter)
{
    m_filters.insert(role, std::move(filter));
    // The filter model cannot notice a change in m_filters by itself; this makes it test the rows
    // again.
    m_filterModel->invalidateFilter();
}

void VersionProxyModel::clearFilters()
{
    // The search goes along with the filters, and one rerun covers both.
    m_filters.clear();
    m_search.clear();
    m_filterModel->invalidateFilter();
}

void VersionProxyModel::setSearch(const QString& search)
{
    m_search = search;
    m_filterModel->invalidateFilter();
}

void VersionProxyModel::setCurrentVersion(const QString& version)
{
    m_currentVersion = version;
}

// Scans the rows that passed the filters, in their sorted order, and gives the last match or -1:
// matches in rows 1 and 4 give 4. The predicate gets source indexes and so sees the list's raw
// values, not the display text.
int VersionProxyModel::lastRowWhere(const std::function<bool(const QModelIndex&)>& predicate) const
{
    int found = -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (predicate(mapToSource(index(row, 0))))
            found = row;
    }
    return found;
}

QModelIndex VersionProxyModel::getRecommended() const
{
    // A list that marks no versions as recommended offers its first row, the top of the descending
    // sort.
    if (!m_providedRoles.contains(BaseVersionList::RecommendedRole))
        return index(0, 0);
    const int row = lastRowWhere([](const QModelIndex& source) { return source.data(BaseVersionList::RecommendedRole).toBool(); });
    // With no recommended row among those shown, -1 becomes 0 and the first row is taken. An empty
    // list has no row 0, so the index is then invalid.
    return index(std::max(row, 0), 0);
}

QModelIndex VersionProxyModel::getVersion(const QString& version) const
{
    const int row =
        lastRowWhere([&version](const QModelIndex& source) { return source.data(BaseVersionList::VersionRole).toString() == version; });
    // The match is exact and case-sensitive, unlike the search. A version that is missing or
    // filtered out gives an invalid index, not the first row.
    return row < 0 ? QModelIndex() : index(row, 0);
}

QString VersionProxyModel::search() const
{
    return m_search;
}

const VersionProxyModel::FilterMap& VersionProxyModel::filters() const
{
    return m_filters;
}

void VersionProxyModel::sourceDataChanged(const QModelIndex& sourceTopLeft, const QModelIndex& sourceBottomRight)
{
    // Without columns the last column would be -1 and the lower corner an invalid index.
    if (sourceTopLeft.parent() != sourceBottomRight.parent() || m_columns.isEmpty())
        return;
    // A change in the one source column can touch any cell of the row, so whole rows are
    // announced: rows 2 to 3 of four columns become (2, 0) to (3, 3).
    emit dataChanged(index(sourceTopLeft.row(), 0), index(sourceBottomRight.row(), columnCount() - 1));
}

void VersionProxyModel::sourceAboutToBeReset()
{
    // This and sourceReset() must stay paired, as must the insert and remove handlers below,
    // because Qt's models expect an end for each begin.
    beginResetModel();
}

void VersionProxyModel::sourceReset()
{
    endResetModel();
}

void VersionProxyModel::sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    // Row numbers pass unchanged because the rows map one to one. The parent is invalid for a flat
    // list and so means the root here too.
    beginInsertRows(parent, first, last);
}

void VersionProxyModel::sourceRowsInserted(const QModelIndex&, int, int)
{
    // rowCount() asks the filter model directly, so the end may be announced only now that the
    // rows are in there.
    endInsertRows();
}

void VersionProxyModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    // Sent while the filter model still has the rows, so views can read them and update their
    // selection before they go.
    beginRemoveRows(parent, first, last);
}

void VersionProxyModel::sourceRowsRemoved(const QModelIndex&, int, int)
{
    endRemoveRows();
}
