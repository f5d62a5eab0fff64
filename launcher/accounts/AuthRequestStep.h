#pragma once

#include "accounts/AuthStep.h"
#include "net/HeaderProxy.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <optional>

// A sign-in step that sends one request to a service and ends when its answer is in.
class AuthRequestStep : public AuthStep {
    Q_OBJECT

public:
    using AuthStep::AuthStep;

public Q_SLOTS:
    // Stops the request; its answer never reaches the record.
    void abort() override;

protected Q_SLOTS:
    // The job has finished, successfully or not; reply holds the answer's body.
    virtual void onRequestDone(QByteArray* reply) = 0;

protected:
    // A POST of the body, or a GET without one, with the headers in order and retried when the service
    // asks to wait, in a job of its own named jobName that never asks the user.
    void sendRequest(const QString& jobName, const QUrl& url, const std::optional<QByteArray>& body, QList<Net::HeaderPair> headers);
    const Net::Request::Ptr& request() const { return m_request; }

    // The request failed: logs "Reply error:" with the error's name.
    void logReplyError() const;
    // The service refused (Errored), or could not be reached or failed on its side (Offline, and the
    // error is kept in the record's networkError); message is the step's failure text.
    void finishWithReplyError(const QString& message);
    // The service answered and refused: an application error that is not a server error.
    static bool isRefusal(QNetworkReply::NetworkError error);

    // The text as the inside of a JSON string, for values put into a body template.
    static QString jsonEscaped(const QString& text);
    // The request's error text.
    QString errorText() const;

    // Content-Type and Accept for JSON; the Xbox Live services want their contract version too.
    static const QList<Net::HeaderPair> jsonHeaders;
    static const QList<Net::HeaderPair> xboxHeaders;

private:
    Net::Request::Ptr m_request;
    NetJob::Ptr m_job;
};
