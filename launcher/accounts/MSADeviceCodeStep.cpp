/*
 * Signs in with a code that the user enters in a browser on whatever device. perform() fetches the
 * codes, deviceAuthorizationFinished() announces them and starts the expiry timer, and
 * authenticateUser() then asks for the tokens at intervals. authenticationFinished() either
 * schedules the next question, ends with an error or stores the tokens. When too little time is
 * left for another question, startPoolTimer() begins again with new codes. m_request holds the
 * latest request, and m_aborted makes late answers go unheeded.
 */
#include "accounts/MSADeviceCodeStep.h"

#include "accounts/AuthEnvironment.h"
#include "accounts/AuthServices.h"
#include "net/NetUtils.h"
#include "net/RawHeaderProxy.h"
#include "utils/Json.h"

#include <QDebug>
#include <QUrl>

namespace {

const QString scope = QStringLiteral("XboxLive.SignIn XboxLive.offline_access");

QString stringOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

int intOf(const QJsonObject& object, const char* key)
{
    // A member that is missing or not a number gives 0, even a number written as a string.
    return object.value(QLatin1String(key)).toInt();
}

// Every character outside the unreserved ones percent-encoded, a blank as %20.
QByteArray formBody(const QList<std::pair<QString, QString>>& fields)
{
    QByteArrayList pairs;
    // Encoding both sides keeps the separators unambiguous: the value "a&b=c" is sent as
    // "a%26b%3Dc".
    for (const auto& [name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

// A failure in the answer, its description before its code.
QString failureText(const QString& error, const QString& description)
{
    return description.isEmpty() ? error : description;
}

}  // namespace

DeviceAuthorizationResponse parseDeviceAuthorizationResponse(const QByteArray& data)
{
    const auto object = Json::requireObject(data, QStringLiteral("device authorization response"));
    if (!object) {
        qWarning() << "Failed to parse device authorization response due to err:" << object.error();
        // The empty result is caught later by the check for required fields.
        return {};
    }
    // The values are assigned by position, so their order has to follow the struct's members.
    return {stringOf(*object, "device_code"),      stringOf(*object, "user_code"), stringOf(*object, "verification_uri"),
            intOf(*object, "expires_in"),          intOf(*object, "interval"),     stringOf(*object, "error"),
            stringOf(*object, "error_description")};
}

AuthenticationResponse parseAuthenticationResponse(const QByteArray& data)
{
    const auto object = Json::requireObject(data, QStringLiteral("authentication response"));
    if (!object) {
        qWarning() << "Failed to parse authentication response due to err:" << object.error();
        return {};
    }
    // The last value is the complete answer, so the extras contain the tokens as well and need
    // redacting before they are logged.
    return {stringOf(*object, "access_token"),
            stringOf(*object, "token_type"),
            stringOf(*object, "refresh_token"),
            intOf(*object, "expires_in"),
            stringOf(*object, "error"),
            stringOf(*object, "error_description"),
            object->toVariantMap()};
}

MSADeviceCodeStep::MSADeviceCodeStep(AccountData* data) : AuthStep(data), m_clientID(AuthEnvironment::current()->getMSAClientID())
{
    for (QTimer* timer : {&m_poolTimer, &m_expiryTimer}) {
        // The poll timer is started again only after an answer has been handled, so two questions
        // never overlap. Accuracy to the second is enough, as the service gives its times in whole
        // seconds.
        timer->setSingleShot(true);
        timer->setTimerType(Qt::VeryCoarseTimer);
    }
    connect(&m_expiryTimer, &QTimer::timeout, this, &MSADeviceCodeStep::abort);
    connect(&m_poolTimer, &QTimer::timeout, this, &MSADeviceCodeStep::authenticateUser);
}

QString MSADeviceCodeStep::describe()
{
    return tr("Logging in with Microsoft account(device code).");
}

std::pair<Net::Request::Ptr, QByteArray*> MSADeviceCodeStep::makeRequest(const QString& path,
                                                                         const QList<std::pair<QString, QString>>& fields,
                                                                         Net::Request::Options options) const
{
    auto made = Net::Request::makeByteArray(AuthServices::url(AuthServices::Service::MicrosoftLogin, path), formBody(fields), options);
    made.first->addHeaderProxy(new Net::RawHeaderProxy({
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept", "application/json"},
    }));
    return made;
}

// Also called by startPoolTimer() to replace codes that are about to expire; the user then gets a
// new code through authorizeWithBrowser.
void MSADeviceCodeStep::perform()
{
    auto [request, answer] =
        makeRequest(QStringLiteral("/consumers/oauth2/v2.0/devicecode"),
                    {{QStringLiteral("client_id"), m_clientID}, {QStringLiteral("scope"), scope}}, Net::Request::Option::AutoRetry);
    m_request = request;
    m_task = makeShared<NetJob>(QStringLiteral("MSADeviceCodeStep"), AuthEnvironment::current()->network());
    m_task->setAskRetry(false);
    m_task->addNetAction(m_request);
    connect(m_task.get(), &Task::finished, this, [this, answer = answer] { deviceAuthorizationFinished(answer); });
    m_task->start();
}

void MSADeviceCodeStep::deviceAuthorizationFinished(QByteArray* answer)
{
    if (m_aborted)
        return;
    if (!m_request->wasSuccessful() || m_request->error() != QNetworkReply::NoError) {
        qWarning() << "Device authorization failed:" << m_request->error() << m_request->errorString();
        // A service that could not be reached did not say anything about the session.
        const QNetworkReply::NetworkError error = m_request->error();
        // A request that failed without a network error does not count as unreachable and ends as
        // Expired.
        const bool unreachable = error != QNetworkReply::NoError && !Net::isApplicationError(error);
        emit finished(unreachable ? AccountTaskState::Offline : AccountTaskState::Expired,
                      tr("Device authorization failed: %1").arg(m_request->errorString()));
        return;
    }
    const DeviceAuthorizationResponse response = parseDeviceAuthorizationResponse(*answer);
    if (!response.error.isEmpty() || !response.error_description.isEmpty()) {
        qWarning() << "Device authorization failed:" << response.error;
        emit finished(AccountTaskState::Expired,
                      tr("Device authorization failed: %1").arg(failureText(response.error, response.error_description)));
        return;
    }
    // A lifetime of 0 also stands for a missing one. Accepting it would make startPoolTimer()
    // fetch new codes at once, again and again.
    if (response.device_code.isEmpty() || response.user_code.isEmpty() || response.verification_uri.isEmpty() || response.expires_in == 0) {
        const QString message = tr("Device authorization failed: required fields missing");
        qWarning() << message;
        emit finished(AccountTaskState::Expired, message);
        return;
    }
    // Without an interval in the answer the current one stays, including what earlier answers
    // added to it.
    if (response.interval != 0)
        m_interval = response.interval;
    m_deviceCode = response.device_code;

    emit authorizeWithBrowser(response.verification_uri, response.user_code, response.expires_in);
    // This must run before startPoolTimer(), which reads the remaining time and would take an
    // inactive timer for expired codes. 900 seconds become 900000 milliseconds.
    m_expiryTimer.start(response.expires_in * 1000);
    startPoolTimer();
}

void MSADeviceCodeStep::startPoolTimer()
{
    if (m_aborted)
        return;
    // An inactive timer has no time left.
    if (m_expiryTimer.remainingTime() < m_interval * 1000) {
        perform();
        return;
    }
    m_poolTimer.start(m_interval * 1000);
}

void MSADeviceCodeStep::authenticateUser()
{
    auto [request, answer] = makeRequest(QStringLiteral("/consumers/oauth2/v2.0/token"),
                                         {{QStringLiteral("client_id"), m_clientID},
                                          {QStringLiteral("grant_type"), QStringLiteral("urn:ietf:params:oauth:grant-type:device_code")},
                                          {QStringLiteral("device_code"), m_deviceCode}},
                                         {});
    m_request = request;
    connect(m_request.get(), &Task::finished, this, [this, answer = answer] { authenticationFinished(answer); });
    // This request runs on its own and not in a NetJob, so it is given the network here before it
    // starts.
    m_request->setNetwork(AuthEnvironment::current()->network());
    m_request->start();
}

void MSADeviceCodeStep::authenticationFinished(QByteArray* answer)
{
    if (m_aborted)
        return;
    // The request's transfer time-out shows as a cancelled transfer that nobody aborted.
    const QNetworkReply::NetworkError error = m_request->error();
    if (error == QNetworkReply::TimeoutError || (error == QNetworkReply::OperationCanceledError && !m_request->wasAborted())) {
        // Each time-out doubles the wait, from 5 to 10 to 20 seconds, to take load off a slow
        // service or connection.
        m_interval *= 2;
        startPoolTimer();
        return;
    }
    // The body is read before the request's success is checked, because the device flow reports
    // even "authorization_pending" with an HTTP error status.
    const AuthenticationResponse response = parseAuthenticationResponse(*answer);
    if (response.error == QLatin1String("slow_down")) {
        // The longer interval also holds for the questions that follow, as the device flow
        // demands.
        m_interval += 5;
        startPoolTimer();
        return;
    }
    if (response.error == QLatin1String("authorization_pending")) {
        startPoolTimer();
        return;
    }
    // Other errors, such as a refusal by the user, are final, and asking again would not help.
    if (!response.error.isEmpty() || !response.error_description.isEmpty()) {
        qWarning() << "Device Access failed:" << response.error;
        emit finished(AccountTaskState::Expired,
                      tr("Device Access failed: %1").arg(failureText(response.error, response.error_description)));
        return;
    }
    // A failure without an OAuth error in its body, such as a gateway's error page, says nothing
    // about the sign-in, so the question is repeated after the same interval.
    if (!m_request->wasSuccessful() || error != QNetworkReply::NoError) {
        startPoolTimer();
        return;
    }
    // Left running, the timer would call abort() after the sign-in had succeeded.
    m_expiryTimer.stop();
    m_data->msaClientId = m_clientID;
    // One clock reading serves both times, so they differ by exactly the lifetime: 3600 puts the
    // expiry one hour after the issue.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_data->msaToken.issuedAt = now;
    m_data->msaToken.expiresAt = now.addSecs(response.expires_in);
    m_data->msaToken.extra = response.extra;
    m_data->msaToken.refreshToken = response.refresh_token;
    m_data->msaToken.token = response.access_token;
    // The record is filled before this signal, since the chain goes on from it.
    emit finished(AccountTaskState::Working, tr("Got MSA token"));
}

void MSADeviceCodeStep::abort()
{
    // Set before the request is aborted, so that its finish handler returns early and does not
    // schedule another question.
    m_aborted = true;
    m_expiryTimer.stop();
    m_poolTimer.stop();
    // One that has finished would only report its end again.
    if (m_request && m_request->isRunning())
        m_request->abort();
}
