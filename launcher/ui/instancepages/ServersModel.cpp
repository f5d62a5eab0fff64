/*
 * Keeps servers.dat as a list in memory: load reads the whole file into m_servers, edits change
 * that list, and encode turns the whole list back into bytes. An accepted edit goes through
 * scheduleSave, which sets m_dirty and restarts the timer that ends in saveInternal. m_locked
 * refuses edits and, together with m_observed, decides in updateFSObserver whether a change in the
 * folder leads to a new load. Status queries run beside this: their counts land in m_servers by
 * row number and schedule no save. A load has to succeed before edits, since a list that is not
 * loaded is not scheduled for saving.
 */
#include "ui/instancepages/ServersModel.h"

#include "app/Application.h"
#include "filesystem/FileIO.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftTarget.h"
#include "servers/ServerPingTask.h"
#include "tasks/ConcurrentTask.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QImage>

#include <algorithm>
#include <sstream>

ServersModel::ServersModel(QString gameRoot, QObject* parent)
    : QAbstractListModel(parent), m_gameRoot(std::move(gameRoot)), m_pingTimeout(ServerPingTask::defaultTimeout)
{
    // One time-out means one save. A repeat happens only when an edit or a failed save starts the
    // timer again.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(defaultSaveDelay);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ServersModel::dirChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ServersModel::fileChanged);
    connect(&m_saveTimer, &QTimer::timeout, this, &ServersModel::saveInternal);
}

QString ServersModel::filePath() const
{
    return FS::PathCombine(m_gameRoot, QStringLiteral("servers.dat"));
}

int ServersModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a row has no children. Answering with the size for a valid parent would
    // make a tree view offer the whole list again below each server.
    return parent.isValid() ? 0 : static_cast<int>(m_servers.size());
}

int ServersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ServersModel::data(const QModelIndex& index, int role) const
{
    const Server* server = index.isValid() ? serverAt(index.row()) : nullptr;
    if (!server)
        return {};
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case NameColumn:
                return server->name;
            case AddressColumn:
                return server->address;
            case OnlineColumn:
                // A row reads "..." until pingFinished sets statusKnown. After that a negative
                // count reads as "No answer", while 0 is shown as a number.
                if (!server->statusKnown)
                    return QStringLiteral("...");
                return server->playerCount < 0 ? QVariant(tr("No answer")) : QVariant(server->playerCount);
            default:
                return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == NameColumn) {
        if (!server->icon.isEmpty()) {
            // Bytes that do not decode to an image fall through to the theme icon, just as an
            // empty icon does.
            if (const QImage image = QImage::fromData(server->icon); !image.isNull())
                return image;
        }
        return QIcon::fromTheme(QStringLiteral("unknown_server"));
    }
    return {};
}

QVariant ServersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractListModel::headerData(section, orientation, role);
    switch (section) {
        case NameColumn:
            return tr("Name");
        case AddressColumn:
            return tr("Address");
        case OnlineColumn:
            return tr("Online");
        default:
            return {};
    }
}

// The pointer leads into m_servers, so use it at once: inserting, removing or reloading can leave
// it dangling.
const Server* ServersModel::serverAt(int row) const
{
    return row >= 0 && row < m_servers.size() ? &m_servers.at(row) : nullptr;
}

int ServersModel::insertServer(int position, const Server& server)
{
    if (m_locked)
        return -1;
    // Anything outside the list becomes an append: with 3 servers, -1 and 7 both turn into 3. This
    // is settled before beginInsertRows, which must announce the row that is really used.
    if (position < 0 || position >= m_servers.size())
        position = static_cast<int>(m_servers.size());
    beginInsertRows({}, position, position);
    m_servers.insert(position, server);
    endInsertRows();
    scheduleSave();
    return position;
}

void ServersModel::removeServers(QList<int> rows)
{
    if (m_locked)
        return;
    // Highest row first, so that a removal does not shift the rows still to come. Rows 1, 3, 1
    // become 3, 1: taking out 3 leaves row 1 where it was.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A row named twice would take its neighbour with it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool removed = false;
    for (const int row : std::as_const(rows)) {
        if (!serverAt(row))
            continue;
        beginRemoveRows({}, row, row);
        m_servers.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        scheduleSave();
}

bool ServersModel::moveServerUp(int row)
{
    if (m_locked || row == 0 || !serverAt(row))
        return false;
    beginMoveRows({}, row, row, {}, row - 1);
    m_servers.swapItemsAt(row - 1, row);
    endMoveRows();
    scheduleSave();
    return true;
}

bool ServersModel::moveServerDown(int row)
{
    if (m_locked || !serverAt(row) || !serverAt(row + 1))
        return false;
    // The target is the row to land in front of, counted before the move. Moving row 1 down puts
    // it before row 3, hence row + 2; row + 1 would mean no move, and beginMoveRows refuses that.
    beginMoveRows({}, row, row, {}, row + 2);
    m_servers.swapItemsAt(row, row + 1);
    endMoveRows();
    scheduleSave();
    return true;
}

bool ServersModel::editable(int row) const
{
    return !m_locked && serverAt(row);
}

void ServersModel::rowChanged(int row)
{
    emit dataChanged(index(row, NameColumn), index(row, OnlineColumn));
}

// The row is checked before it is used as an index. Dropping equal values also matters when a view
// merely fills its widgets: the signal that comes back changes nothing and schedules no save.
template <typename T>
void ServersModel::setField(int row, T Server::*field, const T& value)
{
    if (!editable(row) || m_servers.at(row).*field == value)
        return;
    m_servers[row].*field = value;
    rowChanged(row);
    scheduleSave();
}

void ServersModel::setServerName(int row, const QString& name)
{
    setField(row, &Server::name, name);
}

void ServersModel::setServerAddress(int row, const QString& address)
{
    setField(row, &Server::address, address);
}

void ServersModel::setServerAcceptTextures(int row, Server::AcceptsTextures policy)
{
    setField(row, &Server::acceptTextures, policy);
}

void ServersModel::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    // The game reads the file when it starts: what was edited goes there first.
    if (locked && m_dirty)
        saveInternal();
    // Set after the save and before updateFSObserver, which reads it. The folder is therefore not
    // yet watched on account of this lock while the pending edits are written.
    m_locked = locked;
    updateFSObserver();
}

void ServersModel::setObserved(bool observed)
{
    if (observed == m_observed)
        return;
    m_observed = observed;
    // A failed load leaves m_loaded false, so the file is tried again the next time the list is
    // shown. A list already loaded is not read again here.
    if (observed && !m_loaded)
        load();
    updateFSObserver();
}

void ServersModel::saveIfDirty()
{
    if (m_dirty)
        saveInternal();
}

// Servers are appended as they are read, so after a problem the output may hold part of the file.
// A missing file is no problem and gives an empty list.
QString ServersModel::readFile(QList<Server>& servers) const
{
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return {};
    const auto bytes = FS::read(path);
    if (!bytes)
        return bytes.error();
    try {
        const auto [rootName, root] = nbt::io::read_compound(std::string_view(bytes->constData(), std::size_t(bytes->size())), endian::big);
        if (!rootName.empty())
            return QStringLiteral("the root tag has the name \"%1\"").arg(QString::fromStdString(rootName));
        if (!root->has_key("servers", nbt::tag_type::List))
            return QStringLiteral("it has no list \"servers\"");
        for (const nbt::value& element : root->at("servers").downcast<nbt::tag_list>()) {
            if (element.get_type() != nbt::tag_type::Compound)
                return QStringLiteral("a server is not a compound");
            servers.append(Server(element.downcast<nbt::tag_compound>()));
        }
    } catch (const std::bad_cast&) {
        // std::bad_cast derives from std::exception, so its handler has to stand first to give its
        // own message.
        return QStringLiteral("a server has no name or address, or an icon that is no text");
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

void ServersModel::load()
{
    // A save still pending is cancelled before reading. Otherwise the timer could later write over
    // a file that the read below rejects.
    m_dirty = false;
    m_saveTimer.stop();
    m_saveFailureLogged = false;
    beginResetModel();
    QList<Server> servers;
    const QString problem = readFile(servers);
    // A file that cannot be taken may still be the game's: it is kept, and nothing is written over it.
    m_loaded = problem.isEmpty();
    // Set before endResetModel, because listeners to the reset ask for loadError. The reset is
    // announced after a failed read too, and m_servers then keeps its former content.
    m_loadError = problem;
    if (m_loaded)
        m_servers = std::move(servers);
    else
        qWarning().noquote() << "Server list" << filePath() << "cannot be read and is left as it is:" << problem;
    endResetModel();
}

void ServersModel::scheduleSave()
{
    if (!m_loaded) {
        qDebug() << "Server list should never save if it didn't successfully load, path:" << m_gameRoot;
        return;
    }
    if (!m_dirty) {
        m_dirty = true;
        qDebug() << "Server list save is scheduled for" << m_gameRoot;
    }
    // Starting a running timer begins the delay anew. With 5000 ms, edits at 0 s and 3 s lead to
    // one save at 8 s.
    m_saveTimer.start();
}

std::expected<QByteArray, QString> ServersModel::encode() const
{
    nbt::tag_list list;
    for (const Server& server : m_servers) {
        nbt::tag_compound element;
        server.serialize(element);
        list.push_back(std::move(element));
    }
    nbt::tag_compound root;
    root.insert("servers", std::move(list));
    try {
        std::ostringstream out;
        // The empty root name and the big-endian order match what readFile accepts.
        nbt::io::write_tag("", root, out, endian::big);
        return QByteArray::fromStdString(out.str());
    } catch (const std::exception& error) {
        return std::unexpected(QString::fromStdString(error.what()));
    }
}

// Does not look at m_loaded itself. It relies on m_dirty and the timer, which scheduleSave sets
// only for a loaded list, so a new caller has to check m_dirty first as setLocked and saveIfDirty
// do.
void ServersModel::saveInternal()
{
    m_dirty = false;
    m_saveTimer.stop();
    const QString path = filePath();
    qDebug() << "Server list about to be saved to" << path;
    // Gathers the three ways to fail, making the folder, encoding and writing, into one result, so
    // that the retry below is written once.
    const auto saved = [&]() -> std::expected<void, QString> {
        if (!FS::ensureFilePathExists(path))
            return std::unexpected(QStringLiteral("its folder cannot be made"));
        const auto bytes = encode();
        if (!bytes)
            return std::unexpected(bytes.error());
        return FS::write(path, *bytes);
    }();
    if (saved) {
        m_saveFailureLogged = false;
        return;
    }
    // Tried again after the delay for as long as the list lives; said once, not at every try.
    if (!m_saveFailureLogged)
        qDebug() << "Failed to save server list:" << path << "Will try again." << saved.error();
    m_saveFailureLogged = true;
    m_dirty = true;
    m_saveTimer.start();
}

bool ServersModel::isWatching() const
{
    // Asks the watcher instead of keeping a flag, so a path that could not be added counts as
    // unwatched and is tried again at the next update.
    return m_watcher.directories().contains(m_gameRoot);
}

void ServersModel::updateFSObserver()
{
    const bool watched = isWatching();
    // Both conditions are needed to watch, and losing either ends it. A call that changes nothing
    // about this takes neither branch, so it is fine to call after every change of state.
    if (m_observed && m_locked && !watched) {
        qWarning() << "Will watch" << m_gameRoot;
        if (!m_watcher.addPath(m_gameRoot))
            qWarning() << "Failed to start watching" << m_gameRoot;
    } else if ((!m_observed || !m_locked) && watched) {
        qWarning() << "Will stop watching" << m_gameRoot;
        if (!m_watcher.removePath(m_gameRoot))
            qWarning() << "Failed to stop watching" << m_gameRoot;
    }
}

void ServersModel::dirChanged(const QString& path)
{
    qDebug() << "Changed:" << path;
    // The watch is on the folder, so a change to another entry in it also causes a reload.
    load();
}

void ServersModel::fileChanged(const QString& path)
{
    qDebug() << "Changed:" << path;
}

void ServersModel::queryServersStatus()
{
    if (m_currentQuery) {
        m_currentQuery->abort();
        qDebug() << "Aborted previous server query task";
    }
    m_currentQuery = makeShared<ConcurrentTask>(QStringLiteral("Query servers status"), launcherApplication()->numberOfConcurrentTasks());
    for (int row = 0; row < m_servers.size(); ++row) {
        // Back to unknown first, so that the row shows "..." and not the count of the previous
        // query.
        m_servers[row].statusKnown = false;
        rowChanged(row);
        const MinecraftTarget target = MinecraftTarget::parse(m_servers.at(row).address, false);
        auto ping = makeShared<ServerPingTask>(target.address, target.port, m_pingLookups);
        ping->setTimeout(m_pingTimeout);
        // The plain pointer serves as the key in m_runningPings. The lambdas hold no strong
        // reference, because they live in the ping's own connections and would keep it from ever
        // being destroyed.
        Task* raw = ping.get();
        // Held from its start, so that a ping its aborted query lets go of still reports.
        connect(raw, &Task::started, this, [this, raw, weak = ping.toWeakRef()] { m_runningPings.insert(raw, weak.toStrongRef()); });
        connect(raw, &Task::finished, this, [this, raw, row] { pingFinished(raw, row); });
        m_currentQuery->addTask(ping);
    }
    m_currentQuery->start();
}

void ServersModel::pingFinished(Task* ping, int row)
{
    // The row the server had when the query began; a list changed since may give the count to another.
    if (row < m_servers.size()) {
        // The cast holds because only queryServersStatus connects to this method, and it does so
        // with ServerPingTask objects.
        m_servers[row].playerCount = static_cast<ServerPingTask*>(ping)->onlinePlayers();
        m_servers[row].statusKnown = true;
        rowChanged(row);
    }
    // Comes last, since this may drop the last reference to the ping whose count was read above.
    m_runningPings.remove(ping);
}
