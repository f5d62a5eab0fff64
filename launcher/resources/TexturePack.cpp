/*
 * Holds the pack's text under a lock and leaves its picture to the icon cache, whose finished
 * loads are passed on as the record's own iconChanged signal. Validity is not stored but follows
 * from the text, so a record is invalid until a non-empty description is set.
 */
#include "resources/TexturePack.h"

#include <QMutexLocker>

#include "resources/TexturePackUtils.h"

TexturePack::TexturePack(const QFileInfo& file) : Resource(file)
{
    connect(&m_iconCache, &ResourceIconCache::iconLoaded, this, &Resource::iconChanged);
}

void TexturePack::setDescription(QString description)
{
    QMutexLocker locker(&m_lock);
    m_description = std::move(description);
}

QString TexturePack::description() const
{
    QMutexLocker locker(&m_lock);
    return m_description;
}

bool TexturePack::valid() const
{
    // The lock is taken inside description(); holding it here as well would deadlock, as a QMutex
    // is not recursive.
    return !description().isEmpty();
}

QPixmap TexturePack::icon(QSize size) const
{
    return m_iconCache.icon(size);
}

QIcon TexturePack::fallbackIcon() const
{
    return QIcon::fromTheme(QStringLiteral("resourcepacks"));
}

void TexturePack::loadIcon()
{
    // Copies, so that the load never touches the record.
    m_iconCache.loadIcon([type = type(), path = fileinfo().absoluteFilePath()] { return TexturePackUtils::processPackPNG(type, path); });
}
