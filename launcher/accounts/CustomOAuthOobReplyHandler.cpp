#include "accounts/CustomOAuthOobReplyHandler.h"

#include "accounts/AuthEnvironment.h"
#include "accounts/CredentialsLog.h"

#include <QDebug>

CustomOAuthOobReplyHandler::CustomOAuthOobReplyHandler(QObject* parent) : QOAuthOobReplyHandler(parent)
{
    m_replies = AuthEnvironment::current()->connectOAuthReply(this, [this](const QVariantMap& values) { emit callbackReceived(values); });
}

CustomOAuthOobReplyHandler::~CustomOAuthOobReplyHandler()
{
    QObject::disconnect(m_replies);
}

QString CustomOAuthOobReplyHandler::callback() const
{
    return AuthEnvironment::current()->launcherBinaryName() + QStringLiteral("://oauth/microsoft");
}

void CustomOAuthOobReplyHandler::networkReplyFinished(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "OAuth2 request failed:" << CredentialsLog::redacted(reply->peek(reply->bytesAvailable()));
        emit tokenRequestFailed(reply->error());
    }
    QOAuthOobReplyHandler::networkReplyFinished(reply);
}
