/*
 * Shows a folder tree with check boxes for choosing what an export takes, over a QFileSystemModel.
 * The choice lives in m_blocked, a tree of blocked paths relative to m_root; check states are
 * worked out from it on request and never stored per entry. Checking or unchecking an entry edits
 * that tree and then announces the entries whose state may have changed. Ignored files are a
 * separate matter: they are hidden from the view, while blocked ones stay listed unchecked.
 * filterFile joins both rules for callers that hold a file instead of an index.
 */
#include "ui/framework/FileIgnoreProxy.h"

#include "filesystem/FileIO.h"
#include "filesystem/Paths.h"
#include "utils/StringUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QStack>

namespace {

// These numbers hold for source and proxy alike, because the two columns filtered out lie behind
// the two that stay.
constexpr int nameColumn = 0;
constexpr int sizeColumn = 1;
constexpr int typeColumn = 2;
constexpr int dateColumn = 3;

bool naturalLess(const QFileInfo& left, const QFileInfo& right)
{
    return StringUtils::naturalCompare(left.fileName(), right.fileName(), Qt::CaseInsensitive) < 0;
}

}  // namespace

FileIgnoreProxy::FileIgnoreProxy(QString root, QObject* parent) : QSortFilterProxyModel(parent), m_root(std::move(root)) {}

QVariant FileIgnoreProxy::data(const QModelIndex& index, int role) const
{
    if (index.column() != nameColumn || role != Qt::CheckStateRole)
        return QSortFilterProxyModel::data(index, role);
    const QString path = relPathOf(index);
    if (!m_blocked.cover(path).isNull())
        return int(Qt::Unchecked);
    // A node that covers nothing only lies on the way to blocked paths below it.
    if (m_blocked.exists(path))
        return int(Qt::PartiallyChecked);
    return int(Qt::Checked);
}

bool FileIgnoreProxy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() == nameColumn && role == Qt::CheckStateRole)
        return setFilterState(index, Qt::CheckState(value.toInt()));
    return QSortFilterProxyModel::setData(index, value, role);
}

Qt::ItemFlags FileIgnoreProxy::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    if (index.column() != nameColumn)
        return flags;
    flags |= Qt::ItemIsUserCheckable;
    if (sourceModel() && sourceModel()->hasChildren(mapToSource(index)))
        flags |= Qt::ItemIsAutoTristate;
    return flags;
}

QString FileIgnoreProxy::relPath(const QString& path) const
{
    // Blocked paths, ignored paths and the entries of the view are compared in this one form,
    // relative to the root and with forward slashes.
    return QDir(m_root).relativeFilePath(path);
}

bool FileIgnoreProxy::setFilterState(QModelIndex index, Qt::CheckState state)
{
    if (!fileSystemModel())
        return false;
    const QString path = relPathOf(index);
    switch (state) {
        case Qt::Unchecked:
            // Stored afresh, so the blocked paths below it go.
            m_blocked.insert(path);
            break;
        // A request for the partial state counts as checked, since that state only results from
        // blocked paths further down.
        case Qt::PartiallyChecked:
        case Qt::Checked:
            m_blocked.removeInternal(path);
            // With its own block gone the entry can still be blocked through a folder above it,
            // which then has to be split up.
            if (const QString cover = m_blocked.cover(path); !cover.isNull())
                uncover(cover, path);
            break;
        default:
            return true;
    }
    notifyCheckStateChanged(index);
    return true;
}

void FileIgnoreProxy::uncover(const QString& cover, const QString& path)
{
    qDebug() << "Blocked by cover" << cover;
    m_blocked.removeInternal(cover);
    // Level by level down to the path, listed on disk: the file-system model may not have loaded
    // every folder, and what the cover hid beside the way down must stay out of the export.
    QString folder = cover;
    // With cover "a" and path "a/b/c" the first round blocks all in "a" except "a/b", the second
    // all in "a/b" except "a/b/c", and then folder equals path. A cover equal to the path needs no
    // round.
    while (folder != path) {
        // The number of slashes in folder is the index of its last section, so one more gives the
        // path's next level: "a" has none, and sections 0 to 1 of "a/b/c" are "a/b".
        const QString next = path.section(QLatin1Char('/'), 0, int(folder.count(QLatin1Char('/'))) + 1);
        const QDir listed(FS::PathCombine(m_root, folder));
        const auto entries = listed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& name : entries) {
            const QString entry = folder + QLatin1Char('/') + name;
            if (entry != next)
                m_blocked.insert(entry);
        }
        folder = next;
    }
}

void FileIgnoreProxy::notifyCheckStateChanged(const QModelIndex& index)
{
    const QList<int> roles{Qt::CheckStateRole};
    // Folders above may turn partial or lose that state. Entries beside the way down need no
    // signal after uncover: they were unchecked through the cover and are now blocked themselves.
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        emit dataChanged(at, at, roles);
    QStack<QModelIndex> folders;
    folders.push(index);
    while (!folders.isEmpty()) {
        const QModelIndex folder = folders.pop();
        // Everything below inherits a block, so its state may have changed as well; only rows the
        // model has loaded so far are visited.
        for (int row = 0; row < rowCount(folder); row++) {
            const QModelIndex child = this->index(row, nameColumn, folder);
            emit dataChanged(child, child, roles);
            folders.push(child);
        }
    }
}

bool FileIgnoreProxy::shouldExpand(QModelIndex index)
{
    if (!fileSystemModel())
        return false;
    const PathTree* node = m_blocked.find(relPathOf(index));
    return node && node->hasChildren();
}

void FileIgnoreProxy::setBlockedPaths(QStringList paths)
{
    // Any entry's check state can change here, so the views are made to read everything anew.
    beginResetModel();
    m_blocked.clear();
    for (const QString& path : paths)
        m_blocked.insert(path);
    endResetModel();
}

void FileIgnoreProxy::loadBlockedPathsFromFile(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened leaves the blocked paths as they are, whereas an empty one
    // clears them.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Lines are taken as they stand: a carriage return stays part of its path.
    setBlockedPaths(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

void FileIgnoreProxy::saveBlockedPathsToFile(const QString& fileName)
{
    const QByteArray content = m_blocked.toStringList().join(QLatin1Char('\n')).toUtf8();
    if (auto written = FS::write(fileName, content); !written)
        qWarning() << written.error();
}

bool FileIgnoreProxy::ignoreFile(QFileInfo info) const
{
    const QString name = info.fileName();
    if (m_ignoredFileNames.contains(name))
        return true;
    // Names and endings apply at any depth and endings are case-sensitive; m_ignoredPaths below
    // applies to places relative to the root.
    for (const QString& ending : m_ignoredNameEndings)
        if (name.endsWith(ending))
            return true;
    return m_ignoredPaths.covers(relPath(info.absoluteFilePath()));
}

bool FileIgnoreProxy::filterFile(const QFileInfo& info) const
{
    // True means that the file stays out.
    return m_blocked.covers(relPath(info.absoluteFilePath())) || ignoreFile(info);
}

bool FileIgnoreProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex entry = sourceModel()->index(sourceRow, nameColumn, sourceParent);
    return !ignoreFile(fileSystemModel()->fileInfo(entry));
}

bool FileIgnoreProxy::filterAcceptsColumn(int sourceColumn, const QModelIndex& /*sourceParent*/) const
{
    return sourceColumn != typeColumn && sourceColumn != dateColumn;
}

bool FileIgnoreProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    QFileSystemModel* model = fileSystemModel();
    if (!model)
        return QSortFilterProxyModel::lessThan(left, right);
    const QFileInfo leftInfo = model->fileInfo(left);
    const QFileInfo rightInfo = model->fileInfo(right);
    // For a descending sort the base class asks with the sides swapped, so an answer that must not
    // depend on the direction is turned round here. For a folder on the left and a file on the
    // right it is true when ascending and false when descending, and the folder comes first both
    // times.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    // Folders first, whichever way the view sorts.
    if (leftInfo.isDir() != rightInfo.isDir())
        return ascending == leftInfo.isDir();
    switch (left.column()) {
        case nameColumn:
            return naturalLess(leftInfo, rightInfo);
        case sizeColumn:
            // Both sides are folders or neither is by now, so asking the left one is enough.
            if (leftInfo.isFile() && leftInfo.size() != rightInfo.size())
                return leftInfo.size() < rightInfo.size();
            // Folders, and files of one size, stay in ascending name order either way.
            return ascending == naturalLess(leftInfo, rightInfo);
        default:
            return QSortFilterProxyModel::lessThan(left, right);
    }
}

QFileSystemModel* FileIgnoreProxy::fileSystemModel() const
{
    // Null without a source model or with one of another type.
    return qobject_cast<QFileSystemModel*>(sourceModel());
}

QString FileIgnoreProxy::relPathOf(const QModelIndex& index) const
{
    return relPath(fileSystemModel()->filePath(mapToSource(index)));
}
