/*
 * Sends a step's request in a network job of its own and sorts failures into refusals and outages.
 * sendRequest starts the job, and its end calls the subclass's onRequestDone. The error helpers
 * read the request kept here, so they need sendRequest to have run first.
 */
#include "accounts/AuthRequestStep.h"

#include "accounts/AuthEnvironment.h"
#include "net/NetUtils.h"
#include "net/RawHeaderProxy.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>

const QList<Net::HeaderPair> AuthRequestStep::jsonHeaders = {
    {"Content-Type", "application/json"},
    {"Accept", "application/json"},
};

// Must stay below jsonHeaders: statics of one source file are initialized in the order of their
// definitions.
const QList<Net::HeaderPair> AuthRequestStep::xboxHeaders = jsonHeaders + QList<Net::HeaderPair>{{"x-xbl-contract-version", "1"}};

void AuthRequestStep::sendRequest(const QString& jobName,
                                  const QUrl& url,
                                  const std::optional<QByteArray>& body,
                                  QList<Net::HeaderPair> headers)
{
    const auto options = Net::Request::Options(Net::Request::Option::AutoRetry);
    // The test is for presence, not content: an empty body is still passed on as a body.
    auto [request, reply] = body ? Net::Request::makeByteArray(url, *body, options) : Net::Request::makeByteArray(url, options);
    request->addHeaderProxy(new Net::RawHeaderProxy(std::move(headers)));

    m_request = request;
    m_job = makeShared<NetJob>(jobName, AuthEnvironment::current()->network());
    m_job->setAskRetry(false);
    m_job->addNetAction(m_request);
    // Connected before start(), so that even a job ending at once is heard.
    connect(m_job.get(), &Task::finished, this, [this, reply = reply] { onRequestDone(reply); });
    m_job->start();
}

void AuthRequestStep::abort()
{
    if (!m_job)
        return;
    // Comes before the job's abort, whose finished signal could otherwise still call
    // onRequestDone.
    disconnect(m_job.get(), nullptr, this, nullptr);
    if (m_job->isRunning())
        m_job->abort();
}

void AuthRequestStep::logReplyError() const
{
    qWarning() << "Reply error:" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(m_request->error());
}

void AuthRequestStep::finishWithReplyError(const QString& message)
{
    const QNetworkReply::NetworkError error = m_request->error();
    if (isRefusal(error)) {
        emit finished(AccountTaskState::Errored, message);
        return;
    }
    m_data->networkError = error;
    emit finished(AccountTaskState::Offline, message);
}

bool AuthRequestStep::isRefusal(QNetworkReply::NetworkError error)
{
    return Net::isApplicationError(error) && !Net::isServerError(error);
}

QString AuthRequestStep::jsonEscaped(const QString& text)
{
    // The array is there because a JSON document needs a container at its top. For a"b the array
    // is the 8 bytes ["a\"b"], and the middle 4, a\"b, are returned.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Cut "[\"" and "\"]".
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

QString AuthRequestStep::errorText() const
{
    return m_request->errorString();
}
