/*
 * Independent text helpers for splitting, ordering, formatting and shortening strings. They share
 * no changing state; the static expression and code table are built on first use and only read
 * afterwards. The splitFirst() overloads just locate the separator and leave the cutting to
 * splitAt(), while naturalCompare() relies on charAt() to read one place past the end of either
 * string.
 */
#include "utils/StringUtils.h"

#include <QLocale>
#include <QUuid>

namespace StringUtils {

namespace {

QPair<QString, QString> splitAt(const QString& text, qsizetype index, qsizetype separatorLength)
{
    // Without a separator the whole text is the first part and the second is null. Only the first
    // separator counts: "a=b=c" at '=' gives "a" and "b=c".
    if (index < 0)
        return {text, QString()};
    return {text.left(index), text.mid(index + separatorLength)};
}

// Past the end reads as the null character, which the comparison treats as "no digit".
QChar charAt(const QString& text, qsizetype index)
{
    return index < text.size() ? text.at(index) : QChar();
}

}  // namespace

QPair<QString, QString> splitFirst(const QString& text, QChar separator, Qt::CaseSensitivity cs)
{
    return splitAt(text, text.indexOf(separator, 0, cs), 1);
}

QPair<QString, QString> splitFirst(const QString& text, const QString& separator, Qt::CaseSensitivity cs)
{
    return splitAt(text, text.indexOf(separator, 0, cs), separator.size());
}

QPair<QString, QString> splitFirst(const QString& text, const QRegularExpression& separator)
{
    const auto match = separator.match(text);
    if (!match.hasMatch())
        return {text, QString()};
    // The length comes from the match, since an expression can match separators of different
    // lengths.
    return splitAt(text, match.capturedStart(), match.capturedLength());
}

int naturalCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    qsizetype p = 0;
    qsizetype q = 0;
    // The bound is <= so that the end of the shorter string still takes part, as the null
    // character. That character is neither space nor digit, which also stops the skipping loops
    // below at the end.
    while (p <= a.size() && q <= b.size()) {
        QChar x = charAt(a, p);
        QChar y = charAt(b, q);
        // White space is skipped wherever it stands, so "a b" and "ab" differ only in the final
        // comparison.
        while (x.isSpace())
            x = charAt(a, ++p);
        while (y.isSpace())
            y = charAt(b, ++q);

        if (x.isDigit() && y.isDigit()) {
            // Leading zeros must go first, because the run's length decides which number is
            // greater. A run of zeros alone becomes empty and so sorts below any other number.
            while (x.isDigit() && x.digitValue() == 0)
                x = charAt(a, ++p);
            while (y.isDigit() && y.digitValue() == 0)
                y = charAt(b, ++q);

            // Of two numbers the longer is greater; of equal length the first differing digit decides.
            int firstDifference = 0;
            qsizetype i = p;
            qsizetype j = q;
            for (; i <= a.size() && j <= b.size(); ++i, ++j) {
                const bool uDigit = charAt(a, i).isDigit();
                const bool vDigit = charAt(b, j).isDigit();
                if (!uDigit && !vDigit)
                    break;
                // A run that ends first is the smaller number, whatever firstDifference says: for
                // "img12" and "img9" the digits 1 and 9 set it to -1, but then only the first
                // string has another digit, and the result is 1.
                if (!uDigit)
                    return -1;
                if (!vDigit)
                    return 1;
                if (firstDifference == 0) {
                    const auto u = charAt(a, i).unicode();
                    const auto v = charAt(b, j).unicode();
                    firstDifference = u < v ? -1 : (u > v ? 1 : 0);
                }
            }
            if (firstDifference != 0)
                return firstDifference;
            // Equal runs are passed over whole: read again from each of their digits, a long run would
            // cost time in the square of its length.
            p = i;
            q = j;
            continue;
        }

        if (cs == Qt::CaseInsensitive) {
            if (!x.isLower())
                x = x.toLower();
            if (!y.isLower())
                y = y.toLower();
        }

        const int order = QString(x).localeAwareCompare(QString(y));
        if (order < 0)
            return -1;
        if (order > 0)
            return 1;
        ++p;
        ++q;
    }
    // Equal for the natural order ("file02", "file2"): still give them a stable order.
    return QString::compare(a, b, cs);
}

QString getRandomAlphaNumeric()
{
    // Id128 leaves out braces and dashes, which gives 32 hexadecimal digits.
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString humanReadableFileSize(qint64 bytes, int decimals)
{
    // The traditional format divides by 1024 but keeps the short unit names, so 1536 bytes with
    // two decimals read "1.50 kB" in an English locale.
    return QLocale().formattedDataSize(bytes, decimals, QLocale::DataSizeTraditionalFormat);
}

QString htmlListPatch(QString html)
{
    // Puts a line break between a list and an image that follows it with nothing but white space
    // between: "</ul> <img " becomes "</ul><br> <img ".
    static const QRegularExpression listEnd(QStringLiteral("<\\s*/\\s*ul\\s*>"));
    auto match = listEnd.match(html);
    while (match.hasMatch()) {
        const auto tagEnd = html.indexOf(QLatin1Char('>'), match.capturedStart());
        const auto afterList = tagEnd + 1;
        const auto image = html.indexOf(QStringLiteral("<img "), afterList);
        // No image after this list means none after a later one either, so the search can stop.
        if (image < 0)
            break;
        if (html.mid(afterList, image - afterList).trimmed().isEmpty())
            html.insert(afterList, QStringLiteral("<br>"));
        // Searching on from behind this tag guarantees progress. An image that belongs to a later
        // list fails the blank test here, as that list's end tag lies in between, and is handled
        // in that list's turn.
        match = listEnd.match(html, afterList);
    }
    return html;
}

QString stripFormattingCodes(const QString& text)
{
    static const QString codes = QStringLiteral("0123456789abcdefklmnor");
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A section sign goes only together with a known code after it, in either case; one at the
        // very end or before another character stays in the text.
        if (text.at(i) == u'§' && i + 1 < text.size() && codes.contains(text.at(i + 1).toLower())) {
            ++i;
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

QString truncateUrlHumanFriendly(const QUrl& url, int limit, bool hardLimit)
{
    const auto full = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    if (full.size() <= limit)
        return full;

    auto folders = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    // An address ending in a slash gives an empty file name here. split() returns at least one
    // element, so takeLast() has something to take.
    const auto file = folders.takeLast();
    if (!folders.isEmpty() && folders.first().isEmpty())
        folders.removeFirst();
    // The folder holding the file is always left out, even in the first try.
    if (!folders.isEmpty())
        folders.removeLast();

    const auto query = url.query(QUrl::PrettyDecoded);
    const auto querySuffix = query.isEmpty() ? QString() : QLatin1Char('?') + query;
    const auto compact = [&] {
        const auto prefix = folders.isEmpty() ? QString() : folders.join(QLatin1Char('/')) + QLatin1Char('/');
        // All parts go into one arg() call, which fills the places in a single pass; in chained
        // calls a percent escape such as %20 in an earlier part could be taken for a placeholder.
        return QStringLiteral("%1://%2/%3%4")
            .arg(url.scheme(), url.host(QUrl::FullyDecoded), prefix + QStringLiteral(".../") + file, querySuffix);
    };

    auto text = compact();
    // Drops folders from the right: "/a/b/c/f.zip" is tried as "/a/b/.../f.zip", "/a/.../f.zip"
    // and "/.../f.zip". When even the last is too long, the result exceeds limit unless hardLimit
    // is set.
    while (text.size() > limit && !folders.isEmpty()) {
        folders.removeLast();
        text = compact();
    }
    if (text.size() >= limit && hardLimit)
        return full.left(limit - 3) + QStringLiteral("...");
    // The hard cut above works on the full address, not the shortened one, so it keeps the
    // beginning and may lose the file name.
    return text;
}

}  // namespace StringUtils

QSet<QString> toStringSet(const QStringList& list)
{
    // Duplicates collapse into one entry and the order of the list is lost.
    return QSet<QString>(list.begin(), list.end());
}
