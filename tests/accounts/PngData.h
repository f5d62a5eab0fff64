#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace TestSupport {

// The image as the bytes of a PNG file, as the game services send a skin.
inline QByteArray pngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

}  // namespace TestSupport
