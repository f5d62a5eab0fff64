/*
 * Sends the XSTS token and its user hash to the game services and stores the parsed answer as the
 * account's game token. perform() starts the request and onRequestDone() ends the step, as an
 * error if the request or the parsing fails.
 */
#include "accounts/LauncherLoginStep.h"

#include "accounts/AuthServices.h"
#include "accounts/CredentialsLog.h"
#include "accounts/Parsers.h"

#include <QDebug>

namespace {

const QString bodyTemplate = QStringLiteral(R"XXX(
{
    "xtoken": "XBL3.0 x=%1;%2",
    "platform": "PC_LAUNCHER"
}
)XXX");

}  // namespace

QString LauncherLoginStep::describe()
{
    return tr("Fetching Minecraft access token");
}

void LauncherLoginStep::perform()
{
    // A missing "uhs" gives an empty hash, and the request is sent all the same.
    const QString userHash = m_data->xstsToken.extra.value(QStringLiteral("uhs")).toString();
    // Both values stand inside JSON string literals, so they are escaped. Filling both places in
    // one call keeps a "%2" within the hash from being replaced.
    const QString body = bodyTemplate.arg(jsonEscaped(userHash), jsonEscaped(m_data->xstsToken.token));
    sendRequest(QStringLiteral("LauncherLoginStep"),
                AuthServices::url(AuthServices::Service::MinecraftServices, QStringLiteral("/launcher/login")), body.toUtf8(), jsonHeaders);
    qDebug() << "Getting Minecraft access token...";
}

void LauncherLoginStep::onRequestDone(QByteArray* reply)
{
    qCDebug(authCredentials) << "Launcher login reply" << CredentialsLog::redacted(*reply);
    if (request()->error() != QNetworkReply::NoError) {
        logReplyError();
        finishWithReplyError(tr("Failed to get Minecraft access token: %1").arg(errorText()));
        return;
    }
    if (!Parsers::parseMojangResponse(*reply, m_data->gameToken)) {
        qWarning() << "Could not parse login_with_xbox response...";
        emit finished(AccountTaskState::Errored, tr("Failed to parse the Minecraft access token response."));
        return;
    }
    emit finished(AccountTaskState::Working, tr("Got Minecraft access token"));
}
