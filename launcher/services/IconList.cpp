/*
 * Keeps a flat list model of icons keyed by base name, mixing built-in theme icons with picture
 * files from a watched folder. directoryChanged does the main work: it compares the files on disk
 * with the paths the entries hold, removes and adds entries, then signals. Folder notices reach it
 * through a short timer, while file notices go to fileChanged. m_entries holds the rows and
 * m_rowByKey finds them by key, so the two must change together. Installing, deleting and trashing
 * touch only the disk; the list follows through the watcher.
 */
#include "services/IconList.h"

#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "services/IconUtils.h"
#include "settings/SettingsObject.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace {

const QString defaultKey = QStringLiteral("default");
const QString grassKey = QStringLiteral("grass");

// JPEGs are decoded at once; other formats are left to the icon, which decodes them when first drawn.
// A file that no image reader takes gives a null picture.
QIcon pictureFrom(const QString& path)
{
    QIcon picture;
    // Matched by letter case, so a name ending in .JPG takes the reader branch instead.
    if (path.endsWith(QLatin1String(".jpg")) || path.endsWith(QLatin1String(".jpeg"))) {
        if (const QPixmap pixmap(path); !pixmap.isNull())
            picture.addPixmap(pixmap);
    } else if (QImageReader(path).canRead()) {
        picture.addFile(path);
    }
    return picture;
}

}  // namespace

// The notices of one folder change come in bursts; the pause only merges them.
constexpr int rescanDelayMs = 50;

// A file directly in the folder is named by its base name; one in a subfolder gets the folder in
// front, so mods/ore.png becomes "mods » ore".
QString formatName(const QDir& iconsDir, const QFileInfo& file)
{
    if (file.dir() == iconsDir)
        return file.completeBaseName();
    return iconsDir.relativeFilePath(file.dir().path()) + QStringLiteral(" \u00bb ") + file.completeBaseName();
}

IconList::IconList(const QStringList& builtinPaths, const QString& path, SettingsObject* settings, QObject* parent)
    : QAbstractListModel(parent), m_builtinPaths(builtinPaths), m_settings(settings), m_iconsDir(QString())
{
    // A set, because the same base name may occur in several folders or with several suffixes and
    // needs just one row.
    QSet<QString> names;
    for (const QString& folder : builtinPaths) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files)
            names.insert(file.completeBaseName());
    }
    for (const QString& name : std::as_const(names))
        addThemeIcon(name);

    m_watcher.reset(new QFileSystemWatcher());
    m_rescanTimer.setSingleShot(true);
    m_rescanTimer.setInterval(rescanDelayMs);
    connect(&m_rescanTimer, &QTimer::timeout, this, &IconList::folderNoticed);
    // Each notice restarts the timer, so the rescan runs once, after the last notice of a burst.
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, &m_rescanTimer, qOverload<>(&QTimer::start));
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &IconList::fileChanged);
    // Needs the watcher created above, which it uses at once to watch the folder.
    directoryChanged(path);
    emit iconUpdated(QString());
}

void IconList::folderNoticed()
{
    // Whichever folder changed, the one the setting names now is the one to rescan.
    directoryChanged(m_settings ? m_settings->get(QStringLiteral("IconsDir")).toString() : m_iconsDir.path());
}

void IconList::addThemeIcon(const QString& key)
{
    // A known key keeps its row and only gets its built-in source replaced.
    if (const auto it = m_rowByKey.constFind(key); it != m_rowByKey.cend()) {
        m_entries[*it].replace(BuiltIn, key);
        emit dataChanged(index(*it), index(*it));
        return;
    }
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    TVSIcon entry(key, key);
    entry.replace(BuiltIn, key);
    m_entries.append(entry);
    m_rowByKey.insert(key, row);
    endInsertRows();
}

bool IconList::addIcon(const QString& key, const QString& name, const QString& path, IconType type)
{
    // A file without a readable picture adds nothing; directoryChanged then neither watches nor
    // holds it, so the next rescan tries it again.
    QIcon picture = pictureFrom(path);
    if (picture.isNull())
        return false;
    if (const auto it = m_rowByKey.constFind(key); it != m_rowByKey.cend()) {
        // The row may already exist for a built-in icon; the file joins it as another source under
        // the same key.
        m_entries[*it].replace(type, picture, path);
        emit dataChanged(index(*it), index(*it));
        return true;
    }
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    TVSIcon entry(key, name);
    entry.replace(type, picture, path);
    m_entries.append(entry);
    m_rowByKey.insert(key, row);
    endInsertRows();
    return true;
}

void IconList::reindex()
{
    // A removal shifts every later row: after row 1 of three goes, the key at row 2 must map to 1.
    m_rowByKey.clear();
    for (int row = 0; row < m_entries.size(); ++row)
        m_rowByKey.insert(m_entries.at(row).key(), row);
}

QString IconList::keyOf(const QString& path) const
{
    // The subfolder and the last suffix are dropped, so ore.png and mods/ore.jpg share the key ore
    // and thus one row.
    return QFileInfo(m_iconsDir.relativeFilePath(path)).completeBaseName();
}

void IconList::directoryChanged(const QString& path)
{
    const QDir newDir(path);
    // Watches move only when the folder really changed; a plain rescan keeps them.
    if (newDir.absolutePath() != m_iconsDir.absolutePath()) {
        m_iconsDir.setPath(path);
        m_iconsDir.refresh();
        if (m_watching)
            stopWatching();
        startWatching();
    }
    // Without a folder the entries stay as they are and no rescanned signal is sent.
    if (!m_iconsDir.exists() && !FS::ensureFolderPathExists(m_iconsDir.absolutePath()))
        return;
    m_iconsDir.refresh();

    const QStringList listed = getIconFilePaths();
    const QSet<QString> present(listed.cbegin(), listed.cend());
    QSet<QString> held;
    // Purely built-in entries have no file here to miss, so they take no part in the comparison.
    for (const TVSIcon& entry : std::as_const(m_entries)) {
        if (entry.has(UserFile))
            held.insert(entry.getFilePath());
    }
    const QSet<QString> toRemove = held - present;
    const QSet<QString> toAdd = present - held;
    // Removal comes first: when ore.png was renamed to ore.jpg both have the key ore, and removing
    // last would strip the picture just added.
    for (const QString& removed : toRemove)
        removeIconFile(removed);
    QStringList watched;
    QStringList updated;
    for (const QString& added : toAdd) {
        qDebug() << "Adding icon" << added;
        const QString key = keyOf(added);
        const QFileInfo file(added);
        if (addIcon(key, formatName(m_iconsDir, file), file.filePath(), UserFile)) {
            watched.append(added);
            updated.append(key);
        }
    }
    // The watcher takes many files at once far faster than one by one.
    if (!watched.isEmpty())
        m_watcher->addPaths(watched);
    for (const QString& key : std::as_const(updated))
        emit iconUpdated(key);
    emit rescanned();
}

void IconList::removeIconFile(const QString& path)
{
    qDebug() << "Removing icon" << path;
    const QString key = keyOf(path);
    const auto it = m_rowByKey.constFind(key);
    if (it == m_rowByKey.cend())
        return;
    const int row = *it;
    TVSIcon& entry = m_entries[row];
    entry.remove(UserFile);
    // With no source left the row goes; otherwise the built-in icon is what remains.
    if (entry.type() == NoSource) {
        beginRemoveRows(QModelIndex(), row, row);
        m_entries.removeAt(row);
        endRemoveRows();
        reindex();
    } else {
        emit dataChanged(index(row), index(row));
    }
    m_watcher->removePath(path);
    emit iconUpdated(key);
}

void IconList::fileChanged(const QString& path)
{
    qDebug() << "Checking icon" << path;
    // A vanished file is left to the folder rescan, which removes its entry.
    if (!QFileInfo::exists(path))
        return;
    const QString key = keyOf(path);
    const int row = getIconIndex(key);
    if (row < 0)
        return;
    const QIcon picture = pictureFrom(path);
    // A picture that cannot be read, perhaps because it is still being written, leaves the old one
    // in place.
    if (picture.availableSizes().isEmpty())
        return;
    TVSIcon& entry = m_entries[row];
    // The stored path is kept, since the rescan compares it with the listing; a new spelling would
    // look like one file removed and another added.
    entry.replace(UserFile, picture, entry.has(UserFile) ? entry.getFilePath() : path);
    emit dataChanged(index(row), index(row));
    emit iconUpdated(key);
}

QStringList IconList::getIconFilePaths() const
{
    QStringList paths;
    // Files at the top and one level down; deeper folders are not searched. The paths are
    // absolute, the form the entries hold.
    const QFileInfoList entries = m_iconsDir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            const QFileInfoList files = QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo& file : files)
                paths.append(file.absoluteFilePath());
        } else {
            paths.append(entry.absoluteFilePath());
        }
    }
    return paths;
}

void IconList::startWatching()
{
    const QString path = m_iconsDir.absolutePath();
    FS::ensureFolderPathExists(path);
    m_watching = addPath(path);
    if (m_watching)
        qDebug() << "Started watching" << path;
    else
        qDebug() << "Failed to start watching" << path;
}

bool IconList::addPath(const QString& path)
{
    const QDir folder(path);
    if (!folder.exists())
        return false;
    bool added = m_watcher->addPath(path);
    const QStringList subfolders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    // The call stands before the "or", so every subfolder is tried even after one success.
    for (const QString& subfolder : subfolders)
        added = m_watcher->addPath(folder.absoluteFilePath(subfolder)) || added;
    return added;
}

void IconList::stopWatching()
{
    // Qt warns about an empty list, hence the checks.
    if (const QStringList files = m_watcher->files(); !files.isEmpty())
        m_watcher->removePaths(files);
    if (const QStringList folders = m_watcher->directories(); !folders.isEmpty())
        m_watcher->removePaths(folders);
    m_watching = false;
}

int IconList::getIconIndex(const QString& key) const
{
    // The key "default" stands for "grass"; -1 means no such row.
    return m_rowByKey.value(key == defaultKey ? grassKey : key, -1);
}

// The pointer refers into m_entries and holds only until the list next changes.
const TVSIcon* IconList::icon(const QString& key) const
{
    const int row = getIconIndex(key);
    return row < 0 ? nullptr : &m_entries.at(row);
}

QIcon IconList::getIcon(const QString& key) const
{
    const TVSIcon* entry = icon(key);
    // An unknown key shows grass, and a null icon only when grass is missing too.
    if (!entry)
        entry = icon(grassKey);
    return entry ? entry->icon() : QIcon();
}

bool IconList::iconFileExists(const QString& key) const
{
    const TVSIcon* entry = icon(key);
    return entry && entry->has(UserFile);
}

QString IconList::iconDirectory(const QString& key) const
{
    // Keys are compared as given, without the mapping of "default" to "grass" in getIconIndex.
    for (const TVSIcon& entry : m_entries) {
        if (entry.key() == key && entry.has(UserFile))
            return QFileInfo(entry.getFilePath()).absolutePath();
    }
    return getDirectory();
}

QString IconList::getDirectory() const
{
    return m_iconsDir.absolutePath();
}

// Null for purely built-in icons, which keeps deleteIcon and trashIcon from acting on an entry
// without a user file.
const TVSIcon* IconList::userFileEntry(const QString& key) const
{
    const TVSIcon* entry = icon(key);
    return entry && entry->has(UserFile) ? entry : nullptr;
}

bool IconList::installIcon(const QString& file, const QString& iconName)
{
    const QFileInfo source(file);
    if (!source.isReadable() || !source.isFile() || !IconUtils::isIconSuffix(source.suffix()))
        return false;
    const QString name = iconName.isEmpty() ? source.fileName() : iconName;
    const auto target = FS::getSafePathInRoot(getDirectory(), name);
    if (!target) {
        qWarning().noquote() << "Installing icon to list -" << target.error();
        return false;
    }
    // QFile::copy does not overwrite, so a name already taken makes the install fail.
    return QFile::copy(file, *target);
}

void IconList::installIcons(const QStringList& files)
{
    for (const QString& file : files)
        installIcon(file, QString());
}

bool IconList::deleteIcon(const QString& key)
{
    const TVSIcon* entry = userFileEntry(key);
    return entry && FS::deletePath(entry->getFilePath());
}

bool IconList::trashIcon(const QString& key)
{
    const TVSIcon* entry = userFileEntry(key);
    return entry && FS::trash(entry->getFilePath());
}

bool IconList::saveIcon(const QString& key, const QString& path, const char* format) const
{
    const QPixmap pixmap = getIcon(key).pixmap(QSize(128, 128));
    if (pixmap.isNull())
        return false;
    // A pack can put a link where the picture goes; the picture replaces the link, never its target.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    // Written to a temporary file that takes the target's place only on commit, so a failed save
    // leaves no half-written picture.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!pixmap.save(&out, format))
        return false;
    return out.commit();
}

int IconList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant IconList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const TVSIcon& entry = m_entries.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return entry.name();
        case Qt::DecorationRole:
            return entry.icon();
        case Qt::UserRole:
            return entry.key();
        default:
            return QVariant();
    }
}

QStringList IconList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

bool IconList::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    // By Qt's convention an ignored drop counts as handled.
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !(action & supportedDropActions()) || !data->hasUrls())
        return false;
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    installIcons(files);
    return true;
}

Qt::DropActions IconList::supportedDropActions() const
{
    return Qt::CopyAction;
}

Qt::ItemFlags IconList::flags(const QModelIndex& index) const
{
    // Added for the invalid index too, so that a drop on the empty area of a view can be taken.
    return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
}
