#include "net/NetJob.h"

#include <QNetworkAccessManager>

#include "net/Environment.h"

namespace {
constexpr int defaultWidth = 6;
}

NetJob::NetJob(const QString& name, QNetworkAccessManager* network, int maxConcurrent)
    : ConcurrentTask(name, defaultWidth), m_network(network), m_retryLimit(Net::defaultNetworkRetryLimit)
{
    int width = maxConcurrent;
    if (auto* environment = Net::Environment::current()) {
        if (width < 0)
            width = environment->numberOfConcurrentDownloads();
        m_retryLimit = environment->networkRetryLimit();
    }
    if (width > 0)
        m_width = width;
    // A job of many small files would otherwise wait two turns of the event loop before each download,
    // and make texts nobody reads for each.
    setStartsDirectly(true);
    setReadsTextsWhenAsked(true);
}

NetJob::~NetJob() = default;

bool NetJob::addNetAction(const Net::Request::Ptr& action)
{
    action->setNetwork(m_network);
    addTask(action);
    return true;
}

int NetJob::size() const
{
    return totalSize();
}

bool NetJob::canAbort() const
{
    for (const auto& task : m_queue) {
        if (!task->canAbort())
            return false;
    }
    for (const auto& task : m_running) {
        if (!task->canAbort())
            return false;
    }
    return true;
}

QList<Net::Request*> NetJob::getFailedActions() const
{
    QList<Net::Request*> failed;
    for (const auto& task : m_failed) {
        if (auto* request = qobject_cast<Net::Request*>(task.get()))
            failed.append(request);
    }
    return failed;
}

QStringList NetJob::getFailedFiles() const
{
    QStringList files;
    for (auto* request : getFailedActions())
        files.append(request->url().toString());
    return files;
}

bool NetJob::isOnline() const
{
    for (const auto& task : m_failed) {
        auto* request = qobject_cast<Net::Request*>(task.get());
        if (!request)
            return true;
        const auto error = request->error();
        if (error != QNetworkReply::HostNotFoundError && error != QNetworkReply::NetworkSessionFailedError)
            return true;
    }
    return false;
}

void NetJob::executeNextSubTask()
{
    if (isRunning() && m_queue.isEmpty() && m_running.isEmpty() && !m_failed.isEmpty() && m_try <= m_retryLimit) {
        m_try++;
        for (auto it = m_failed.begin(); it != m_failed.end();) {
            const auto* request = qobject_cast<Net::Request*>(it.value().get());
            // A missing file stays missing, and what the user stopped stays stopped.
            if (request && (request->replyStatusCode() == 404 || request->wasAborted())) {
                ++it;
                continue;
            }
            m_done.remove(it.key());
            m_queue.append(it.value());
            it = m_failed.erase(it);
        }
    }
    ConcurrentTask::executeNextSubTask();
}

void NetJob::emitFailed(QString reason)
{
    auto* environment = Net::Environment::current();
    if (!isRunning() || !environment || !m_askRetry || !isOnline()) {
        Task::emitFailed(reason);
        return;
    }

    Net::JobFailureReport report;
    report.jobName = objectName();
    report.attempts = m_try;
    report.requests = static_cast<int>(m_done.size());
    report.failed = static_cast<int>(m_failed.size());
    for (auto* request : getFailedActions())
        report.failures.append({request->url(), request->errorString()});

    // The job keeps running with nothing to do until the user answers.
    const bool asked = environment->askToRetry(report, this, [this, reason](bool retry) {
        if (!isRunning())
            return;
        if (!retry) {
            Task::emitFailed(reason);
            return;
        }
        m_retryLimit++;
        executeNextSubTask();
    });
    if (!asked)
        Task::emitFailed(reason);
}

bool NetJob::abort()
{
    for (const auto& task : std::as_const(m_queue)) {
        // Marked aborted, so that no later attempt starts them.
        task->abort();
        m_failed.insert(task.get(), task);
    }
    m_queue.clear();
    // Ends a running job as aborted even when no request is running (the retry question may be open).
    return ConcurrentTask::abort();
}

QString NetJob::abortFailedReason() const
{
    return tr("Failed to abort all tasks in the NetJob!");
}

void NetJob::updateState()
{
    const int total = totalSize();
    Q_EMIT progress(m_done.size(), total);
    // Called on every progress report of every request, while the counts change twice per request; the
    // text is made only when someone reads it or listens.
    const std::array<qsizetype, 3> counts{m_running.size(), m_done.size(), total};
    if (counts == m_shownCounts)
        return;
    m_shownCounts = counts;
    statusChanged();
}

QString NetJob::describeStatus() const
{
    return tr("Executing %1 task(s) (%2 out of %3 are done)").arg(m_running.size()).arg(m_done.size()).arg(totalSize());
}
