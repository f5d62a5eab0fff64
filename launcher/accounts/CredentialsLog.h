#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>

// "launcher.auth.credentials": the sign-in services' answers, at debug level, off unless the user
// turns the category on. Whatever is written there goes through CredentialsLog::redacted first.
Q_DECLARE_LOGGING_CATEGORY(authCredentials)

namespace CredentialsLog {

// The answer as loggable text: the values of "Token", "access_token", "refresh_token", "id_token",
// "xtoken", "device_code" and "code" (at any depth, keys in any letter case) are replaced by
// "<redacted>". JSON comes back as compact JSON; other text has such values replaced where they
// follow the key and ':' or '=', quoted with double or single quotes or not quoted.
QString redacted(const QByteArray& answer);
// A map of answer values (a token's extras) in the same way.
QString redacted(const QVariantMap& values);

}  // namespace CredentialsLog
