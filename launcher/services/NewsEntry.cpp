/*
 * Turns one feed entry element into a title, content and link, with placeholder texts for a
 * missing title or content.
 */
#include "services/NewsEntry.h"

#include <QDomElement>

namespace {

// The text of the first element of that name at any depth below the element, or the fallback.
QString firstText(const QDomElement& element, const QString& name, const QString& fallback)
{
    const QDomNodeList found = element.elementsByTagName(name);
    if (found.isEmpty())
        return fallback;
    // The fallback covers a missing element only: one that is present but empty gives an empty
    // text.
    return found.at(0).toElement().text();
}

}  // namespace

NewsEntry::NewsEntry(QObject* parent) : NewsEntry(tr("Untitled"), tr("No content."), QString(), parent) {}

NewsEntry::NewsEntry(const QString& title, const QString& content, const QString& link, QObject* parent)
    : QObject(parent), m_title(title), m_content(content), m_link(link)
{
}

// Overwrites all three fields of the given entry, which must not be null. Missing elements are
// replaced by fallbacks, so it returns true for every element and leaves the error text alone.
bool NewsEntry::fromXmlElement(const QDomElement& element, NewsEntry* entry, QString* /*errorMsg*/)
{
    const QString title = firstText(element, QStringLiteral("title"), tr("Untitled"));
    const QString content = firstText(element, QStringLiteral("content"), tr("No content."));
    // The link is the text of the "id" element, since an Atom "link" element carries its address
    // in an attribute and has no text to read.
    const QString link = firstText(element, QStringLiteral("id"), QString());
    entry->m_title = title;
    entry->m_content = content;
    entry->m_link = link;
    return true;
}
