/*
 * Holds a picture either as a running QMovie or, when that is not valid, as a still QImage, and
 * draws the current frame on request. Each new movie frame emits updateFrame(), so that a view can
 * call paint() again.
 */
#include "themes/CatPainter.h"

#include "settings/SettingsObject.h"

#include <QMovie>
#include <QPainter>

CatPainter::CatPainter(const QString& path, SettingsObject* settings, QObject* parent) : QObject(parent), m_settings(settings)
{
    // An empty format lets the reader detect it from the content; a still image is a movie of one frame.
    auto* movie = new QMovie(path, QByteArray(), this);
    if (movie->isValid()) {
        m_movie = movie;
        connect(m_movie, &QMovie::frameChanged, this, &CatPainter::updateFrame);
        m_movie->start();
        return;
    }
    // The painter is the movie's parent, so without this the unused movie would live as long as
    // the painter.
    delete movie;
    m_image.load(path);
}

QImage CatPainter::currentFrame() const
{
    return m_movie ? m_movie->currentImage() : m_image;
}

void CatPainter::paint(QPainter* painter, const QRect& viewport)
{
    const QImage frame = currentFrame();
    const QString fit = m_settings->get(QStringLiteral("CatFit")).toString();
    // The setting is a percentage: 70 gives an opacity of 0.7.
    painter->setOpacity(m_settings->get(QStringLiteral("CatOpacity")).toDouble() / 100);
    // A picture that could not be loaded is a null image, and nothing is drawn.
    if (!frame.isNull()) {
        // For a 400x400 picture in an 800x600 viewport, "fill" gives 600x600, "fit" gives 400x400,
        // and any other value stretches it to 800x600.
        QSize target = viewport.size();
        Qt::AspectRatioMode aspect = Qt::IgnoreAspectRatio;
        if (fit == QLatin1String("fill")) {
            aspect = Qt::KeepAspectRatio;
        } else if (fit == QLatin1String("fit")) {
            // Never enlarged beyond its own size.
            target = target.boundedTo(frame.size());
            aspect = Qt::KeepAspectRatio;
        }
        const QImage scaled = frame.scaled(target, aspect, Qt::SmoothTransformation);
        // QRect::right() is left + width - 1, hence the + 1: in a viewport 800 wide starting at 0
        // it is 799, and a picture 600 wide starts at 200 and ends on the last column.
        painter->drawImage(viewport.right() - scaled.width() + 1, viewport.bottom() - scaled.height() + 1, scaled);
    }
    painter->setOpacity(1);
}
