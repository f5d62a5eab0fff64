#include "services/IconList.h"

#include "filesystem/Paths.h"
#include "services/IconUtils.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include <algorithm>

IconList::IconList(const QStringList& builtinPaths, const QString& path, QObject* parent)
    : QAbstractListModel(parent), m_builtinPaths(builtinPaths)
{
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
        case Qt::UserRole:
            return icon.key();
        case Qt::DecorationRole:
            return icon.icon();
        default:
            return QVariant();
    }
}

QStringList IconList::builtinPaths() const
{
    return m_builtinPaths;
}

QString IconList::iconDirectory() const
{
    return m_dir;
}

int IconList::getIconIndex(const QString& key) const
{
    return rowOf(key == QLatin1String("default") ? QStringLiteral("grass") : key);
}

int IconList::rowOf(const QString& key) const
{
    const auto found = std::find_if(m_icons.cbegin(), m_icons.cend(), [&key](const TVSIcon& icon) { return icon.key() == key; });
    return found == m_icons.cend() ? -1 : int(found - m_icons.cbegin());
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
    if (!iconFileExists(key))
        return false;
    const bool removed = QFile::remove(icon(key)->getFilePath());
    rescan();
    return removed;
}

bool IconList::installIcon(const QString& path, const QString& fileName)
{
    // Only a name inside the icon folder: nothing that climbs out of it or hides in it.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.startsWith(QLatin1Char('.'))) {
        qWarning() << "Refusing to install an icon named" << fileName;
        return false;
    }
    const QString target = QDir(m_dir).filePath(fileName);
    if (FS::entryExists(target))
        return false;
    const bool copied = QFile::copy(path, target);
    rescan();
    return copied;
}

void IconList::directoryChanged(const QString& path)
{
    QDir().mkpath(path);
    m_dir = path;
    rescan();
}

void IconList::rescan()
{
    beginResetModel();
    m_icons.clear();
    addIconsOf(m_dir, false);
    for (const QString& folder : std::as_const(m_builtinPaths))
        addIconsOf(folder, true);
    endResetModel();
    emit iconUpdated(QString());
}

void IconList::addIconsOf(const QString& folder, bool builtIn)
{
    QDirIterator it(folder, QDir::Files | QDir::Readable);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        if (IconUtils::isIconSuffix(file.suffix()) && rowOf(file.completeBaseName()) < 0)
            m_icons.append(TVSIcon(file.completeBaseName(), file.absoluteFilePath(), builtIn));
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
