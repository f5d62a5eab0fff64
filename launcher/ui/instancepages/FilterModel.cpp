/*
 * Serves screenshot names and thumbnails to a view without making an image inside data(). At first
 * data() queues a job for an icon it lacks; after the first call of setRowsInView that method
 * takes over the queueing, while fileChanged and jobEnded renew thumbnails of changed files. Each
 * path has at most one entry in m_jobs, added by thumbnailImage and taken out by jobEnded or by a
 * scroll that drops the job. Results land in the shared cache, and thumbnailReady then makes the
 * view ask for the icon again, or discards it when its row is too far away.
 */
#include "ui/instancepages/FilterModel.h"

#include <QDebug>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The same value as QFileSystemModel::FilePathRole; another kind of source model has to answer
// this role with the file's path.
constexpr int filePathRole = Qt::UserRole + 1;
constexpr int poolThreads = 4;
constexpr int destructionWaitMs = 500;
constexpr int inViewPriority = 1;
constexpr int aheadPriority = 0;
const QString placeholderKey = QStringLiteral("placeholder");

// Takes off one lower-case ending at the very end: "a.png.png" becomes "a.png", and "a.PNG" stays
// as it is.
QString withoutPngEnding(QString name)
{
    static const QRegularExpression s_removeChars(QStringLiteral("\\.png$"));
    return name.remove(s_removeChars);
}

}  // namespace

FilterModel::FilterModel(QObject* parent)
    : QIdentityProxyModel(parent), m_thumbnailCache(std::make_shared<ThumbnailCache>()), m_watcher(new QFileSystemWatcher(this))
{
    m_thumbnailingPool.setMaxThreadCount(poolThreads);
    m_thumbnailCache->add(placeholderKey, QIcon::fromTheme(QStringLiteral("screenshot-placeholder")));
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FilterModel::fileChanged);
}

FilterModel::~FilterModel()
{
    // Queued jobs go first, so that the wait covers only the running ones. The 500 ms limit just
    // this wait: the pool's own destructor still blocks until its threads are done.
    m_thumbnailingPool.clear();
    if (!m_thumbnailingPool.waitForDone(destructionWaitMs))
        qDebug() << "Thumbnail pool took longer than 500ms to finish";
}

QString FilterModel::pathOf(const QModelIndex& index) const
{
    QAbstractItemModel* source = sourceModel();
    return source ? source->data(mapToSource(index), filePathRole).toString() : QString();
}

QVariant FilterModel::data(const QModelIndex& index, int role) const
{
    QAbstractItemModel* source = sourceModel();
    if (!source)
        return {};
    const QModelIndex sourceIndex = mapToSource(index);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return withoutPngEnding(source->data(sourceIndex, role).toString());
    if (role != Qt::DecorationRole)
        return source->data(sourceIndex, role);

    const QString path = source->data(sourceIndex, filePathRole).toString();
    QIcon icon;
    if (m_thumbnailCache->get(path, icon))
        return icon;
    // Once the view reports what it shows, its layout asking every row for its icon queues nothing.
    if (!m_followsView) {
        watch(path, index);
        // Without this test a file that gives no thumbnail would be queued again at every repaint.
        // fileChanged does not look at the failed paths, so a changed file gets another try.
        if (!m_failedPaths.contains(path))
            const_cast<FilterModel*>(this)->thumbnailImage(path);
    }
    return m_thumbnailCache->get(placeholderKey);
}

// The name comes without its ending, as data() gave it for editing, so typing "a" renames the file
// to "a.png". With a source that is not a QFileSystemModel every edit is refused.
bool FilterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    auto* source = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::EditRole || !source)
        return false;
    // Lets the model find the row again whatever the filter says about the name in between.
    source->setNameFilterDisables(true);
    source->setNameFilterDisables(false);
    return source->setData(mapToSource(index), value.toString() + QStringLiteral(".png"), Qt::EditRole);
}

int FilterModel::thumbnailsHeld() const
{
    // The placeholder sits in the same cache and is no thumbnail: 1 entry counts as 0.
    return int(m_thumbnailCache->size()) - 1;
}

void FilterModel::watch(const QString& path, const QModelIndex& index) const
{
    if (path.isEmpty())
        return;
    if (!m_watched.contains(path))
        m_watcher->addPath(path);
    // Replaced at each call, so that the path leads to the row it was last asked for.
    m_watched.insert(path, QPersistentModelIndex(index));
}

void FilterModel::thumbnailImage(const QString& path, int priority)
{
    if (m_jobs.contains(path))
        return;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    // Registered before the start, so that a second request for the path returns above. The cancel
    // mark is also the job's identity: the lambdas hand it to jobEnded, which compares it with
    // this entry.
    m_jobs.insert(path, cancel);
    ++m_jobsStarted;
    auto* job = new ThumbnailRunnable(path, m_thumbnailCache, cancel);
    connect(&job->m_resultEmitter, &ThumbnailingResult::resultsReady, this, [this, cancel](const QString& done) {
        jobEnded(done, cancel);
        thumbnailReady(done);
    });
    connect(&job->m_resultEmitter, &ThumbnailingResult::resultsFailed, this, [this, cancel](const QString& done) {
        jobEnded(done, cancel);
        thumbnailFailed(done);
    });
    // Started last, because the job may run at once and a result sent before the connections exist
    // would be lost.
    m_thumbnailingPool.start(job, priority);
}

void FilterModel::setRowsInView(const QModelIndexList& visible)
{
    m_followsView = true;
    // A view between two layouts shows nothing for a moment: what is near it stays as it was.
    if (visible.isEmpty())
        return;
    const auto [lowest, highest] =
        std::minmax_element(visible.cbegin(), visible.cend(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const int first = lowest->row();
    const int last = highest->row();
    const int screen = last - first + 1;
    const QModelIndex parent = visible.first().parent();
    // With rows 10 to 19 in view, screen is 10: rows 20 to 29 and 9 down to 0 are requested ahead,
    // and rows -10 to 39 are kept. These bounds need no clamping, since they are only compared
    // with row numbers.
    m_keepFirst = first - 2 * screen;
    m_keepLast = last + 2 * screen;

    QSet<QString> wanted;
    for (const QModelIndex& index : visible)
        wanted.insert(request(index, inViewPriority));
    const int rows = rowCount(parent);
    for (int row = last + 1; row <= std::min(last + screen, rows - 1); ++row)
        wanted.insert(request(index(row, 0, parent), aheadPriority));
    for (int row = first - 1; row >= std::max(first - screen, 0); --row)
        wanted.insert(request(index(row, 0, parent), aheadPriority));

    for (auto job = m_jobs.begin(); job != m_jobs.end();) {
        if (wanted.contains(job.key())) {
            ++job;
            continue;
        }
        // The job shares this mark. With its entry gone, the path can be queued afresh and
        // jobEnded no longer recognises the old job.
        job.value()->store(true);
        m_changedInFlight.remove(job.key());
        job = m_jobs.erase(job);
    }
    // A copy of the keys, because letGo removes entries from m_watched during the loop.
    const QStringList watched = m_watched.keys();
    for (const QString& path : watched) {
        if (!isNear(path))
            letGo(path);
    }
}

QString FilterModel::request(const QModelIndex& index, int priority)
{
    const QString path = pathOf(index);
    if (path.isEmpty())
        return path;
    watch(path, index);
    if (m_thumbnailCache->stale(path) && !m_failedPaths.contains(path))
        thumbnailImage(path, priority);
    return path;
}

bool FilterModel::isNear(const QString& path) const
{
    if (!m_followsView)
        return true;
    // An unwatched path or a deleted row gives an invalid index and so counts as far. Before the
    // first report with rows, the kept range is 0 to -1, which holds no row.
    const QPersistentModelIndex index = m_watched.value(path);
    return index.isValid() && index.row() >= m_keepFirst && index.row() <= m_keepLast;
}

void FilterModel::letGo(const QString& path)
{
    m_thumbnailCache->remove(path);
    if (m_watched.remove(path))
        m_watcher->removePath(path);
}

bool FilterModel::jobEnded(const QString& path, const ThumbnailRunnable::Cancel& job)
{
    // A dropped job finds a null mark or that of a newer job, whose entry must stay.
    if (m_jobs.value(path) != job)
        return false;
    m_jobs.remove(path);
    // The entry has to be out of m_jobs by now, or thumbnailImage would return at once. The mark
    // is cleared even when the file is gone, and then nothing is queued.
    if (m_changedInFlight.remove(path) && QFileInfo::exists(path)) {
        m_thumbnailCache->setStale(path);
        thumbnailImage(path, inViewPriority);
    }
    return true;
}

void FilterModel::thumbnailReady(QString path)
{
    // A job dropped when it had already begun still ends with its thumbnail.
    if (!isNear(path)) {
        letGo(path);
        return;
    }
    const QPersistentModelIndex index = m_watched.value(path);
    if (index.isValid())
        emit dataChanged(index, index, {Qt::DecorationRole});
}

void FilterModel::thumbnailFailed(QString path)
{
    m_failedPaths.insert(path);
}

void FilterModel::fileChanged(QString filepath)
{
    m_thumbnailCache->setStale(filepath);
    // Removed and added again, because QFileSystemWatcher stops watching a file that was deleted
    // or renamed, which also happens when a program saves by replacing it.
    m_watcher->removePath(filepath);
    if (!QFileInfo::exists(filepath))
        return;
    m_watcher->addPath(filepath);
    // With a job on the way, the renewal is left to jobEnded; a file far from the view just stays
    // stale until request comes to its row.
    if (m_jobs.contains(filepath))
        m_changedInFlight.insert(filepath);
    else if (isNear(filepath))
        thumbnailImage(filepath, inViewPriority);
}
