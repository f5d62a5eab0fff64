#pragma once

#include "ui/instancepages/ThumbnailRunnable.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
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

    // Queues a job for the path unless one is queued or running already; a higher priority runs first.
    void thumbnailImage(const QString& path, int priority = 0);

    // The rows the view shows. From the first call on (with none, before the view's first layout), thumbnails
    // are made only for these and for the rows a screen before and after them, those in view first; the jobs
    // of rows that left are dropped before they begin, and the thumbnails and file watches of rows farther
    // than two screens are let go. Until then, every row whose icon is asked for gets its thumbnail.
    void setRowsInView(const QModelIndexList& visible);

    // Jobs queued so far and thumbnails held now, for the benchmark and the tests.
    int jobsStarted() const { return m_jobsStarted; }
    int thumbnailsHeld() const;

private Q_SLOTS:
    void thumbnailReady(QString path);
    void thumbnailFailed(QString path);
    void fileChanged(QString filepath);

private:
    QString pathOf(const QModelIndex& index) const;
    void watch(const QString& path, const QModelIndex& index) const;
    // Queues the row's thumbnail when it has none and none is on the way; the row's path.
    QString request(const QModelIndex& index, int priority);
    // Whether the thumbnail of the path stays: always until the view reports, then only near the view.
    bool isNear(const QString& path) const;
    void letGo(const QString& path);
    // The end of the path's job; false when the job was dropped since, and another may be on the way.
    bool jobEnded(const QString& path, const ThumbnailRunnable::Cancel& job);

    std::shared_ptr<ThumbnailCache> m_thumbnailCache;
    QThreadPool m_thumbnailingPool;
    QSet<QString> m_failedPaths;
    // Watched files and their rows: the rows asked for until the view reports, then those near it.
    mutable QHash<QString, QPersistentModelIndex> m_watched;
    // One job per path, queued or running, with its cancel mark.
    QHash<QString, ThumbnailRunnable::Cancel> m_jobs;
    // Changed while their job ran, which may have read the old file.
    QSet<QString> m_changedInFlight;
    QFileSystemWatcher* m_watcher;
    bool m_followsView = false;
    // The rows whose thumbnails stay once the view reports.
    int m_keepFirst = 0;
    int m_keepLast = -1;
    int m_jobsStarted = 0;
};
