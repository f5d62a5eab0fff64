#include "ui/instancepages/ThumbnailRunnable.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int thumbnailSide = 256;
constexpr int firstStepSide = 512;

// The reader keeps Qt's allocation limit, so a file that claims a huge size fails instead of
// exhausting memory.
QImage load(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

}  // namespace

ThumbnailRunnable::ThumbnailRunnable(QString path, std::shared_ptr<ThumbnailCache> cache, Cancel cancel)
    : m_path(std::move(path)), m_cache(std::move(cache)), m_cancel(std::move(cancel))
{
}

QImage ThumbnailRunnable::squareThumbnail(const QImage& image)
{
    // A fast step first keeps the smooth filter cheap on large screenshots.
    const QImage scaled =
        image.width() > image.height()
            ? image.scaledToWidth(firstStepSide, Qt::FastTransformation).scaledToWidth(thumbnailSide, Qt::SmoothTransformation)
            : image.scaledToHeight(firstStepSide, Qt::FastTransformation).scaledToHeight(thumbnailSide, Qt::SmoothTransformation);
    QImage square(thumbnailSide, thumbnailSide, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((thumbnailSide - scaled.width()) / 2, (thumbnailSide - scaled.height()) / 2, scaled);
    painter.end();
    return square;
}

void ThumbnailRunnable::run()
{
    if (m_cancel && m_cancel->load())
        return;
    const QFileInfo info(m_path);
    if (info.isDir() || info.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        return;
    if (!m_cache->stale(m_path)) {
        // Made meanwhile by an earlier job; the model only needs to know this one is done.
        m_resultEmitter.emitResultsReady(m_path);
        return;
    }
    const QImage image = load(m_path);
    if (image.isNull()) {
        m_resultEmitter.emitResultsFailed(m_path);
        qDebug() << "Error loading screenshot (perhaps too large?):" + m_path;
        return;
    }
    m_cache->add(m_path, QIcon(QPixmap::fromImage(squareThumbnail(image))));
    m_resultEmitter.emitResultsReady(m_path);
}
