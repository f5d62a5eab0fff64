#include "accounts/LoggingOAuthHttpServerReplyHandler.h"

#include "accounts/CredentialsLog.h"

#include <QDebug>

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
    setCallbackText(callbackPage.arg(loginSuccessUrl));
}

void LoggingOAuthHttpServerReplyHandler::networkReplyFinished(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "OAuth2 request failed:" << CredentialsLog::redacted(reply->peek(reply->bytesAvailable()));
        emit tokenRequestFailed(reply->error());
    }
    QOAuthHttpServerReplyHandler::networkReplyFinished(reply);
}
