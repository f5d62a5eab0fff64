#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

#include <array>

#include "net/Request.h"
#include "tasks/ConcurrentTask.h"

class QNetworkAccessManager;

// A download job: runs its requests in parallel, repeats the failed ones in further attempts (one
// request at a time), and before giving up may ask the user, through the environment, whether to try
// again. Requests answered with 404 and aborted requests are never repeated.
class NetJob : public ConcurrentTask {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<NetJob>;

    // A width below 0 takes "NumberOfConcurrentDownloads"; one of 0 or below leaves it at 6. Without a
    // network each request takes the current environment's when it is sent.
    explicit NetJob(const QString& name, QNetworkAccessManager* network = nullptr, int maxConcurrent = -1);
    ~NetJob() override;

    // Hands the job's network access manager to the request and queues it.
    bool addNetAction(const Net::Request::Ptr& action);
    // Whether a failure may be answered by asking the user to try again.
    void setAskRetry(bool askRetry) { m_askRetry = askRetry; }
    // The most requests that run at once; only before the job starts.
    void setMaxConcurrent(int width) { m_width = width; }

    // Queued, running and done requests.
    int size() const;
    bool canAbort() const override;
    QStringList getFailedFiles() const;
    QList<Net::Request*> getFailedActions() const;
    // False when every failure only shows the network to be unreachable, and when nothing failed.
    bool isOnline() const;

public Q_SLOTS:
    // Always ends a running job as aborted (unless a request refuses to stop, then it fails); queued
    // requests count as failed and will not run.
    bool abort() override;

protected Q_SLOTS:
    void emitFailed(QString reason) override;
    void executeNextSubTask() override;

protected:
    void updateState() override;
    QString abortFailedReason() const override;
    QString describeStatus() const override;

private:
    QPointer<QNetworkAccessManager> m_network;
    // The attempt now running.
    int m_try = 1;
    int m_retryLimit;
    bool m_askRetry = true;
    // Running, done and total at the last change of the status.
    std::array<qsizetype, 3> m_shownCounts{-1, -1, -1};
};
