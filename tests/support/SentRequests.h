#pragma once

// For test programs that link quor_net: what a client's jobs sent to a TestHttpServer.

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "TaskFixtures.h"
#include "TestHttpServer.h"

namespace TestSupport {

// The address as it goes out on the wire.
inline QString encoded(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

// The request's body read as a JSON object; empty when it holds none.
inline QJsonObject bodyOf(const TestHttpServer::Received& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Runs the job to its end; the first request the server got meanwhile, or an empty one when none came.
inline TestHttpServer::Received firstSent(TestHttpServer& server, Task& job)
{
    server.clearReceived();
    runToEnd(job);
    const auto received = server.received();
    return received.isEmpty() ? TestHttpServer::Received{} : received.first();
}

}  // namespace TestSupport
