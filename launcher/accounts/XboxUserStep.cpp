/*
 * Trades the account's Microsoft access token for an Xbox user token. perform() fills the JSON
 * body and sends it; onRequestDone() stores the parsed answer in m_data, and both an unreadable
 * answer and a good one end the step through the finished signal.
 */
#include "accounts/XboxUserStep.h"

#include "accounts/AuthServices.h"
#include "accounts/Parsers.h"

#include <QDebug>

namespace {

const QString bodyTemplate = QStringLiteral(R"XXX(
{
    "Properties": {
        "AuthMethod": "RPS",
        "SiteName": "%1",
        "RpsTicket": "d=%2"
    },
    "RelyingParty": "%3",
    "TokenType": "JWT"
}
)XXX");

}  // namespace

QString XboxUserStep::describe()
{
    return tr("Logging in as an Xbox user.");
}

void XboxUserStep::perform()
{
    // One arg() call fills all three places in a single pass, so a percent sign inside the token
    // is not taken for a placeholder.
    const QString body =
        bodyTemplate.arg(AuthServices::xboxUserAuthHost, jsonEscaped(m_data->msaToken.token), AuthServices::xboxLiveRelyingParty);
    sendRequest(QStringLiteral("XboxUserStep"),
                AuthServices::url(AuthServices::Service::XboxUserAuth, QStringLiteral("/user/authenticate")), body.toUtf8(), xboxHeaders);
    qDebug() << "First layer of Xbox auth ... commencing.";
}

void XboxUserStep::onRequestDone(QByteArray* reply)
{
    if (request()->error() != QNetworkReply::NoError) {
        logReplyError();
        finishWithReplyError(tr("Xbox user authentication failed: %1").arg(errorText()));
        return;
    }
    // Parsed into a local, so that an unreadable answer leaves the account's present user token as
    // it was.
    Token fresh;
    if (!Parsers::parseXTokenResponse(*reply, fresh, QStringLiteral("UToken"))) {
        qWarning() << "Could not parse user authentication response...";
        emit finished(AccountTaskState::Errored, tr("Xbox user authentication response could not be understood."));
        return;
    }
    m_data->userToken = fresh;
    emit finished(AccountTaskState::Working, tr("Got Xbox user token"));
}
