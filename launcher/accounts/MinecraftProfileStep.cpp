/*
 * Asks the Minecraft services for the profile that belongs to the game token and puts it into the
 * account record. perform() sends the request and onRequestDone judges the answer, so an earlier
 * step must have stored the game token.
 */
#include "accounts/MinecraftProfileStep.h"

#include "accounts/AuthServices.h"
#include "accounts/CredentialsLog.h"
#include "accounts/Parsers.h"

#include <QDebug>
#include <QMetaEnum>

QString MinecraftProfileStep::describe()
{
    return tr("Fetching the Minecraft profile.");
}

void MinecraftProfileStep::perform()
{
    const QByteArray authorization = QStringLiteral("Bearer %1").arg(m_data->gameToken.token).toUtf8();
    sendRequest(QStringLiteral("MinecraftProfileStep"),
                AuthServices::url(AuthServices::Service::MinecraftServices, QStringLiteral("/minecraft/profile")), std::nullopt,
                jsonHeaders + QList<Net::HeaderPair>{{"Authorization", authorization}});
}

void MinecraftProfileStep::onRequestDone(QByteArray* reply)
{
    const QNetworkReply::NetworkError error = request()->error();
    // Not found is a valid answer here: the account has no profile yet. Any old profile is cleared
    // and the state stays Working, so the sign-in goes on.
    if (error == QNetworkReply::ContentNotFoundError) {
        m_data->profile = MinecraftProfile();
        emit finished(AccountTaskState::Working, tr("Account has no Minecraft profile."));
        return;
    }
    if (error != QNetworkReply::NoError) {
        qWarning() << "Error getting profile:";
        qWarning() << " HTTP Status       :" << request()->replyStatusCode();
        qWarning() << " Internal error no.:" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        qWarning() << " Error string      :" << request()->errorString();
        qWarning() << " Response:";
        qWarning() << CredentialsLog::redacted(*reply);
        finishWithReplyError(tr("Minecraft Java profile acquisition failed: %1").arg(errorText()));
        return;
    }
    if (!Parsers::parseMinecraftProfile(*reply, m_data->profile)) {
        // The parser writes straight into the record and may stop halfway, for example with an id
        // but no name, so the partial profile is wiped.
        m_data->profile = MinecraftProfile();
        emit finished(AccountTaskState::Errored, tr("Minecraft Java profile response could not be parsed"));
        return;
    }
    emit finished(AccountTaskState::Working, tr("Got Minecraft profile"));
}
