#include "services/IconList.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

const QStringList& iconSuffixes()
{
    static const QStringList suffixes{QStringLiteral("svg"), QStringLiteral("png"),  QStringLiteral("ico"), QStringLiteral("gif"),
                                      QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")};
    return suffixes;
}

}  // namespace

IconList::IconList(const QStringList& builtinPaths, const QString& path, QObject* parent)
    : QAbstractListModel(parent), m_builtinPaths(builtinPaths)
{
    directoryChanged(path);
}

int IconList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
}

QVariant IconList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_keys.size() || role != Qt::DisplayRole)
        return QVariant();
    return m_keys.at(index.row());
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
    return int(m_keys.indexOf(key == QLatin1String("default") ? QStringLiteral("grass") : key));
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
    m_keys.clear();
    for (const QString& folder : m_builtinPaths + QStringList{m_dir}) {
        QDirIterator it(folder, QDir::Files | QDir::Readable);
        while (it.hasNext()) {
            const QFileInfo file = it.nextFileInfo();
            if (iconSuffixes().contains(file.suffix().toLower()) && !m_keys.contains(file.completeBaseName()))
                m_keys.append(file.completeBaseName());
        }
    }
    endResetModel();
}
