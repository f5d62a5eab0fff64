#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <optional>

namespace Net {

// Errors that come from the server's side (an HTTP status of 5xx, or a refusal).
bool isServerError(QNetworkReply::NetworkError error);
// Errors where the service answered and refused; every server error is one.
bool isApplicationError(QNetworkReply::NetworkError error);

// An HTTP date such as "Sun, 06 Nov 1994 08:49:37 GMT" as a UTC time; invalid when it does not parse.
QDateTime parseHttpDate(const QString& text);

// The wait a "Retry-After" value asks for: a positive number of seconds, or an HTTP date that number of
// whole seconds after now. Nothing for anything else (zero, negative, past, unparsable).
std::optional<qint64> retryAfterSeconds(const QByteArray& value, const QDateTime& now);

// Whether secrets (keys, tokens, authorisation headers) may travel to this address: over https, or to
// this machine's loopback interface.
bool isSafeForSecrets(const QUrl& url);

// Whether a redirect from one address to another may be followed: only to http or https, and never
// from https down to http.
bool isAllowedRedirect(const QUrl& from, const QUrl& to);

// Text from outside as exactly one path segment of an address, percent-encoded; none for "." and "..",
// which read as steps of the path however they are encoded.
std::optional<QString> pathSegment(const QString& value);
// Text from outside as one query value: percent-encoded, so that it adds no parameter.
QString queryValue(const QString& value);

}  // namespace Net
