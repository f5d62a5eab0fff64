#include "services/IconList.h"

#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "services/IconUtils.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

bool sameEntries(const QList<TVSIcon>& a, const QList<TVSIcon>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const TVSIcon& x, const TVSIcon& y) {
        return x.key() == y.key() && x.getFilePath() == y.getFilePath() && x.isBuiltIn() == y.isBuiltIn();
    });
}

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

}  // namespace

IconList::IconList(const QStringList& builtinPaths, const QString& path, QObject* parent)
    : QAbstractListModel(parent), m_builtinPaths(builtinPaths)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &IconList::rescan);
    directoryChanged(path);
}

int IconList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_icons.size());
}

QVariant IconList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_icons.size())
        return QVariant();
    const TVSIcon& icon = m_icons.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return icon.name();
        case Qt::UserRole:
            return icon.key();
        case Qt::DecorationRole:
            return icon.icon();
        default:
            return QVariant();
    }
}

Qt::ItemFlags IconList::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
}

QStringList IconList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions IconList::supportedDropActions() const
{
    return Qt::CopyAction;
}

bool IconList::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&) const
{
    return action == Qt::CopyAction && !localFiles(data).isEmpty();
}

bool IconList::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    installIcons(localFiles(data));
    return true;
}

QStringList IconList::builtinPaths() const
{
    return m_builtinPaths;
}

QString IconList::iconDirectory() const
{
    return m_dir;
}

QString IconList::iconDirectory(const QString& key) const
{
    const TVSIcon* entry = icon(key);
    if (entry && !entry->isBuiltIn() && !entry->getFilePath().isEmpty())
        return QFileInfo(entry->getFilePath()).absolutePath();
    return getDirectory();
}

int IconList::getIconIndex(const QString& key) const
{
    return rowOf(key == QLatin1String("default") ? QStringLiteral("grass") : key);
}

int IconList::rowOf(const QString& key) const
{
    return m_rowOfKey.value(key, -1);
}

const TVSIcon* IconList::icon(const QString& key) const
{
    const int row = getIconIndex(key);
    return row < 0 ? nullptr : &m_icons.at(row);
}

QIcon IconList::getIcon(const QString& key) const
{
    const TVSIcon* entry = icon(key);
    if (!entry)
        entry = icon(QStringLiteral("grass"));
    return entry ? entry->icon() : QIcon();
}

QString IconList::getDirectory() const
{
    return QDir(m_dir).absolutePath();
}

bool IconList::iconFileExists(const QString& key) const
{
    const TVSIcon* entry = icon(key);
    return entry && !entry->isBuiltIn() && QFileInfo::exists(entry->getFilePath());
}

bool IconList::deleteIcon(const QString& key)
{
    return removeIconFile(key, [](const QString& path) { return QFile::remove(path); });
}

bool IconList::trashIcon(const QString& key)
{
    return removeIconFile(key, [](const QString& path) { return FS::trash(path); });
}

bool IconList::removeIconFile(const QString& key, const std::function<bool(const QString&)>& remove)
{
    if (!iconFileExists(key))
        return false;
    const bool removed = remove(icon(key)->getFilePath());
    rescan();
    return removed;
}

bool IconList::installIcon(const QString& path, const QString& fileName)
{
    const QFileInfo source(path);
    const QString name = fileName.isEmpty() ? source.fileName() : fileName;
    // Only a name inside the icon folder: nothing that climbs out of it or hides in it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.'))) {
        qWarning() << "Refusing to install an icon named" << name;
        return false;
    }
    if (!source.isFile() || !source.isReadable() || !IconUtils::isIconSuffix(QFileInfo(name).suffix())) {
        qWarning() << "Not an icon file:" << path;
        return false;
    }
    const QString target = QDir(m_dir).filePath(name);
    if (FS::entryExists(target))
        return false;
    const bool copied = QFile::copy(path, target);
    rescan();
    return copied;
}

void IconList::installIcons(const QStringList& paths)
{
    for (const QString& path : paths)
        installIcon(path, QString());
}

void IconList::directoryChanged(const QString& path)
{
    QDir().mkpath(path);
    if (!m_dir.isEmpty())
        m_watcher.removePath(m_dir);
    m_dir = path;
    m_watcher.addPath(m_dir);
    rescan();
}

void IconList::rescan()
{
    QList<TVSIcon> icons;
    QSet<QString> keys;
    addIconsOf(icons, keys, m_dir, false);
    for (const QString& folder : std::as_const(m_builtinPaths))
        addIconsOf(icons, keys, folder, true);
    // Views keep their selection unless icons come or go; the pictures are read again either way.
    if (sameEntries(icons, m_icons)) {
        m_icons = icons;
        if (!m_icons.isEmpty())
            emit dataChanged(index(0), index(int(m_icons.size()) - 1));
    } else {
        beginResetModel();
        m_icons = icons;
        m_rowOfKey.clear();
        for (int row = 0; row < m_icons.size(); ++row)
            m_rowOfKey.insert(m_icons.at(row).key(), row);
        endResetModel();
    }
    emit iconUpdated(QString());
}

void IconList::addIconsOf(QList<TVSIcon>& icons, QSet<QString>& keys, const QString& folder, bool builtIn) const
{
    QDirIterator it(folder, QDir::Files | QDir::Readable);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        const QString key = file.completeBaseName();
        if (IconUtils::isIconSuffix(file.suffix()) && !keys.contains(key)) {
            keys.insert(key);
            icons.append(TVSIcon(key, file.absoluteFilePath(), builtIn));
        }
    }
}

bool IconList::saveIcon(const QString& key, const QString& path, const char* format) const
{
    const QIcon icon = getIcon(key);
    if (icon.isNull())
        return false;
    const QList<QSize> sizes = icon.availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(128, 128) : sizes.last();
    return icon.pixmap(size).save(path, format);
}
