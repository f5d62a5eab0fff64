#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <expected>

// The keys, values and comment lines of a settings file, read from its text without QSettings:
// QSettings rebuilds any object stored as "@Variant(...)" from the file's bytes, cuts values at ';'
// and answers a second read of a path from what it parsed the first time.
class INIText {
public:
    // Comment lines and the key of the line that follows them; an empty key stands for the end of the file.
    struct Comment {
        QString beforeKey;
        QStringList lines;
    };

    // The file's bytes as text: UTF-8 unless a byte-order mark names another Unicode encoding. Fails for
    // bytes that are not valid text, or that hold control characters other than tabs and line ends.
    static std::expected<QString, QString> decode(const QByteArray& bytes);

    // Text in Qt's INI format, read as QSettings reads it, except that ';' starts a comment only at the
    // start of a line, an escape QSettings does not know keeps its characters, and stored objects are
    // never rebuilt: a map of texts (older files keep "Env" so) is read, any other one is skipped.
    // Fails when a section header is not closed.
    static std::expected<INIText, QString> readQtFormat(const QString& text);

    // The key prefix of a section header's name as QSettings gives it: empty for "General".
    static QString sectionPrefix(QStringView name);
    // A key as written in the file, as QSettings names it: '\' separates groups, %XX and %UXXXX escape characters.
    static QString unescapedKey(QStringView key);

    void addComment(const QString& line);
    // The comment lines met since the last value go with this key.
    void addValue(const QString& key, const QVariant& value);
    // Ends the text: comment lines not yet followed by a value stay at its end.
    void finish();

    const QMap<QString, QVariant>& values() const { return m_values; }
    const QList<Comment>& comments() const { return m_comments; }
    // Keys whose stored objects were not read.
    const QStringList& skipped() const { return m_skipped; }

private:
    QMap<QString, QVariant> m_values;
    QList<Comment> m_comments;
    QStringList m_pendingComments;
    QStringList m_skipped;
};
