#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

class QImage;

namespace TestSupport {

// The image as a file of the format ("png", "webp", ...); empty when Qt cannot write that format.
QByteArray encodedImage(const QImage& image, const char* format = "png");
// A picture of one colour as a file of the format.
QByteArray solidImage(QSize size, QColor colour, const char* format = "png");

// A 480 x 270 picture as a screenshot of the game, a sky above a ground of these colours, as a PNG file.
QByteArray landscape(QColor sky, QColor ground);

// A GIF, which Qt cannot write: one frame of one colour per entry (at most four), looping when there are
// several, 80 ms a frame.
QByteArray gif(const QList<QColor>& frames, QSize size = QSize(40, 40));

}  // namespace TestSupport
