/*
 * Makes picture files in memory for tests. landscape() and solidImage() paint a QImage and hand it
 * to encodedImage(), which uses Qt's writer. gif() puts its file together byte by byte instead,
 * taking the pixel data of each frame from uncompressedPixels().
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace TestSupport {

namespace {

// Three-bit codes with a clear code before every two pixels, so that the code size never grows: the
// pixels are stored as they are, which every decoder reads.
QByteArray uncompressedPixels(int colourIndex, int pixels)
{
    // These values go with the minimum code size of 2 that gif() writes: codes 0 to 3 are colours,
    // so the colour index must not go above 3.
    constexpr int clearCode = 4;
    constexpr int endCode = 5;
    QByteArray data;
    int bits = 0;
    int filled = 0;
    auto put = [&](int code) {
        // Codes are packed from the lowest bit up. For colour 1 the codes 4, 1, 1 give 4 + 8 + 64
        // = 76, so the byte 0x4c goes out and one bit waits for the next code.
        bits |= code << filled;
        filled += 3;
        while (filled >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            filled -= 8;
        }
    };
    for (int pixel = 0; pixel < pixels; ++pixel) {
        if (pixel % 2 == 0)
            put(clearCode);
        put(colourIndex);
    }
    put(endCode);
    if (filled > 0)
        data.append(char(bits & 0xff));
    return data;
}

}  // namespace

QByteArray landscape(QColor sky, QColor ground)
{
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(sky);
    QPainter painter(&image);
    painter.fillRect(0, 180, 480, 90, ground);
    // Ends the drawing before the image is read for encoding.
    painter.end();
    return encodedImage(image);
}

QByteArray encodedImage(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? buffer.data() : QByteArray();
}

QByteArray solidImage(QSize size, QColor colour, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return encodedImage(image, format);
}

QByteArray gif(const QList<QColor>& frames, QSize size)
{
    QByteArray out("GIF89a");
    auto word = [&out](int value) {
        // Low byte first, as GIF stores its numbers: 300 becomes 0x2c, 0x01.
        out.append(char(value & 0xff));
        out.append(char(value >> 8));
    };
    word(size.width());
    word(size.height());
    // A global table of four colours.
    out.append(char(0xf1)).append(char(0)).append(char(0));
    // The header announces four colours, so four are written even for fewer frames, with black
    // filling the rest.
    for (int i = 0; i < 4; ++i) {
        const QColor colour = frames.value(i, Qt::black);
        out.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    }
    if (frames.size() > 1)
        out.append(QByteArray::fromHex("21ff0b4e45545343415045322e300301000000"));
    for (int frame = 0; frame < frames.size(); ++frame) {
        // Graphic control: 80 ms.
        out.append(QByteArray::fromHex("21f90400"));
        word(8);
        out.append(char(0)).append(char(0));
        out.append(char(0x2c));
        word(0);
        word(0);
        word(size.width());
        word(size.height());
        out.append(char(0));
        out.append(char(2));
        const QByteArray data = uncompressedPixels(frame, size.width() * size.height());
        // A block's length is a single byte, hence at most 255 bytes each, and the zero after the
        // loop ends the data. A 40 x 40 frame has 2401 codes, or 901 bytes: three full blocks and
        // one of 136.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size())).append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}

}  // namespace TestSupport
