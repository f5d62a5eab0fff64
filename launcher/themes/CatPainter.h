#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QMovie;
class QPainter;
class QRect;
class SettingsObject;

// Draws a background picture in the bottom-right corner of a view: an image the toolkit can play is animated,
// anything else is shown still.
class CatPainter : public QObject {
    Q_OBJECT

public:
    // settings supplies "CatFit" and "CatOpacity", read at every paint; it must outlive the painter.
    CatPainter(const QString& path, SettingsObject* settings, QObject* parent);

    // Draws the current picture anchored at the rectangle's bottom-right corner; the painter's opacity
    // is 1 again afterwards.
    void paint(QPainter* painter, const QRect& viewport);

Q_SIGNALS:
    void updateFrame();

private:
    QImage currentFrame() const;

    SettingsObject* m_settings;
    QMovie* m_movie = nullptr;
    QImage m_image;
};
