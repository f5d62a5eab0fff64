/*
 * Passes values from the application's OAuth link connection on as callbackReceived, and sorts the
 * later token answer. Only an answer with tokens reaches the base class; other ends go out as
 * tokenRequestFailed.
 */
#include "accounts/CustomOAuthOobReplyHandler.h"

#include "accounts/AuthEnvironment.h"

CustomOAuthOobReplyHandler::CustomOAuthOobReplyHandler(QObject* parent) : QOAuthOobReplyHandler(parent)
{
    m_replies = AuthEnvironment::current()->connectOAuthReply(this, [this](const QVariantMap& values) { emit callbackReceived(values); });
}

CustomOAuthOobReplyHandler::~CustomOAuthOobReplyHandler()
{
    // The connected lambda captures this, so it must not run once destruction has begun.
    QObject::disconnect(m_replies);
}

QString CustomOAuthOobReplyHandler::callback() const
{
    return AuthEnvironment::current()->launcherBinaryName() + QStringLiteral("://oauth/microsoft");
}

void CustomOAuthOobReplyHandler::networkReplyFinished(QNetworkReply* reply)
{
    const OAuthTokenAnswer answer = OAuthTokenAnswer::read(reply);
    if (answer.kind == OAuthTokenAnswer::Kind::Tokens)
        QOAuthOobReplyHandler::networkReplyFinished(reply);
    else
        emit tokenRequestFailed(answer);
}
