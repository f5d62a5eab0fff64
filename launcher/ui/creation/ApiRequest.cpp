#include "ui/creation/ApiRequest.h"

#include "net/Environment.h"

ApiRequest makeApiRequest(const QString& jobName, const QUrl& url)
{
    const Net::Environment* environment = Net::Environment::current();
    auto job = makeShared<NetJob>(jobName, environment ? environment->network() : nullptr, -1);
    // The page tells its own failures: no question about the job stacks over the dialog.
    job->setAskRetry(false);
    auto [download, body] = Net::Request::makeByteArray(url, Net::Request::Option::ApiHeaders);
    job->addNetAction(download);
    return {job, body};
}
