/*
 * Sorts a token endpoint's reply into one of four kinds by looking at its content type, body and
 * network error.
 */
#include "accounts/OAuthTokenAnswer.h"

#include "accounts/CredentialsLog.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QVariantMap>

namespace {

QVariantMap jsonValues(const QByteArray& body)
{
    // Text that is not a JSON object gives an empty map, not an error.
    return QJsonDocument::fromJson(body).object().toVariantMap();
}

// The values of the body, read the way the library reads them for the content type; nothing for a
// type the library does not read.
QVariantMap bodyValues(const QByteArray& body, const QString& contentType)
{
    // Matched by prefix, so a type followed by a charset counts as well.
    if (contentType.startsWith(QLatin1String("text/html")) || contentType.startsWith(QLatin1String("application/x-www-form-urlencoded"))) {
        QVariantMap values;
        for (const auto& [name, value] : QUrlQuery(QString::fromUtf8(body)).queryItems(QUrl::FullyDecoded))
            values.insert(name, value);
        return values;
    }
    if (contentType.startsWith(QLatin1String("application/json")) || contentType.startsWith(QLatin1String("text/javascript")))
        return jsonValues(body);
    return {};
}

}  // namespace

OAuthTokenAnswer OAuthTokenAnswer::read(QNetworkReply* reply)
{
    // Peeking leaves the bytes in the reply for the OAuth library to read afterwards.
    const QByteArray body = reply->peek(reply->bytesAvailable());
    const QVariant contentType = reply->header(QNetworkRequest::ContentTypeHeader);
    QVariantMap values = bodyValues(body, contentType.toString());
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "OAuth2 request failed:" << CredentialsLog::redacted(body);
        // An error answer is read for its OAuth error whatever it calls its type.
        if (values.isEmpty())
            values = jsonValues(body);
    }

    OAuthTokenAnswer answer;
    // Checked first, so an OAuth error in the body wins over the HTTP status: a 400 with
    // "invalid_grant" is Refused, not Failed.
    if (const QString error = values.value(QStringLiteral("error")).toString(); !error.isEmpty()) {
        answer.kind = Kind::Refused;
        answer.error = error;
        answer.description = values.value(QStringLiteral("error_description")).toString();
    } else if (reply->error() != QNetworkReply::NoError) {
        answer.kind = Kind::Failed;
        // The library needs a content type to choose how to read the body, so a missing one is as
        // unreadable as a missing access token.
        answer.networkError = reply->error();
    } else if (contentType.isNull() || values.value(QStringLiteral("access_token")).toString().isEmpty()) {
        answer.kind = Kind::Unreadable;
    } else {
        answer.kind = Kind::Tokens;
    }
    return answer;
}
