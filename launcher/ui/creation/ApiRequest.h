#pragma once

#include "net/NetJob.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// One GET to a platform's API, with its headers, whose answer is collected in the buffer; the job runs on the
// current network environment, does not ask the user to try again, and is not started. The buffer lives as
// long as the job.
struct ApiRequest {
    NetJob::Ptr job;
    QByteArray* body = nullptr;
};

ApiRequest makeApiRequest(const QString& jobName, const QUrl& url);
