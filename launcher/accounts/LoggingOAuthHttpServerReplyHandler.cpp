/*
 * Serves the page that ends the browser's part of the sign-in, and sorts the later token answer:
 * tokens go to the base class, other ends out as tokenRequestFailed.
 */
#include "accounts/LoggingOAuthHttpServerReplyHandler.h"

namespace {

const QString callbackPage = QStringLiteral(R"(
    <noscript>
      <meta http-equiv="Refresh" content="0; URL=%1" />
    </noscript>
    Login Successful, redirecting...
    <script>
      window.location.replace("%1");
    </script>
    )");

}  // namespace

LoggingOAuthHttpServerReplyHandler::LoggingOAuthHttpServerReplyHandler(const QString& loginSuccessUrl, QObject* parent)
    : QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, parent)
{
    // One arg() call fills both places of %1, the script's and the one for browsers without
    // scripts.
    setCallbackText(callbackPage.arg(loginSuccessUrl));
}

void LoggingOAuthHttpServerReplyHandler::networkReplyFinished(QNetworkReply* reply)
{
    const OAuthTokenAnswer answer = OAuthTokenAnswer::read(reply);
    if (answer.kind == OAuthTokenAnswer::Kind::Tokens)
        QOAuthHttpServerReplyHandler::networkReplyFinished(reply);
    else
        emit tokenRequestFailed(answer);
}
