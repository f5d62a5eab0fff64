/*
 * Runs the producer on the global thread pool, shrinks its picture there and posts it to the GUI
 * thread, where it becomes a pixmap cache entry that icon() scales on request. The load flags have
 * no lock, so loadIcon() has to be called on the GUI thread too. Only a key is held here: once the
 * cache evicts the picture, icon() gives null until another load.
 */
#include "resources/ResourceIconCache.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

namespace {

constexpr int StoredSize = 64;

}  // namespace

ResourceIconCache::~ResourceIconCache() = default;

void ResourceIconCache::loadIcon(std::function<QImage()> producer)
{
    // A load that left nothing cached is not repeated; after one that succeeded another may run,
    // which brings back an evicted picture.
    if (m_loading || (m_loadFinished && !m_cached))
        return;
    m_loading = true;
    QPointer<ResourceIconCache> self(this);
    QThreadPool::globalInstance()->start(QRunnable::create([self, producer = std::move(producer)] {
        QImage image = producer ? producer() : QImage();
        // Only shrinks: 128 x 32 becomes 64 x 16, while 16 x 16 stays as it is.
        if (image.width() > StoredSize || image.height() > StoredSize)
            image = image.scaled(StoredSize, StoredSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A pixmap may only be made on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image] {
                // The object may have been destroyed while the producer ran.
                if (self)
                    self->takeImage(image);
            },
            Qt::QueuedConnection);
    }));
}

void ResourceIconCache::takeImage(const QImage& image)
{
    if (!image.isNull()) {
        if (m_key.isValid())
            QPixmapCache::remove(m_key);
        m_key = QPixmapCache::insert(QPixmap::fromImage(image));
        m_cached = m_key.isValid();
        if (!m_cached)
            qWarning() << "Could not insert icon cache entry! Ignoring it";
    }
    // Both flags are set before the signal, so a slot that calls loadIcon() does not find a load
    // still running.
    m_loadFinished = true;
    m_loading = false;
    Q_EMIT iconLoaded();
}

QPixmap ResourceIconCache::icon(QSize size) const
{
    QPixmap pixmap;
    if (!m_key.isValid() || !QPixmapCache::find(m_key, &pixmap))
        return {};
    // A 64 x 64 picture is smoothed for 32 x 32, but keeps its hard pixel edges at 128 x 128.
    const bool smaller = size.width() < pixmap.width() || size.height() < pixmap.height();
    return pixmap.scaled(size, Qt::KeepAspectRatio, smaller ? Qt::SmoothTransformation : Qt::FastTransformation);
}
