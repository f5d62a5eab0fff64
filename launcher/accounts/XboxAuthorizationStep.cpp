/*
 * Trades the account's Xbox user token for an XSTS token that is valid for one relying party.
 * perform posts the filled-in JSON template, and onRequestDone takes the reply through the
 * network, parsing and user hash checks before it writes the token. Each outcome is reported once,
 * so a helper that has already reported tells its caller to stop.
 */
#include "accounts/XboxAuthorizationStep.h"

#include "accounts/AuthServices.h"
#include "accounts/CredentialsLog.h"
#include "accounts/Parsers.h"
#include "utils/Json.h"

#include <QDebug>

namespace {

// Both placeholders sit inside JSON quotes, so their values must be escaped before they go in.
const QString bodyTemplate = QStringLiteral(R"XXX(
{
    "Properties": {
        "SandboxId": "RETAIL",
        "UserTokens": [
            "%1"
        ]
    },
    "RelyingParty": "%2",
    "TokenType": "JWT"
}
)XXX");

QString link(const QString& host, const QString& path)
{
    return QStringLiteral("https://%1%2").arg(host, path);
}

// The codes are above 2147483647, the largest 32-bit int, hence long long. A code without its own
// case is shown as a number in the closing message.
QString xerrText(long long code)
{
    switch (code) {
        case 2148916227:
            return XboxAuthorizationStep::tr(
                "This Microsoft account was banned by Xbox for violating one or more Community Standards for Xbox and is unable to be "
                "used.");
        case 2148916229:
            return XboxAuthorizationStep::tr(
                       "This Microsoft account is currently restricted and your guardian has not given you permission to play online. "
                       "Login to %1 and have your guardian change your permissions.")
                .arg(link(QStringLiteral("account.microsoft.com"), QStringLiteral("/family/")));
        case 2148916233:
            return XboxAuthorizationStep::tr("This Microsoft account does not have an Xbox Live profile. Buy the game on %1 first.")
                .arg(link(QStringLiteral("www.minecraft.net"), QStringLiteral("/en-us/store/minecraft-java-edition")));
        case 2148916234:
            return XboxAuthorizationStep::tr(
                "This Microsoft account has not accepted Xbox's Terms of Service. Please login and accept them.");
        case 2148916235:
            return XboxAuthorizationStep::tr("Xbox Live is not available in your country. You've been blocked.");
        case 2148916236:
            return XboxAuthorizationStep::tr(
                       "This Microsoft account requires proof of age to play. Please login to %1 to provide proof of age.")
                .arg(link(QStringLiteral("login.live.com"), QStringLiteral("/login.srf")));
        case 2148916237:
            return XboxAuthorizationStep::tr(
                "This Microsoft account has reached its limit for playtime. This Microsoft account has been blocked from logging in.");
        case 2148916238:
            return XboxAuthorizationStep::tr(
                       "This Microsoft account is underaged and is not linked to a family.\n\nPlease set up your account according to %1.")
                .arg(link(QStringLiteral("help.minecraft.net"), QStringLiteral("/hc/en-us/articles/4408968616077")));
    }
    return XboxAuthorizationStep::tr("XSTS authentication ended with unrecognized error(s):\n\n%1").arg(code);
}

}  // namespace

// token is where the result goes. Only the pointer is kept, so its target must live until the
// reply has been handled.
XboxAuthorizationStep::XboxAuthorizationStep(AccountData* data, Token* token, QString relyingParty, QString serviceName)
    : AuthRequestStep(data), m_token(token), m_relyingParty(std::move(relyingParty)), m_serviceName(std::move(serviceName))
{
}

QString XboxAuthorizationStep::describe()
{
    return tr("Getting authorization to access %1 services.").arg(m_serviceName);
}

void XboxAuthorizationStep::perform()
{
    // Both values go into one arg() call, which replaces the placeholders in a single pass; with
    // chained calls a "%2" inside the token would be replaced as well.
    const QString body = bodyTemplate.arg(jsonEscaped(m_data->userToken.token), jsonEscaped(m_relyingParty));
    sendRequest(QStringLiteral("XboxAuthorizationStep"), AuthServices::url(AuthServices::Service::Xsts, QStringLiteral("/xsts/authorize")),
                body.toUtf8(), xboxHeaders);
    qDebug() << "Getting authorization token for" << m_relyingParty;
}

void XboxAuthorizationStep::onRequestDone(QByteArray* reply)
{
    // A successful reply contains the token, so just the redacted form is logged.
    qCDebug(authCredentials) << "Authorization reply for" << m_serviceName << CredentialsLog::redacted(*reply);
    if (request()->error() != QNetworkReply::NoError) {
        logReplyError();
        // A refusal may carry an XErr code that explains it. If processSTSError returns true, it
        // has already emitted finished, and going on would report a second result. Refusals it
        // does not handle get the "Unknown STS error" text, other errors the general one.
        const bool refused = isRefusal(request()->error());
        if (refused && processSTSError(*reply))
            return;
        finishWithReplyError((refused ? tr("Unknown STS error for %1 services: %2") : tr("Failed to get authorization for %1 services: %2"))
                                 .arg(m_serviceName, errorText()));
        return;
    }
    // Parsed into a local first, so *m_token keeps its former value when parsing or the hash
    // comparison fails.
    Token fresh;
    if (!Parsers::parseXTokenResponse(*reply, fresh, m_serviceName)) {
        emit finished(AccountTaskState::Errored,
                      tr("Could not parse authorization response for access to %1 services.").arg(m_serviceName));
        return;
    }
    // The "uhs" value must match the one in the user token that was sent; a different one means
    // the reply belongs to another user, and the token is dropped.
    if (fresh.extra.value(QStringLiteral("uhs")) != m_data->userToken.extra.value(QStringLiteral("uhs"))) {
        emit finished(AccountTaskState::Errored,
                      tr("Server has changed %1 authorization user hash in the reply. Something is wrong.").arg(m_serviceName));
        return;
    }
    *m_token = fresh;
    emit finished(AccountTaskState::Working, tr("Got authorization to access %1").arg(m_relyingParty));
}

bool XboxAuthorizationStep::processSTSError(const QByteArray& reply)
{
    // Only an authentication error (HTTP 401) is examined for a code; false leaves the reporting
    // to onRequestDone.
    if (request()->error() != QNetworkReply::AuthenticationRequiredError)
        return false;
    const auto document = Json::requireDocument(reply, QStringLiteral("XSTS error response"));
    if (!document) {
        qWarning() << "Cannot parse error XSTS response as JSON:" << document.error();
        emit finished(AccountTaskState::Errored,
                      tr("Cannot parse %1 authorization error response as JSON: %2").arg(m_serviceName, document.error()));
        // True means that the outcome has been reported, not that the reply was understood, so
        // unreadable JSON and a missing XErr return it too.
        return true;
    }
    long long code = -1;
    if (!Parsers::getNumber(document->object().value(QStringLiteral("XErr")), code)) {
        emit finished(AccountTaskState::Errored, tr("XErr element is missing from %1 authorization error response.").arg(m_serviceName));
        return true;
    }
    emit finished(AccountTaskState::Errored, xerrText(code));
    return true;
}
