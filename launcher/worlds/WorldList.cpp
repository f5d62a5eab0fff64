/*
 * The model lists the saves folder in two stages. update reads the folder entries into bare World
 * records on the calling thread and resets the model; loadWorldsAsync then sends one pool job per
 * row, and applyLoaded swaps each filled record in. The shared counter m_generation ties a job to
 * the rebuild that started it, so update must raise it before new jobs read it. Folder events
 * reach update through the m_settle timer. Drops and direct installs put a world under a free
 * folder name by copying or extracting, then rebuild the list.
 */
#include "worlds/WorldList.h"

#include "archive/ArchiveReader.h"
#include "archive/Extraction.h"
#include "components/GameInstance.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "utils/StringUtils.h"
#include "worlds/CopyWorldTask.h"
#include "worlds/DeleteWorldTask.h"
#include "worlds/InstallWorldTask.h"
#include "worlds/WorldJobs.h"

#include <QDebug>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

namespace {

// Copies of a QFileInfo share one lazily filled cache, which is not safe to fill from two threads at once:
// a job on the thread pool gets a record of its own.
QFileInfo forAnotherThread(const QFileInfo& location)
{
    return QFileInfo(location.filePath());
}

// Long enough for a copy or an unpacked archive to settle, short enough to feel immediate.
constexpr int SettleMs = 150;

// The files below the world folder, hidden ones and linked folders left out; empty when a rebuild
// made the walk pointless before it ended.
std::optional<qint64> folderSize(const QString& folder, const std::atomic<quint64>& generation, quint64 started)
{
    // The counter is compared at files 0, 64, 128 and so on: often enough to leave a large world
    // soon after a rebuild, without an atomic read for each file.
    qint64 size = 0;
    QDirIterator files(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    for (int seen = 0; files.hasNext(); ++seen) {
        files.next();
        if (seen % 64 == 0 && generation.load() != started)
            return std::nullopt;
        size += files.fileInfo().size();
    }
    return size;
}

// What a job brings back. The default, no world and row -1, is also what WorldJobs::run delivers
// when the job throws, so a failed and an abandoned read look alike and both leave the row as it
// was.
struct Loaded {
    std::optional<World> world;
    int row = -1;
};

}  // namespace

WorldList::WorldList(const QString& dir, GameInstance* instance) : m_instance(instance), m_watcher(new QFileSystemWatcher(this)), m_dir(dir)
{
    FS::ensureFolderPathExists(m_dir.absolutePath());
    // Files are let through although update skips them: dropMimeData compares dropped items with
    // this same listing. Hidden entries are left out because QDir::Hidden is not set.
    m_dir.setFilter(QDir::Readable | QDir::NoDotAndDotDot | QDir::Files | QDir::Dirs);
    m_dir.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WorldList::update);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &WorldList::directoryChanged);
}

WorldList::~WorldList()
{
    // Jobs still walking can stop: nothing will take their results.
    m_generation->fetch_add(1);
}

// A fresh QFileInfo holds no cached answers, so every call asks the file system again and notices
// a folder that vanished or came back.
bool WorldList::isValid() const
{
    const QFileInfo folder(m_dir.absolutePath());
    return folder.isDir() && folder.isReadable();
}

bool WorldList::update()
{
    if (!isValid())
        return false;
    // This rebuild covers whatever a pending timer was waiting for, so a second one right after it
    // is spared.
    m_settle.stop();
    // QDir keeps the listing it read before; without the refresh, new and deleted folders would go
    // unnoticed.
    m_dir.refresh();
    QList<World> worlds;
    for (const QFileInfo& entry : m_dir.entryInfoList()) {
        if (!entry.isDir())
            continue;
        World world(entry);
        if (world.isValid())
            worlds.append(world);
    }
    beginResetModel();
    m_worlds = std::move(worlds);
    // Results of earlier jobs go stale here. If the counter moves from 3 to 4, a job started under
    // 3 ends its size walk at the next check, and a result already queued is refused by
    // applyLoaded.
    m_generation->fetch_add(1);
    endResetModel();
    loadWorldsAsync();
    return true;
}

void WorldList::loadWorldsAsync()
{
    const quint64 generation = m_generation->load();
    for (int row = 0; row < m_worlds.size(); ++row) {
        const QFileInfo location = forAnotherThread(m_worlds.at(row).location());
        // The job works on copies: its own location, the row number, the generation and a shared
        // hold on the counter. It touches nothing of the list itself, so it may outlast it, and
        // the counter stays alive until the last job lets go.
        WorldJobs::run<Loaded>(
            this,
            [location, row, generation, current = m_generation]() {
                World world(location);
                world.loadMetadata();
                const std::optional<qint64> size = folderSize(location.absoluteFilePath(), *current, generation);
                // An abandoned walk means the rows were rebuilt or the list destroyed, so the
                // level data read just before is thrown away too.
                if (!size)
                    return Loaded{};
                world.setSize(*size);
                return Loaded{world, row};
            },
            [this, generation](Loaded loaded) {
                if (loaded.world)
                    applyLoaded(loaded.row, *loaded.world, generation);
            });
    }
}

// Takes a job's result on the GUI thread, if the row still shows the world the job was started
// for.
void WorldList::applyLoaded(int row, const World& loaded, quint64 generation)
{
    if (generation != m_generation->load() || row < 0 || row >= m_worlds.size())
        return;
    // removeWorldFromModel shifts rows without raising the generation, so the row number alone
    // proves nothing. With rows A, B, C and A removed, the result for B still says row 1, where C
    // now stands; the locations differ and C is not overwritten.
    if (m_worlds.at(row).location() != loaded.location())
        return;
    m_worlds[row] = loaded;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// Starting a running timer begins its wait anew: events at 0, 100 and 200 ms give one update at
// about 350 ms.
void WorldList::directoryChanged(const QString&)
{
    // Restarted by every event: a burst ends in one rebuild.
    m_settle.start();
}

void WorldList::startWatching()
{
    if (m_watching)
        return;
    // The rows are filled first, so the list is usable even when the watcher refuses the path.
    update();
    const QString path = m_dir.absolutePath();
    m_watching = m_watcher->addPath(path);
    qDebug() << (m_watching ? "Started watching" : "Failed to start watching") << path;
}

void WorldList::stopWatching()
{
    if (!m_watching)
        return;
    const QString path = m_dir.absolutePath();
    // When the path cannot be removed the list still counts as watched, as events may go on
    // arriving.
    m_watching = !m_watcher->removePath(path);
    // An event seen just before the stop would otherwise still cause a rebuild afterwards.
    m_settle.stop();
    qDebug() << (m_watching ? "Failed to stop watching" : "Stopped watching") << path;
}

QString WorldList::instDirPath() const
{
    return m_instance ? QFileInfo(m_instance->instanceRoot()).absoluteFilePath() : QString();
}

int WorldList::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_worlds.size());
}

int WorldList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString WorldList::displayName(const World& world) const
{
    // Until its level data is read, a world goes by its folder's name; its level name shows as the game
    // shows it, without the formatting codes.
    return world.metadataRead() ? StringUtils::stripFormattingCodes(world.levelName()) : world.entryName();
}

QVariant WorldList::data(const QModelIndex& index, int role) const
{
    // The row is checked against the present list, since a caller may hold an index from before
    // worlds were removed.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_worlds.size())
        return {};
    const World& world = m_worlds.at(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case ColumnName:
                    return displayName(world);
                case ColumnGameMode:
                    return world.gameMode().toTranslatedString();
                case ColumnLastPlayed:
                    return world.lastPlayedTime();
                case ColumnSize:
                    // 1536 bytes show as "1.50 KiB" in an English locale. The size is 0 until the
                    // row's job has reported.
                    return QLocale().formattedDataSize(world.diskSize(), 2, QLocale::DataSizeIecFormat);
                default:
                    return {};
            }
        case Qt::ToolTipRole:
            if (column == ColumnName && world.isSymLinkUnder(instDirPath()))
                return tr("This world is symbolically linked from elsewhere. Editing it will also change the original.\nCanonical Path: %1")
                    .arg(world.location().canonicalFilePath());
            if (column == ColumnName && world.isMoreThanOneHardLink())
                return tr("This world is hard linked elsewhere. Editing it will also change the original.");
            return world.entryName();
        case SortValueRole:
            // Sizes sort by their byte count, because as text "10.00 KiB" would come before "9.00
            // KiB". Other columns sort by what they display, with the last played time still a
            // date and not text.
            return column == ColumnSize ? QVariant(world.diskSize()) : data(index, Qt::DisplayRole);
        case WorldPointerRole:
            // Points into m_worlds, so it must not be kept across a rebuild, a removal or a row's
            // refill.
            return QVariant::fromValue<void*>(const_cast<World*>(&world));
        case FolderPathRole:
            return QDir::toNativeSeparators(m_dir.absoluteFilePath(world.entryName()));
        case SeedValueRole:
            return QVariant::fromValue<qint64>(world.seed());
        case LevelNameRole:
            return world.levelName();
        case LastPlayedTimeRole:
            return world.lastPlayedTime();
        case DiskSizeRole:
            return QVariant::fromValue<qint64>(world.diskSize());
        case IconPathRole:
            return world.iconPath();
        case SymLinkedRole:
            return world.isSymLinkUnder(instDirPath());
        default:
            return {};
    }
}

QVariant WorldList::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const bool tip = role == Qt::ToolTipRole;
    switch (section) {
        case ColumnName:
            return tip ? tr("The name of the world.") : tr("Name");
        case ColumnGameMode:
            return tip ? tr("Game mode of the world.") : tr("Game Mode");
        case ColumnLastPlayed:
            return tip ? tr("Date and time the world was last played.") : tr("Last Played");
        case ColumnSize:
            return tip ? tr("Size of the world on disk.") : tr("Size");
        default:
            return {};
    }
}

// Drops are enabled for the invalid index as well: that is what a view asks about when something
// is dropped on the empty area outside the rows.
Qt::ItemFlags WorldList::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

QStringList WorldList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions WorldList::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions WorldList::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QMimeData* WorldList::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        // A selected row arrives as one index per column; taking column 0 alone keeps its folder
        // from being listed four times.
        if (index.column() != 0 || index.row() < 0 || index.row() >= m_worlds.size())
            continue;
        const World& world = m_worlds.at(index.row());
        if (!world.isValid() || !world.location().isDir())
            continue;
        const QString path = world.location().absoluteFilePath();
        qDebug() << path;
        urls.append(QUrl::fromLocalFile(path));
    }
    // Qt's convention applies: the caller owns the returned object, which is there even when no
    // row gave a URL.
    auto* data = new QMimeData();
    data->setUrls(urls);
    return data;
}

// Installs each dropped local file or folder. Copy and move take the same path, and nothing here
// removes the source.
bool WorldList::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || (action != Qt::CopyAction && action != Qt::MoveAction) || !data->hasUrls())
        return false;
    const bool wasWatching = m_watching;
    // Writing into the watched folder would raise events for the list's own work. startWatching
    // later does a full update, so nothing that happened in between is missed.
    stopWatching();
    const QFileInfoList present = m_dir.entryInfoList();
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo source(url.toLocalFile());
        // A world dragged from this list and dropped back on it is already in the folder;
        // installing it would make a duplicate.
        if (!present.contains(source))
            installWorld(source);
    }
    if (wasWatching)
        startWatching();
    return true;
}

bool WorldList::installWorld(const QFileInfo& source)
{
    qDebug() << "installing:" << source.absoluteFilePath();
    World world(source);
    // An invalid folder is refused here, while an invalid file goes on to extractWorldArchive,
    // which logs the refusal.
    if (!world.isValid() && !source.isFile())
        return false;
    // Must come before the install, since both branches take the new folder's name from the level
    // name.
    world.loadMetadata();
    const bool installed =
        source.isDir() ? copyWorldFolder(source, world.levelName()) : source.isFile() && extractWorldArchive(source, world);
    if (installed)
        update();
    return installed;
}

bool WorldList::copyWorldFolder(const QFileInfo& source, const QString& name)
{
    const QString target = targetFor(name.isEmpty() ? source.fileName() : name);
    if (target.isEmpty())
        return false;
    FS::copy copy(source.absoluteFilePath(), target);
    copy.setIncludeFolders(true);
    if (copy())
        return true;
    qWarning() << "Copying the world" << source.absoluteFilePath() << "to" << target << "failed";
    // A partial copy would turn up in the saves folder. targetFor gave a name that was free, so
    // the deletion hits what this copy left behind.
    FS::deletePath(target);
    return false;
}

bool WorldList::extractWorldArchive(const QFileInfo& source, const World& world)
{
    if (!world.isValid()) {
        qWarning() << "The archive" << source.absoluteFilePath() << "holds no world";
        return false;
    }
    const QString root = world.archivePrefix();
    // Without a level name a world at the top of the archive is named after the archive, else after its folder.
    QString name = world.levelName();
    // A root of "backup/My World/" loses its final slash, and the last section gives "My World".
    // An empty root leaves the name empty for the next step.
    if (name.isEmpty())
        name = root.chopped(root.isEmpty() ? 0 : 1).section(QLatin1Char('/'), -1);
    // Reached with no name at all, or with one that means a folder itself or its parent.
    // "my.world.zip" then gives "my.world".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = source.completeBaseName();
    const QString target = targetFor(name);
    if (target.isEmpty())
        return false;
    const auto extracted = TVSZip::extractDir(source.absoluteFilePath(), root, target);
    // An extraction that ran without error but produced no file counts as a failure too, and the
    // error text is read only when there is no result.
    if (!extracted || extracted->isEmpty()) {
        qWarning() << "Extracting the world" << source.absoluteFilePath()
                   << "failed:" << (extracted ? QStringLiteral("no file of the world was extracted") : extracted.error());
        FS::deletePath(target);
        return false;
    }
    return true;
}

// The folder is created again if it vanished since the constructor ran. An empty result, for a
// folder that cannot be made or a name that cannot be found, tells the callers to give up.
QString WorldList::targetFor(const QString& worldName) const
{
    if (!FS::ensureFolderPathExists(m_dir.absolutePath()))
        return {};
    const QString folder = World::folderNameFor(worldName, m_dir.absolutePath());
    return folder.isEmpty() ? QString() : m_dir.absoluteFilePath(folder);
}

// Changes the model alone and leaves the disk untouched. Paths are compared in absolute form, so a
// relative location matches as well.
bool WorldList::removeWorldFromModel(const QFileInfo& location)
{
    const QString path = location.absoluteFilePath();
    for (int row = 0; row < m_worlds.size(); ++row) {
        if (m_worlds.at(row).location().absoluteFilePath() != path)
            continue;
        beginRemoveRows({}, row, row);
        m_worlds.removeAt(row);
        endRemoveRows();
        emit changed();
        return true;
    }
    return false;
}

bool WorldList::resetIcon(int row)
{
    if (row < 0 || row >= m_worlds.size())
        return false;
    if (!m_worlds[row].resetIcon())
        return false;
    // Only the icon path changed, so views are told of that single role in the name column.
    emit dataChanged(index(row, 0), index(row, 0), {IconPathRole});
    return true;
}

// The task gets a location record of its own and the saves path as a string, so it need not read
// the list's rows, which may change while it runs.
std::unique_ptr<Task> WorldList::createCopyWorldTask(int row, const QString& newName)
{
    if (row < 0 || row >= m_worlds.size())
        return nullptr;
    return std::make_unique<CopyWorldTask>(
        CopyWorldTask::Args{this, forAnotherThread(m_worlds.at(row).location()), m_dir.absolutePath(), newName});
}

std::unique_ptr<Task> WorldList::createDeleteWorldTask(int row)
{
    if (row < 0 || row >= m_worlds.size())
        return nullptr;
    const World& world = m_worlds.at(row);
    return std::make_unique<DeleteWorldTask>(DeleteWorldTask::Args{this, forAnotherThread(world.location()), world.levelName()});
}

// Needs no row, so unlike the other two it always returns a task; the source is not examined here.
std::unique_ptr<Task> WorldList::createInstallWorldTask(const QFileInfo& source)
{
    return std::make_unique<InstallWorldTask>(InstallWorldTask::Args{this, source, m_dir.absolutePath()});
}
