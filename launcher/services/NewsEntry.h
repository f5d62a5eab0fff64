#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDomElement;

// One article of the news feed.
class NewsEntry : public QObject {
    Q_OBJECT

public:
    using Ptr = std::shared_ptr<NewsEntry>;

    // An entry with the default texts ("Untitled", "No content.", no link).
    explicit NewsEntry(QObject* parent = nullptr);
    NewsEntry(const QString& title, const QString& content, const QString& link, QObject* parent = nullptr);

    // Fills the entry from an Atom "entry" element: the text of the first "title", "content" and "id"
    // found anywhere below it, each part missing keeping its default. Every element makes an entry, so
    // it is always true and errorMsg is left as it is.
    static bool fromXmlElement(const QDomElement& element, NewsEntry* entry, QString* errorMsg = nullptr);

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    // The article's address: the text of its "id" element.
    QString link() const { return m_link; }

private:
    QString m_title;
    QString m_content;
    QString m_link;
};
