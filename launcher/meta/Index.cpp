/*
 * Keeps one shared VersionList per uid, in row order in m_lists and by uid in m_uids, with adopt()
 * filling both. Rows are only ever appended, so a row number stays valid once given. A parsed
 * document arrives through parseIndex() as a temporary Index, whose lists merge() folds into the
 * existing ones. loadVersion() relies on that: it collects its tasks from objects that later
 * documents update in place.
 */
#include "meta/Index.h"

#include <QEventLoop>

#include "tasks/SequentialTask.h"

namespace Meta {

Index::Index(QObject* parent) : QAbstractListModel(parent) {}

// No row signals are sent here, since nothing can be connected to the model before its constructor
// returns.
Index::Index(const QList<VersionList::Ptr>& lists, QObject* parent) : QAbstractListModel(parent)
{
    for (const VersionList::Ptr& list : lists) {
        // A uid listed twice keeps one row.
        if (const VersionList::Ptr known = m_uids.value(list->uid()))
            known->mergeFromIndex(list);
        else
            adopt(list);
    }
}

int Index::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lists.size());
}

int Index::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant Index::data(const QModelIndex& index, int role) const
{
    if (index.parent().isValid() || index.row() < 0 || index.row() >= m_lists.size())
        return {};
    const VersionList::Ptr& list = m_lists.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QVariant(list->humanReadable()) : QVariant();
        case ListUidRole:
            return list->uid();
        case ListNameRole:
            return list->name();
        case ListPtrRole:
            return QVariant::fromValue(list);
        default:
            return {};
    }
}

QVariant Index::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Name");
    return {};
}

std::expected<void, QString> Index::parse(const QJsonObject& json)
{
    return parseIndex(json, this);
}

VersionList::Ptr Index::get(const QString& uid)
{
    if (VersionList::Ptr known = m_uids.value(uid))
        return known;
    auto list = std::make_shared<VersionList>(uid);
    const int row = int(m_lists.size());
    // The announced row must be the one adopt() will fill, which is the current size: with 3
    // lists, row 3.
    beginInsertRows(QModelIndex(), row, row);
    adopt(list);
    endInsertRows();
    return list;
}

Version::Ptr Index::get(const QString& uid, const QString& version)
{
    return get(uid)->getVersion(version);
}

void Index::merge(const Ptr& other)
{
    if (m_lists.isEmpty()) {
        // An empty index takes everything in one reset instead of one insertion per list. A single
        // get() beforehand already makes a row and leads to the merging path below.
        beginResetModel();
        for (const VersionList::Ptr& list : std::as_const(other->m_lists))
            adopt(list);
        endResetModel();
        return;
    }
    for (const VersionList::Ptr& list : std::as_const(other->m_lists)) {
        if (const VersionList::Ptr known = m_uids.value(list->uid())) {
            known->mergeFromIndex(list);
            continue;
        }
        const int row = int(m_lists.size());
        beginInsertRows(QModelIndex(), row, row);
        // Adopting also points the list's index back here, away from the temporary index it was
        // read into.
        adopt(list);
        endInsertRows();
    }
}

Task::Ptr Index::loadVersion(const QString& uid, const QString& version, Net::Mode mode, bool force)
{
    // Nothing is fetched for the index or the list, so an unknown uid or version simply gets an
    // empty object whose document is then tried.
    if (mode == Net::Mode::Offline)
        return get(uid, version)->loadTask(Net::Mode::Offline, false);
    auto task = makeShared<SequentialTask>(tr("Load meta for %1:%2").arg(uid, version));
    // Force fetches the index again even when it is up to date; the list and the version follow their digests.
    if (status() != LoadStatus::Remote || force)
        task->addTask(loadTask(Net::Mode::Online, force));
    // The list and version objects are picked now, before the index has loaded. That works because
    // merging keeps known objects. The order matters too: the index brings the list's digest, and
    // the list brings the version's.
    task->addTask(get(uid)->loadTask(Net::Mode::Online, false));
    task->addTask(get(uid, version)->loadTask(Net::Mode::Online, false));
    return task;
}

Version::Ptr Index::getLoadedVersion(const QString& uid, const QString& version)
{
    QEventLoop loop;
    Task::Ptr task = loadVersion(uid, version, Net::Mode::Online, false);
    connect(task.get(), &Task::finished, &loop, &QEventLoop::quit);
    task->start();
    // A task may finish inside start(). Its quit() then comes before exec() and has no effect, so
    // entering the loop would wait forever.
    if (!task->isFinished())
        loop.exec();
    return get(uid, version);
}

void Index::connectVersionList(int row, const VersionList::Ptr& list)
{
    // The row is captured by value, which holds only while lists are never moved or removed.
    connect(list.get(), &VersionList::nameChanged, this, [this, row] {
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    });
}

void Index::adopt(const VersionList::Ptr& list)
{
    const int row = int(m_lists.size());
    m_lists.append(list);
    m_uids.insert(list->uid(), list);
    list->setIndex(this);
    connectVersionList(row, list);
}

}  // namespace Meta
