/*
 * Runs an OAuth sign-in against the Microsoft login service and writes the resulting tokens into
 * the account record. The constructor picks a reply handler and wires the flow's signals to slots;
 * perform() then either exchanges the stored refresh token or starts a browser grant. In the
 * browser case a redirect passes the state check in onRedirect before the flow goes on to ask for
 * tokens. Success ends in onGranted, while failures converge on onRequestFailed or onServerError,
 * which turn them into an account state and emit finished.
 */
#include "accounts/MSAStep.h"

#include "accounts/AuthEnvironment.h"
#include "accounts/AuthServices.h"
#include "accounts/CustomOAuthOobReplyHandler.h"
#include "accounts/LoggingOAuthHttpServerReplyHandler.h"
#include "accounts/platform/SchemeHandler.h"
#include "net/NetUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>

#include <array>

namespace {

const QString scope = QStringLiteral("XboxLive.SignIn XboxLive.offline_access");

// Uses "-" and "_" in place of "+" and "/" and drops the trailing "=", the form PKCE prescribes
// for both verifier and challenge.
QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray newCodeVerifier()
{
    // Eight 32-bit words give 32 bytes, which encode to 43 characters, the shortest verifier PKCE
    // allows. The system generator is used because the value must not be predictable.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return base64Url(QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words))));
}

// The redirect comes to a local server when the program runs from a mounted single-file image or
// with portable data (the desktop's scheme registration would name another copy), and whenever the
// scheme is not registered to this program.
bool useLocalServer(const AuthEnvironment& environment)
{
    return QCoreApplication::applicationFilePath().startsWith(QLatin1String("/tmp/.mount_")) || environment.isPortable() ||
           !Accounts::Platform::isSchemeHandlerRegistered(environment.launcherBinaryName());
}

}  // namespace

MSAStep::MSAStep(AccountData* data, bool silent) : AuthStep(data), m_silent(silent)
{
    AuthEnvironment* environment = AuthEnvironment::current();
    m_clientID = environment->getMSAClientID();

    // Either handler is a child of this step and stays reachable through m_replyHandler, which
    // abort() and guardRedirects() need later.
    if (useLocalServer(*environment)) {
        auto* handler = new LoggingOAuthHttpServerReplyHandler(environment->loginCallbackUrl(), this);
        connect(handler, &LoggingOAuthHttpServerReplyHandler::tokenRequestFailed, this, &MSAStep::onTokenRequestFailed);
        m_replyHandler = handler;
    } else {
        auto* handler = new CustomOAuthOobReplyHandler(this);
        connect(handler, &CustomOAuthOobReplyHandler::tokenRequestFailed, this, &MSAStep::onTokenRequestFailed);
        m_replyHandler = handler;
    }

    m_oauth2.setReplyHandler(m_replyHandler);
    m_oauth2.setAuthorizationUrl(
        AuthServices::url(AuthServices::Service::MicrosoftLogin, QStringLiteral("/consumers/oauth2/v2.0/authorize")));
    m_oauth2.setAccessTokenUrl(AuthServices::url(AuthServices::Service::MicrosoftLogin, QStringLiteral("/consumers/oauth2/v2.0/token")));
    m_oauth2.setScope(scope);
    m_oauth2.setClientIdentifier(m_clientID);
    m_oauth2.setNetworkAccessManager(environment->network());

    connect(&m_oauth2, &QOAuth2AuthorizationCodeFlow::granted, this, &MSAStep::onGranted);
    connect(&m_oauth2, &QOAuth2AuthorizationCodeFlow::authorizeWithBrowser, this, &MSAStep::authorizeWithBrowser);
    connect(&m_oauth2, &QOAuth2AuthorizationCodeFlow::requestFailed, this, &MSAStep::onRequestFailed);
    connect(&m_oauth2, &QOAuth2AuthorizationCodeFlow::error, this, &MSAStep::onServerError);
    connect(&m_oauth2, &QOAuth2AuthorizationCodeFlow::extraTokensChanged, this,
            [this](const QVariantMap& tokens) { m_data->msaToken.extra = tokens; });
    // Connected after setClientIdentifier above, so the configured id does not overwrite the one
    // in the record. Wired earlier, it would make the two equal and the comparison in
    // performSilent pointless.
    connect(&m_oauth2, &QOAuth2AuthorizationCodeFlow::clientIdentifierChanged, this,
            [this](const QString& clientId) { m_data->msaClientId = clientId; });
}

QString MSAStep::describe()
{
    return tr("Logging in with Microsoft account.");
}

void MSAStep::perform()
{
    if (m_silent)
        performSilent();
    else
        performInteractive();
}

void MSAStep::abort()
{
    // Cutting the handler off from the flow as well keeps a late redirect from starting a token
    // exchange. The cast below gives null for the URL-scheme handler, which has no server to
    // close.
    disconnect(&m_oauth2, nullptr, this, nullptr);
    disconnect(m_replyHandler, nullptr, this, nullptr);
    disconnect(m_replyHandler, nullptr, &m_oauth2, nullptr);
    if (auto* server = qobject_cast<QOAuthHttpServerReplyHandler*>(m_replyHandler))
        server->close();
}

void MSAStep::performSilent()
{
    // A refresh token is bound to the client id it was issued to, so a record made under another
    // id ends as Disabled before anything is sent.
    if (m_clientID != m_data->msaClientId) {
        emit finished(AccountTaskState::Disabled, tr("Microsoft user authentication failed - client identification has changed."));
        return;
    }
    if (m_data->msaToken.refreshToken.isEmpty()) {
        emit finished(AccountTaskState::Disabled, tr("Microsoft user authentication failed - refresh token is empty."));
        return;
    }
    // The flow needs the token before it is told to refresh. The outcome arrives later, through
    // onGranted or one of the failure slots.
    m_oauth2.setRefreshToken(m_data->msaToken.refreshToken);
    m_oauth2.refreshAccessToken();
}

void MSAStep::performInteractive()
{
    // Must be set before grant() and stay unchanged until the token request: addSignInParameters
    // hashes it for the first stage and sends it as it is in the second.
    m_codeVerifier = newCodeVerifier();
    m_oauth2.setModifyParametersFunction(
        [this](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) { addSignInParameters(stage, parameters); });

    *m_data = AccountData();
    // The fresh record has lost its client id, which a later silent sign-in compares with the
    // configured one.
    m_data->msaClientId = m_clientID;

    m_oauth2.grant();
    // Comes after grant() because it can only take over a connection between handler and flow that
    // already exists.
    guardRedirects();
}

void MSAStep::addSignInParameters(QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) const
{
    // Always let the user choose the account.
    parameters->replace(QStringLiteral("prompt"), QStringLiteral("select_account"));
    // The authorization request carries just the SHA-256 hash of the verifier. The service hashes
    // the verifier from the token request and compares, so a code caught on its way back is
    // useless without the verifier.
    if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
        const QByteArray challenge = base64Url(QCryptographicHash::hash(m_codeVerifier, QCryptographicHash::Sha256));
        parameters->replace(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
        parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
        parameters->replace(QStringLiteral("code_verifier"), QString::fromLatin1(m_codeVerifier));
    }
}

void MSAStep::guardRedirects()
{
    // This Qt ends a sign-in with any redirect's error before it compares the redirect's state with its
    // own, so that any local link could end a sign-in with a stranger's text: redirects reach the OAuth
    // flow only through the state check.
    if (disconnect(m_replyHandler, &QAbstractOAuthReplyHandler::callbackReceived, &m_oauth2,
                   &QAbstractOAuth2::authorizationCallbackReceived))
        connect(m_replyHandler, &QAbstractOAuthReplyHandler::callbackReceived, this, &MSAStep::onRedirect);
}

void MSAStep::onRedirect(const QVariantMap& values)
{
    // The state may arrive percent-encoded, so it is decoded before the comparison. An empty state
    // of the flow matches nothing; otherwise a redirect without a state would pass.
    const QString state = QUrl::fromPercentEncoding(values.value(QStringLiteral("state")).toByteArray());
    if (m_oauth2.state().isEmpty() || state != m_oauth2.state()) {
        qWarning() << "Ignored a sign-in redirect that does not belong to the running sign-in";
        return;
    }
    // Emits the flow's own signal, so that it continues as if the handler were still connected to
    // it directly.
    emit m_oauth2.authorizationCallbackReceived(values);
}

void MSAStep::onGranted()
{
    // The record is filled completely before finished is emitted, because whoever receives the
    // signal may go on with the token at once.
    m_data->msaClientId = m_oauth2.clientIdentifier();
    m_data->msaToken.issuedAt = QDateTime::currentDateTimeUtc();
    m_data->msaToken.expiresAt = m_oauth2.expirationAt();
    m_data->msaToken.extra = m_oauth2.extraTokens();
    m_data->msaToken.refreshToken = m_oauth2.refreshToken();
    m_data->msaToken.token = m_oauth2.token();
    emit finished(AccountTaskState::Working, tr("Got MSA token"));
}

void MSAStep::onTokenRequestFailed(const OAuthTokenAnswer& answer)
{
    switch (answer.kind) {
        case OAuthTokenAnswer::Kind::Refused:
            // A refresh token the service no longer takes ("invalid_grant") ends the session: the user signs in again.
            onServerError(answer.error, answer.description, QUrl());
            return;
        case OAuthTokenAnswer::Kind::Unreadable:
            onRequestFailed(QAbstractOAuth::Error::ServerError);
            return;
        case OAuthTokenAnswer::Kind::Tokens:
        case OAuthTokenAnswer::Kind::Failed:
            break;
    }
    const QNetworkReply::NetworkError error = answer.networkError;
    // A refusal is the service's answer; anything else means it could not be reached or failed itself.
    const bool refused = Net::isApplicationError(error) && !Net::isServerError(error);
    // Kept like the other steps' errors: it tells a service that is down from a missing connection.
    if (!refused)
        m_data->networkError = error;
    // ServerError becomes Expired or Errored in onRequestFailed, NetworkError becomes Offline.
    onRequestFailed(refused ? QAbstractOAuth::Error::ServerError : QAbstractOAuth::Error::NetworkError);
}

void MSAStep::onRequestFailed(QAbstractOAuth::Error error)
{
    // Expired is left for an interactive sign-in that was refused before tokens were granted. A
    // silent refresh gets Errored instead, on which MinecraftAccount keeps the stored tokens; on
    // Expired it clears them.
    AccountTaskState state = AccountTaskState::Expired;
    // A service that could not be reached did not say anything about the session.
    if (error == QAbstractOAuth::Error::NetworkError)
        state = AccountTaskState::Offline;
    else if (m_oauth2.status() == QAbstractOAuth::Status::Granted || m_silent)
        state = AccountTaskState::Errored;
    const QString message = m_silent ? tr("Failed to refresh token.") : tr("Microsoft user authentication failed.");
    qWarning() << message;
    emit finished(state, message);
}

// An OAuth error is a definite answer, so the state is Expired even for a silent refresh. The user
// sees the server's description, or the bare error code when there is none.
void MSAStep::onServerError(const QString& error, const QString& errorDescription, const QUrl&)
{
    qWarning() << "Failed to login because" << error << errorDescription;
    emit finished(AccountTaskState::Expired, errorDescription.isEmpty() ? error : errorDescription);
}
