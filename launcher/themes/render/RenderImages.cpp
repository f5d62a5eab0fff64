// Renders the compiled-in bitmaps at build time from the pictures of the source tree, so no bitmap that can
// be drawn from a vector picture is kept in the repository.
//
//   quor_render_images icons <size> <output folder> <picture>...
//       each picture at size x size as <output folder>/<its base name>.png
//   quor_render_images layers <output.png> <width> <height> <picture>@<x>,<y>,<width>[,<degrees>]...
//       the pictures drawn one over the other, each at its place, scaled to its width and turned about its centre

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

QImage readScaled(const QString& path, int width, int height)
{
    QImageReader reader(path);
    const QSize natural = reader.size();
    if (height <= 0)
        height = natural.isValid() && natural.width() > 0 ? qRound(double(width) * natural.height() / natural.width()) : width;
    reader.setScaledSize(QSize(width, height));
    return reader.read();
}

bool fail(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return false;
}

bool renderIcons(int size, const QString& folder, const QStringList& pictures)
{
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    for (const QString& picture : pictures) {
        const QImage image = readScaled(picture, size, size);
        if (image.isNull())
            return fail(QStringLiteral("cannot read %1").arg(picture));
        const QString target = QDir(folder).filePath(QFileInfo(picture).completeBaseName() + QStringLiteral(".png"));
        if (!image.convertToFormat(QImage::Format_ARGB32).save(target, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(target));
    }
    return true;
}

bool drawLayer(QPainter& painter, const QString& spec)
{
    const qsizetype at = spec.lastIndexOf(QLatin1Char('@'));
    const QString picture = spec.left(at);
    const QStringList place = spec.mid(at + 1).split(QLatin1Char(','));
    if (at < 0 || place.size() < 3)
        return fail(QStringLiteral("layer %1: expected picture@x,y,width[,degrees]").arg(spec));
    const double x = place.at(0).toDouble();
    const double y = place.at(1).toDouble();
    const int width = place.at(2).toInt();
    const double degrees = place.size() > 3 ? place.at(3).toDouble() : 0;
    // Read at twice the size, so a turned picture stays sharp.
    const QImage image = readScaled(picture, width * 2, 0);
    if (image.isNull())
        return fail(QStringLiteral("cannot read %1").arg(picture));
    const QSizeF size(width, width * double(image.height()) / image.width());
    painter.save();
    painter.translate(x + size.width() / 2, y + size.height() / 2);
    painter.rotate(degrees);
    painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), image);
    painter.restore();
    return true;
}

bool renderLayers(const QString& target, int width, int height, const QStringList& layers)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const QString& layer : layers)
        if (!drawLayer(painter, layer))
            return false;
    painter.end();
    if (!QDir().mkpath(QFileInfo(target).path()) || !canvas.convertToFormat(QImage::Format_ARGB32).save(target, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(target));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs inside the build, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() >= 4 && arguments.at(0) == QLatin1String("icons"))
        return renderIcons(arguments.at(1).toInt(), arguments.at(2), arguments.mid(3)) ? 0 : 1;
    if (arguments.size() >= 5 && arguments.at(0) == QLatin1String("layers"))
        return renderLayers(arguments.at(1), arguments.at(2).toInt(), arguments.at(3).toInt(), arguments.mid(4)) ? 0 : 1;
    fail(QStringLiteral("usage: quor_render_images icons SIZE FOLDER PICTURE... | layers OUTPUT WIDTH HEIGHT LAYER..."));
    return 2;
}
