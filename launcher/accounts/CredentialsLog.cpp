/*
 * Masks secret values in service answers before they are logged. An answer that parses as JSON is
 * rebuilt by redactedObject() and redactedValue(), which call each other down to the innermost
 * level. One that does not parse goes through two text patterns. Both ways use the same key list.
 */
#include "accounts/CredentialsLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

Q_LOGGING_CATEGORY(authCredentials, "launcher.auth.credentials", QtWarningMsg)

namespace CredentialsLog {

namespace {

// The names are also joined into a regular expression, so a new one must not contain characters
// that are special there.
const QStringList secretKeys = {
    QStringLiteral("token"),  QStringLiteral("access_token"), QStringLiteral("refresh_token"), QStringLiteral("id_token"),
    QStringLiteral("xtoken"), QStringLiteral("device_code"),  QStringLiteral("code"),
};
const QString hidden = QStringLiteral("<redacted>");

bool isSecretKey(const QString& key)
{
    // The whole key must match: "token_type" stays readable.
    return secretKeys.contains(key, Qt::CaseInsensitive);
}

QJsonValue redactedValue(const QJsonValue& value);

QJsonObject redactedObject(const QJsonObject& object)
{
    QJsonObject result;
    // A secret key hides its value whatever the type, even a whole object or array.
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), isSecretKey(it.key()) ? QJsonValue(hidden) : redactedValue(it.value()));
    return result;
}

QJsonValue redactedValue(const QJsonValue& value)
{
    if (value.isObject())
        return redactedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(redactedValue(element));
        return array;
    }
    return value;
}

QRegularExpression afterSecretKey(const char* valuePattern)
{
    // Group 1 is the key and group 2 the separator with the key's closing quote. The value pattern
    // therefore starts at group 3, which the quoted pattern refers back to. The word boundary
    // keeps "error_code" from matching as "code".
    const QString keys = secretKeys.join(QLatin1Char('|'));
    return QRegularExpression(QStringLiteral(R"(\b(%1)(["']?\s*[:=]\s*)%2)").arg(keys, QLatin1String(valuePattern)),
                              QRegularExpression::CaseInsensitiveOption);
}

// For text that is not JSON (a form answer, a cut-off document): the value after a secret key and
// ':' or '=', up to its closing quote (double or single), or when it is not quoted up to where such a
// value ends.
QString redactedText(QString text)
{
    static const QRegularExpression quoted = afterSecretKey(R"((["'])(?:(?!\3)[\s\S])*)");
    static const QRegularExpression bare = afterSecretKey(R"(()[^"'&\s,;}]+)");
    // The match stops before the closing quote, so that quote stays in the text. In a cut-off
    // document it runs to the end.
    text.replace(quoted, QStringLiteral("\\1\\2\\3") + hidden);
    // Quoted values no longer match here, since a bare value cannot begin with a quote.
    // "code=abc&state=1" becomes "code=<redacted>&state=1".
    return text.replace(bare, QStringLiteral("\\1\\2") + hidden);
}

}  // namespace

QString redacted(const QByteArray& answer)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError)
        return redactedText(QString::fromUtf8(answer));
    if (document.isArray())
        return QString::fromUtf8(QJsonDocument(redactedValue(document.array()).toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(redactedObject(document.object())).toJson(QJsonDocument::Compact));
}

QString redacted(const QVariantMap& values)
{
    return QString::fromUtf8(QJsonDocument(redactedObject(QJsonObject::fromVariantMap(values))).toJson(QJsonDocument::Compact));
}

}  // namespace CredentialsLog
