/*
 * Draws an icon from an image file while putting off the decoding. Construction reads just the
 * size, which answers the size queries; the first call to paint() or pixmap() decodes the image
 * through decoded(), which keeps the result for later calls.
 */
#include "modpacks/ftb/LazyImageIconEngine.h"

#include <QIcon>
#include <QImageReader>
#include <QPainter>

namespace FTBImportAPP {

// m_size is read through m_path, so m_path must stay declared before m_size.
LazyImageIconEngine::LazyImageIconEngine(QString path) : m_path(std::move(path)), m_size(QImageReader(m_path).size()) {}

LazyImageIconEngine::LazyImageIconEngine(QString path, QSize size) : m_path(std::move(path)), m_size(size) {}

QIcon LazyImageIconEngine::iconOf(const QString& path)
{
    auto* engine = new LazyImageIconEngine(path);
    // No QIcon owns the engine yet, so it is deleted here; on success the QIcon takes it over.
    if (!engine->m_size.isValid()) {
        delete engine;
        return {};
    }
    return QIcon(engine);
}

const QPixmap& LazyImageIconEngine::decoded()
{
    // The flag is tested rather than the pixmap, so a failed decode is not tried again at each
    // drawing.
    if (!m_decoded) {
        m_pixmap = QPixmap::fromImage(QImageReader(m_path).read());
        m_decoded = true;
    }
    return m_pixmap;
}

void LazyImageIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

QPixmap LazyImageIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    const QPixmap& full = decoded();
    // Images are shrunk but not enlarged.
    if (full.isNull() || full.size() == size || (full.width() <= size.width() && full.height() <= size.height()))
        return full;
    return full.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QSize LazyImageIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    if (m_size.width() <= size.width() && m_size.height() <= size.height())
        return m_size;
    // Keeps the proportions: a 256x128 image asked for at 64x64 reports 64x32.
    return m_size.scaled(size, Qt::KeepAspectRatio);
}

QList<QSize> LazyImageIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {m_size};
}

QIconEngine* LazyImageIconEngine::clone() const
{
    // Passing the known size spares the clone another read of the file's header.
    auto* copy = new LazyImageIconEngine(m_path, m_size);
    copy->m_pixmap = m_pixmap;
    copy->m_decoded = m_decoded;
    return copy;
}

}  // namespace FTBImportAPP
