#pragma once

#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// Text helpers shared by many parts of the launcher. None keeps state.
namespace StringUtils {

// Splits at the first occurrence of the separator: (before, after). Without one: (text, "").
QPair<QString, QString> splitFirst(const QString& text, QChar separator, Qt::CaseSensitivity cs = Qt::CaseSensitive);
QPair<QString, QString> splitFirst(const QString& text, const QString& separator, Qt::CaseSensitivity cs = Qt::CaseSensitive);
QPair<QString, QString> splitFirst(const QString& text, const QRegularExpression& separator);

// Compares so that embedded numbers sort by value ("file9" < "file10"), using the current locale.
int naturalCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs);

// 32 lower-case hexadecimal digits of a fresh random UUID.
QString getRandomAlphaNumeric();

// Localised size text in powers of 1024 ("1.5 MB").
QString humanReadableFileSize(qint64 bytes, int decimals = 1);

// Puts a line break between a closing list and an image that directly follows it.
QString htmlListPatch(QString html);

// The text as the game shows it, without its formatting codes: "§" and the colour or style character after it,
// in either case.
QString stripFormattingCodes(const QString& text);

// A URL's display text shortened to about the limit by eliding folders of its path.
QString truncateUrlHumanFriendly(const QUrl& url, int limit, bool hardLimit = false);

}  // namespace StringUtils

QSet<QString> toStringSet(const QStringList& list);
