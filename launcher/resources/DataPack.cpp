#include "resources/DataPack.h"

#include <QMutexLocker>

#include "resources/PackFiles.h"

DataPack::DataPack(const QFileInfo& file) : Resource(file)
{
    connect(&m_iconCache, &ResourceIconCache::iconLoaded, this, &Resource::iconChanged);
}

void DataPack::setPackFormat(int format, Version lower, Version upper)
{
    QMutexLocker locker(&m_lock);
    m_packFormat = format;
    m_lowerFormat = lower;
    m_upperFormat = upper;
}

void DataPack::setDescription(QString description)
{
    QMutexLocker locker(&m_lock);
    m_description = std::move(description);
}

int DataPack::packFormat() const
{
    QMutexLocker locker(&m_lock);
    return m_packFormat;
}

DataPack::Version DataPack::lowerFormat() const
{
    QMutexLocker locker(&m_lock);
    return m_lowerFormat;
}

DataPack::Version DataPack::upperFormat() const
{
    QMutexLocker locker(&m_lock);
    return m_upperFormat;
}

QString DataPack::description() const
{
    QMutexLocker locker(&m_lock);
    return m_description;
}

bool DataPack::valid() const
{
    QMutexLocker locker(&m_lock);
    return m_packFormat != 0 || (m_lowerFormat.first != 0 && m_upperFormat.first != 0);
}

QPixmap DataPack::icon(QSize size) const
{
    return m_iconCache.icon(size);
}

QIcon DataPack::fallbackIcon() const
{
    return QIcon::fromTheme(QStringLiteral("datapacks"));
}

void DataPack::loadIcon()
{
    PackFiles::loadPicture(m_iconCache, *this);
}
