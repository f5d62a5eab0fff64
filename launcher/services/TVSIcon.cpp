/*
 * Keeps the sources of an icon in an array indexed by kind. m_currentKind says which of them
 * icon() and getFilePath() use. Both replace() overloads update it through raiseTo() before they
 * fill their slot.
 */
#include "services/TVSIcon.h"

bool TVSIcon::has(IconType kind) const
{
    return m_sources.at(kind).present();
}

QString TVSIcon::name() const
{
    return m_displayName.isEmpty() ? m_key : m_displayName;
}

QIcon TVSIcon::icon() const
{
    if (m_currentKind == NoSource)
        return QIcon();
    const IconSource& source = m_sources.at(m_currentKind);
    if (!source.picture.isNull())
        return source.picture;
    return QIcon::fromTheme(source.themeName);
}

QString TVSIcon::getFilePath() const
{
    if (m_currentKind == NoSource)
        return QString();
    return m_sources.at(m_currentKind).filePath;
}

void TVSIcon::raiseTo(IconType kind)
{
    // A lower kind is stored but does not displace a higher current one; the first source is taken
    // whatever its kind.
    if (m_currentKind == NoSource || m_currentKind < kind)
        m_currentKind = kind;
}

void TVSIcon::replace(IconType kind, QIcon picture, QString filePath)
{
    raiseTo(kind);
    IconSource& source = m_sources.at(kind);
    source.picture = std::move(picture);
    source.filePath = std::move(filePath);
    // A slot holds either a picture with its file or a theme name, so each overload clears the
    // other's fields.
    source.themeName.clear();
}

void TVSIcon::replace(IconType kind, const QString& themeName)
{
    raiseTo(kind);
    IconSource& source = m_sources.at(kind);
    source.picture = QIcon();
    source.filePath.clear();
    source.themeName = themeName;
}

void TVSIcon::remove(IconType kind)
{
    IconSource& removed = m_sources.at(kind);
    removed.picture = QIcon();
    removed.filePath.clear();
    IconType walk = kind;
    while (walk != NoSource && !m_sources.at(walk).present())
        walk--;
    m_currentKind = walk;
}
