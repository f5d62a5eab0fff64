#include "services/IconList.h"

#include <QDir>

IconList::IconList(const QStringList& builtinPaths, const QString& path, QObject* parent)
    : QAbstractListModel(parent), m_builtinPaths(builtinPaths)
{
    directoryChanged(path);
}

int IconList::rowCount(const QModelIndex&) const
{
    return 0;
}

QVariant IconList::data(const QModelIndex&, int) const
{
    return QVariant();
}

QStringList IconList::builtinPaths() const
{
    return m_builtinPaths;
}

QString IconList::iconDirectory() const
{
    return m_dir;
}

void IconList::directoryChanged(const QString& path)
{
    QDir().mkpath(path);
    m_dir = path;
}
