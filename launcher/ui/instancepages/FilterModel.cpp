#include "ui/instancepages/FilterModel.h"

#include <QDebug>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>

namespace {

constexpr int filePathRole = Qt::UserRole + 1;
constexpr int poolThreads = 4;
constexpr int destructionWaitMs = 500;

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
    m_thumbnailCache->add(QStringLiteral("placeholder"), QIcon::fromTheme(QStringLiteral("screenshot-placeholder")));
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FilterModel::fileChanged);
}

FilterModel::~FilterModel()
{
    m_thumbnailingPool.clear();
    if (!m_thumbnailingPool.waitForDone(destructionWaitMs))
        qDebug() << "Thumbnail pool took longer than 500ms to finish";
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
    if (!m_watchedPaths.contains(path)) {
        m_watcher->addPath(path);
        m_watchedPaths.insert(path);
    }
    QIcon icon;
    if (m_thumbnailCache->get(path, icon))
        return icon;
    if (!m_failedPaths.contains(path))
        const_cast<FilterModel*>(this)->thumbnailImage(path);
    return m_thumbnailCache->get(QStringLiteral("placeholder"));
}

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

void FilterModel::thumbnailImage(const QString& path)
{
    if (m_pathsInFlight.contains(path))
        return;
    m_pathsInFlight.insert(path);
    ++m_jobsStarted;
    auto* job = new ThumbnailRunnable(path, m_thumbnailCache);
    connect(&job->m_resultEmitter, &ThumbnailingResult::resultsReady, this, &FilterModel::thumbnailReady);
    connect(&job->m_resultEmitter, &ThumbnailingResult::resultsFailed, this, &FilterModel::thumbnailFailed);
    m_thumbnailingPool.start(job, 0);
}

void FilterModel::finished(const QString& path)
{
    m_pathsInFlight.remove(path);
    if (m_changedInFlight.remove(path) && QFileInfo::exists(path)) {
        m_thumbnailCache->setStale(path);
        thumbnailImage(path);
    }
}

void FilterModel::thumbnailReady(QString path)
{
    finished(path);
    emit layoutChanged();
}

void FilterModel::thumbnailFailed(QString path)
{
    m_failedPaths.insert(path);
    finished(path);
}

void FilterModel::fileChanged(QString filepath)
{
    m_thumbnailCache->setStale(filepath);
    m_watcher->removePath(filepath);
    if (!QFileInfo::exists(filepath))
        return;
    m_watcher->addPath(filepath);
    if (m_pathsInFlight.contains(filepath))
        m_changedInFlight.insert(filepath);
    else
        thumbnailImage(filepath);
}
