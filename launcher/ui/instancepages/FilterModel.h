#pragma once

#include "ui/instancepages/ThumbnailRunnable.h"

#include <QFileSystemWatcher>
#include <QIdentityProxyModel>
#include <QSet>
#include <QThreadPool>

#include <memory>

// Between the screenshot folder model and its view: names without ".png", edited names back to file
// names, and a square thumbnail per file, made on the model's own pool and remade when the file changes.
class FilterModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    explicit FilterModel(QObject* parent = nullptr);
    // Drops the jobs not yet started and waits a little for the running ones.
    ~FilterModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Queues a job for the path unless one is queued or running already.
    void thumbnailImage(const QString& path);

    // Jobs queued so far, for the benchmark and the tests.
    int jobsStarted() const { return m_jobsStarted; }

private Q_SLOTS:
    void thumbnailReady(QString path);
    void thumbnailFailed(QString path);
    void fileChanged(QString filepath);

private:
    void finished(const QString& path);

    std::shared_ptr<ThumbnailCache> m_thumbnailCache;
    QThreadPool m_thumbnailingPool;
    QSet<QString> m_failedPaths;
    mutable QSet<QString> m_watchedPaths;
    // One job per path: a path is queued again only after its job has ended, and then only on a change.
    QSet<QString> m_pathsInFlight;
    // Changed while their job ran, which may have read the old file.
    QSet<QString> m_changedInFlight;
    QFileSystemWatcher* m_watcher;
    int m_jobsStarted = 0;
};
