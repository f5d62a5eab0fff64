/*
 * Turns a skin PNG into a normalised 64×64 texture and a flat preview, and keeps both beside the
 * path, cape id, URL and arm model. A load goes through an ImageLoader, by default loadImages:
 * getSkin decodes and normalises, then generatePreviews draws from the result. Fixed rectangle
 * tables drive both steps. The pixel helpers address image lines as QRgb, so the image has to be
 * ARGB32 before they run. setModel reads no file: it redraws the preview from the texture already
 * held.
 */
#include "accounts/SkinModel.h"

#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"

#include <QFileInfo>
#include <QPainter>

namespace {

// The source is read from the widened image, where the old pixels keep their coordinates;
// destination is the top-left corner of the mirrored copy. Mirroring a limb swaps its two sides,
// so the face at (0, 20) lands at (24, 52) and the one at (8, 20) at (16, 52).
struct Face {
    QRect source;
    QPoint destination;
};

// The right limbs of an old 64×32 skin, each face mirrored onto the left limbs of the 64×64 layout.
const Face faces[] = {
    {{4, 16, 4, 4}, {20, 48}},   {{8, 16, 4, 4}, {24, 48}},   {{0, 20, 4, 12}, {24, 52}},  {{4, 20, 4, 12}, {20, 52}},
    {{8, 20, 4, 12}, {16, 52}},  {{12, 20, 4, 12}, {28, 52}}, {{44, 16, 4, 4}, {36, 48}},  {{48, 16, 4, 4}, {40, 48}},
    {{40, 20, 4, 12}, {40, 52}}, {{44, 20, 4, 12}, {36, 52}}, {{48, 20, 4, 12}, {32, 52}}, {{52, 20, 4, 12}, {44, 52}},
};

// The base layer: head, then right leg, body and right arm, then left leg and left arm.
const QRect opaqueParts[] = {{0, 0, 32, 16}, {0, 16, 64, 16}, {16, 48, 32, 16}};

// Spans x 32–63 and y 0–31, so rows 16–31 also take in base-layer pixels. Losing their alpha does
// no harm, because the colour stays and opaqueParts makes those rows opaque again.
const QRect hatRegion(32, 0, 32, 32);

// Slim arms are 3 pixels wide instead of 4. The arm left of the body therefore starts one pixel
// further right, at x 1 instead of 0 in the front view, and still touches the body at x 4.
struct PreviewPart {
    QRect classic;
    QRect slim;
    QPoint classicAt;
    QPoint slimAt;
};

constexpr PreviewPart same(QRect rect, QPoint at)
{
    return {rect, rect, at, at};
}

// Front view at x 0–15, back view at x 20–35; each base part before its overlay.
const PreviewPart previewParts[] = {
    same({8, 8, 8, 8}, {4, 2}),
    same({40, 8, 8, 8}, {4, 2}),
    same({20, 20, 8, 12}, {4, 10}),
    same({20, 36, 8, 12}, {4, 10}),
    same({4, 20, 4, 12}, {4, 22}),
    same({4, 36, 4, 12}, {4, 22}),
    same({20, 52, 4, 12}, {8, 22}),
    same({4, 52, 4, 12}, {8, 22}),
    {{44, 20, 4, 12}, {44, 20, 3, 12}, {0, 10}, {1, 10}},
    {{44, 36, 4, 12}, {44, 36, 3, 12}, {0, 10}, {1, 10}},
    {{36, 52, 4, 12}, {36, 52, 3, 12}, {12, 10}, {12, 10}},
    {{52, 52, 4, 12}, {52, 52, 3, 12}, {12, 10}, {12, 10}},
    same({24, 8, 8, 8}, {24, 2}),
    same({56, 8, 8, 8}, {24, 2}),
    same({32, 20, 8, 12}, {24, 10}),
    same({32, 36, 8, 12}, {24, 10}),
    same({12, 20, 4, 12}, {24, 22}),
    same({12, 36, 4, 12}, {24, 22}),
    same({28, 52, 4, 12}, {28, 22}),
    same({12, 52, 4, 12}, {28, 22}),
    {{52, 20, 4, 12}, {51, 20, 3, 12}, {20, 10}, {21, 10}},
    {{52, 36, 4, 12}, {51, 36, 3, 12}, {20, 10}, {21, 10}},
    {{44, 52, 4, 12}, {43, 52, 3, 12}, {32, 10}, {32, 10}},
    {{60, 52, 4, 12}, {59, 52, 3, 12}, {32, 10}, {32, 10}},
};

// Pixels are copied, never painted: painting would drop the colour of fully transparent pixels,
// which the opaque base layer shows again.
void copyPixels(const QImage& source, QImage& target, QPoint at)
{
    // Nothing is clipped: the source must fit into the target at this position, and both need
    // 32-bit pixels.
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(at.y() + y)) + at.x();
        std::copy(from, from + source.width(), to);
    }
}

template <typename Change>
void forEachPixel(QImage& image, const QRect& region, Change change)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=:
    // hatRegion starts at x 32, is 32 wide and has right() 63.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = region.left(); x <= region.right(); ++x)
            line[x] = change(line[x]);
    }
}

bool allAtLeastHalfOpaque(const QImage& image, const QRect& region)
{
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            if (qAlpha(line[x]) < 128)
                return false;
        }
    }
    return true;
}

QImage widenOldLayout(const QImage& old)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The parts that neither the old image nor a mirrored
    // limb covers must end up transparent.
    image.fill(0);
    copyPixels(old, image, {0, 0});
    // Runs after the copy above, since the faces are read from image itself; copy() detaches each
    // one before it is written back.
    for (const Face& face : faces)
        copyPixels(image.copy(face.source).mirrored(true, false), image, face.destination);
    // An old skin with a fully painted hat area means no hat at all.
    if (allAtLeastHalfOpaque(image, hatRegion))
        forEachPixel(image, hatRegion, [](QRgb pixel) { return pixel & RGB_MASK; });
    return image;
}

QImage improveSkin(QImage image)
{
    // The conversion comes first because the later steps read QRgb lines. Widening comes before
    // the opaque parts, as one of them lies in rows 48–63, which a 32 high image lacks.
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    if (image.height() == 32)
        image = widenOldLayout(image);
    for (const QRect& part : opaqueParts)
        forEachPixel(image, part, [](QRgb pixel) { return pixel | ~RGB_MASK; });
    return image;
}

}  // namespace

SkinModel::SkinModel(QString path, const ImageLoader& load) : m_path(std::move(path))
{
    // m_model still has its default here, so the first preview shows classic arms until setModel
    // is called.
    setImages(load(m_path, m_model));
}

// A model other than "SLIM", or none, is read as CLASSIC.
SkinModel::SkinModel(const QDir& folder, const QJsonObject& entry, const ImageLoader& load)
    : m_capeId(entry.value(QStringLiteral("capeId")).toString()),
      m_model(entry.value(QStringLiteral("model")).toString() == QLatin1String("SLIM") ? SLIM : CLASSIC),
      m_url(entry.value(QStringLiteral("url")).toString())
{
    if (const auto path = pathInFolder(folder, entry.value(QStringLiteral("name")).toString())) {
        m_path = *path;
        setImages(load(m_path, m_model));
    } else {
        // Without a usable path the texture stays null, which makes the entry invalid and the
        // preview a blank 36×36 image.
        m_preview = generatePreviews(m_texture, m_model == SLIM);
    }
}

QString SkinModel::name() const
{
    // Only the last suffix goes: "steve.v2.png" gives "steve.v2", and pathInFolder adds ".png"
    // again when the index entry is read back.
    return QFileInfo(m_path).completeBaseName();
}

QString SkinModel::getModelString() const
{
    switch (m_model) {
        case CLASSIC:
            return QStringLiteral("CLASSIC");
        case SLIM:
            return QStringLiteral("SLIM");
    }
    return {};
}

void SkinModel::setModel(Model model)
{
    m_model = model;
    m_preview = generatePreviews(m_texture, m_model == SLIM);
}

QJsonObject SkinModel::toJSON() const
{
    return {{QStringLiteral("name"), name()},
            {QStringLiteral("capeId"), m_capeId},
            {QStringLiteral("url"), m_url},
            {QStringLiteral("model"), getModelString()}};
}

bool SkinModel::isValid() const
{
    // getSkin reports no error: an unreadable file arrives as a null image and a wrong size
    // unchanged, and both are turned down here.
    return !m_texture.isNull() && m_texture.width() == 64 && (m_texture.height() == 32 || m_texture.height() == 64);
}

bool SkinModel::rename(const QString& newName)
{
    // Holds the old path on its own, so it still names the source of the move after m_path has
    // changed.
    const QFileInfo current(m_path);
    const auto target = pathInFolder(current.dir(), newName);
    // An existing entry is refused, so the skin's present name is too while its file exists.
    if (!target || FS::entryExists(*target))
        return false;
    m_path = *target;
    return FS::move(current.absoluteFilePath(), m_path);
}

void SkinModel::refresh(const ImageLoader& load)
{
    setImages(load(m_path, m_model));
}

std::expected<QString, QString> SkinModel::pathInFolder(const QDir& folder, const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return std::unexpected(QStringLiteral("A skin name holds no folder"));
    return FS::getSafePathInRoot(folder.absolutePath(), name + QStringLiteral(".png"));
}

QImage SkinModel::getSkin(const QString& path)
{
    QImage image(path);
    // A file that cannot be read gives a null image of width 0, which also leaves here.
    if (image.width() != 64 || (image.height() != 32 && image.height() != 64))
        return image;
    return improveSkin(std::move(image));
}

QImage SkinModel::generatePreviews(const QImage& texture, bool slim)
{
    QImage preview(36, 36, QImage::Format_ARGB32);
    preview.fill(Qt::transparent);
    if (texture.isNull())
        return preview;
    // Painting blends, so where an overlay is transparent the base part drawn before it stays
    // visible.
    QPainter painter(&preview);
    for (const PreviewPart& part : previewParts)
        painter.drawImage(slim ? part.slimAt : part.classicAt, texture, slim ? part.slim : part.classic);
    return preview;
}

void SkinModel::setImages(Images images)
{
    m_texture = std::move(images.texture);
    m_preview = std::move(images.preview);
}

SkinModel::Images SkinModel::loadImages(const QString& path, Model model)
{
    QImage texture = getSkin(path);
    // Has to be drawn before the texture is moved into the result.
    QImage preview = generatePreviews(texture, model == SLIM);
    return {std::move(texture), std::move(preview)};
}
