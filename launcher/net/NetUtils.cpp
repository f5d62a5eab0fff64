/*
 * Classifies network errors, reads dates and waits from HTTP headers, and decides which addresses
 * may receive secrets or be redirected to. The functions stand alone and share no state. Request
 * applies the wait, secret and redirect rules while it sends; the two encoders turn outside text
 * into parts of an address.
 */
#include "net/NetUtils.h"

#include <QHostAddress>
#include <QLocale>
#include <QSet>

namespace Net {

bool isServerError(QNetworkReply::NetworkError error)
{
    static const QSet<QNetworkReply::NetworkError> errors = {
        QNetworkReply::ContentAccessDenied,     QNetworkReply::InternalServerError, QNetworkReply::OperationNotImplementedError,
        QNetworkReply::ServiceUnavailableError, QNetworkReply::UnknownServerError,
    };
    return errors.contains(error);
}

bool isApplicationError(QNetworkReply::NetworkError error)
{
    static const QSet<QNetworkReply::NetworkError> errors = {
        QNetworkReply::ProxyAuthenticationRequiredError,
        QNetworkReply::ContentAccessDenied,
        QNetworkReply::ContentOperationNotPermittedError,
        QNetworkReply::ContentNotFoundError,
        QNetworkReply::AuthenticationRequiredError,
        QNetworkReply::ContentConflictError,
        QNetworkReply::ContentGoneError,
        QNetworkReply::UnknownContentError,
        QNetworkReply::ProtocolInvalidOperationError,
        QNetworkReply::InternalServerError,
        QNetworkReply::OperationNotImplementedError,
        QNetworkReply::ServiceUnavailableError,
        QNetworkReply::UnknownServerError,
    };
    return errors.contains(error);
}

QDateTime parseHttpDate(const QString& text)
{
    // Day and month names are English whatever the user's locale.
    QDateTime date = QLocale::c().toDateTime(text.trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // The pattern matches GMT as plain text, so the parsed time counts as local; this relabels it
    // as UTC without moving the clock digits.
    date.setTimeSpec(Qt::UTC);
    return date;
}

std::optional<qint64> retryAfterSeconds(const QByteArray& value, const QDateTime& now)
{
    const QString text = QString::fromLatin1(value).trimmed();
    // Only the date form ends in GMT; anything else must be a whole number. At 08:49:00, a date of
    // 08:49:37 gives 37.
    if (text.endsWith(QLatin1String("GMT"))) {
        const QDateTime date = parseHttpDate(text);
        if (!date.isValid())
            return std::nullopt;
        const qint64 seconds = now.secsTo(date);
        return seconds > 0 ? std::optional(seconds) : std::nullopt;
    }
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    return ok && seconds > 0 ? std::optional(seconds) : std::nullopt;
}

bool isSafeForSecrets(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isAllowedRedirect(const QUrl& from, const QUrl& to)
{
    const QString scheme = to.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return !(from.scheme() == QLatin1String("https") && scheme != QLatin1String("https"));
}

std::optional<QString> pathSegment(const QString& value)
{
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return std::nullopt;
    // A slash is encoded too: "a/b" becomes "a%2Fb" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryValue(const QString& value)
{
    // "a&b=c" becomes "a%26b%3Dc".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace Net
