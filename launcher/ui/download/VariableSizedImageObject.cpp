/*
 * Shows remote images inside a rich text document, shrunk to the width of the text, and plays
 * animated ones. Drawing an image that has no data yet starts its download; when that ends, the
 * picture is stored in the character's own format, from which later layouts take its size and
 * later draws its pixels. The set of addresses being fetched also tells whether a late reply is
 * still wanted, so flush, by emptying it, cuts off replies for an earlier text. Animated images
 * are kept apart, keyed by the image name, and run while they are being drawn.
 */
#include "ui/download/VariableSizedImageObject.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>

#include "net/NetJob.h"
#include "ui/download/RemoteImages.h"

namespace {

// Key of the decoded picture in a character format; Qt leaves the ids from UserProperty upwards to
// applications.
constexpr int imageProperty = QTextFormat::UserProperty + 1;
// 8 MiB, tested during the download and again on the file before it is read.
constexpr qint64 maxImageBytes = 8 * 1024 * 1024;
// Decoded, 4 bytes a pixel: 4096 x 4096.
constexpr qint64 maxDecodedBytes = 64 * 1024 * 1024;
// Counts downloads started since the last flush, including those that failed.
constexpr int maxImagesPerText = 100;

// A missing or negative size becomes 0, which the callers take as not given.
int requested(const QTextFormat& format, int property)
{
    // The HTML reader stores the sizes as numbers with a fraction.
    return format.hasProperty(property) ? std::max(0, format.property(property).toInt()) : 0;
}

int clampedInt(double value)
{
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    return int(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

// Whether the file is small enough to decode; its header tells the size before anything is decoded.
bool isDecodable(QImageReader& reader)
{
    const QSize size = reader.size();
    // The cast comes first so that the product cannot overflow an int. 4096 x 4097 needs 67125248
    // bytes and is refused, as is a file whose header yields no size.
    return size.isValid() && qint64(size.width()) * size.height() * 4 <= maxDecodedBytes;
}

QImage readImage(const QString& path)
{
    // A missing file has size 0 and passes this test, but its reader then finds no valid size, so
    // the result is a null image too.
    if (QFileInfo(path).size() > maxImageBytes)
        return {};
    QImageReader reader(path);
    return isDecodable(reader) ? reader.read() : QImage();
}

}  // namespace

VariableSizedImageObject::VariableSizedImageObject(QAbstractScrollArea* view) : QObject(view), m_view(view) {}

VariableSizedImageObject::~VariableSizedImageObject()
{
    flush();
}

// Width left between the two margins: a text width of 600 with a margin of 4 gives 592. An unset
// text width is negative, and the viewport's width is used instead; -1 means no limit is known.
double VariableSizedImageObject::availableWidth(const QTextDocument* doc) const
{
    const double margins = 2 * doc->documentMargin();
    if (doc->textWidth() >= 0)
        return doc->textWidth() - margins;
    return m_view ? m_view->viewport()->width() - margins : -1;
}

QSizeF VariableSizedImageObject::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format)
{
    const QImage image = format.property(imageProperty).value<QImage>();
    const qint64 naturalWidth = image.width();
    const qint64 naturalHeight = image.height();
    // Not loaded yet, or failed: no room.
    if (naturalWidth <= 0 || naturalHeight <= 0)
        return QSizeF(naturalWidth, naturalHeight);

    qint64 width = requested(format, QTextFormat::ImageWidth);
    qint64 height = requested(format, QTextFormat::ImageHeight);
    if (width == 0 && height == 0) {
        width = naturalWidth;
        height = naturalHeight;
    } else if (height == 0) {
        // The missing side follows the picture's proportions, multiplying before dividing to keep
        // precision: an 800 x 600 picture with width 300 gets height 300 * 600 / 800 = 225.
        height = width * naturalHeight / naturalWidth;
    } else if (width == 0) {
        width = naturalWidth * height / naturalHeight;
    }

    const double available = availableWidth(doc);
    if (available > 0 && width > available) {
        // Both sides shrink by the same factor: 800 x 600 with 592 available gives 0.74 and so 592
        // x 444. Smaller pictures are not enlarged.
        const double scale = available / double(width);
        return QSizeF(clampedInt(double(width) * scale), clampedInt(double(height) * scale));
    }
    return QSizeF(std::min<qint64>(width, INT_MAX), std::min<qint64>(height, INT_MAX));
}

void VariableSizedImageObject::drawObject(QPainter* painter,
                                          const QRectF& rect,
                                          QTextDocument* doc,
                                          int posInDocument,
                                          const QTextFormat& format)
{
    if (format.hasProperty(imageProperty)) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The key matches because parseImage writes the same display string into the name that
        // loadAnimation was given.
        const auto animation = m_animations.find(format.stringProperty(QTextFormat::ImageName));
        if (animation != m_animations.end()) {
            // The area must grow before start(), which can deliver a frame at once; frameChanged
            // would find an empty area and stop the movie again. Starting a movie that already
            // runs has no effect.
            animation->area = animation->area.united(rect);
            animation->movie->start();
            const QPixmap frame = animation->movie->currentPixmap();
            painter->drawPixmap(rect, frame, QRectF(frame.rect()));
            return;
        }
        const QImage image = format.property(imageProperty).value<QImage>();
        painter->drawImage(rect, image, QRectF(image.rect()));
        return;
    }

    const QUrl url(format.stringProperty(QTextFormat::ImageName));
    // An address that is already loading is not requested twice; another character with the same
    // address gets its turn on a draw after that load has ended.
    if (url.isEmpty() || m_fetching.contains(url) || !RemoteImages::isFetchable(url) || m_started >= maxImagesPerText)
        return;
    auto meta = std::make_shared<ImageMetadata>();
    meta->posInDocument = posInDocument;
    meta->url = url;
    meta->width = requested(format, QTextFormat::ImageWidth);
    meta->height = requested(format, QTextFormat::ImageHeight);
    loadImage(doc, meta);
}

void VariableSizedImageObject::loadImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta)
{
    auto entry = RemoteImages::cacheEntry(m_metaEntry, QStringLiteral("images"), meta->url);
    if (!entry)
        return;
    m_fetching.insert(meta->url);
    ++m_started;

    auto* job = new NetJob(QStringLiteral("Load Image: %1").arg(meta->url.fileName(QUrl::FullyDecoded)), nullptr, -1);
    job->setAskRetry(false);
    auto request = Net::Request::makeCached(meta->url, entry, Net::Request::Option::ApiHeaders);
    // Stops a download as soon as it is known to be too large.
    connect(request.get(), &Task::progress, request.get(), [request = request.get()](qint64 received, qint64 total) {
        // The total can give the size away before much has arrived; the received count covers
        // downloads whose total is not known.
        if (received > maxImageBytes || total > maxImageBytes)
            request->abort();
    });
    job->addNetAction(request);
    const QString path = entry->getFullPath();

    // The document may be deleted before the reply comes; the guarded pointer then turns null and
    // the handlers do nothing.
    const QPointer<QTextDocument> document(doc);
    auto dropped = [this, meta, document] {
        if (document && m_fetching.contains(meta->url))
            finishImage(document, meta, QImage());
    };
    connect(job, &Task::succeeded, this, [this, meta, document, path] {
        qDebug().noquote() << "Loaded resource at:" << path;
        // After a flush the address is gone from the set, so the reply is dropped.
        if (!document || !m_fetching.contains(meta->url))
            return;
        const QImage image = readImage(path);
        // The movie is registered before the character gets its picture, so the first repaint
        // already finds it.
        if (!image.isNull())
            loadAnimation(document, meta->url.toDisplayString(), path);
        finishImage(document, meta, image);
    });
    connect(job, &Task::failed, this, [path, dropped](const QString& reason) {
        qWarning().noquote() << "Failed resource at:" << path << "because:" << reason;
        dropped();
    });
    connect(job, &Task::aborted, this, [path, dropped] {
        qWarning().noquote() << "Failed resource at:" << path << "because: it is larger than" << maxImageBytes << "bytes";
        dropped();
    });
    connect(job, &Task::finished, job, &QObject::deleteLater);
    job->start();
}

// Also runs for a failed download, with a null image: the character then carries the image
// property, takes no room and is not requested again.
void VariableSizedImageObject::finishImage(QTextDocument* doc, const std::shared_ptr<ImageMetadata>& meta, const QImage& image)
{
    doc->addResource(QTextDocument::ImageResource, meta->url, image);
    meta->image = image;
    parseImage(doc, meta);
    // adjustSize lays the text out with the new image size but picks a width of its own, so the
    // page size is saved and put back.
    const QSizeF pageSize = doc->pageSize();
    doc->adjustSize();
    doc->setPageSize(pageSize);
    // Released last, once the character holds its picture, so that a draw in between cannot start
    // a second download.
    m_fetching.remove(meta->url);
}

void VariableSizedImageObject::parseImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta)
{
    QTextCursor cursor(doc);
    cursor.setPosition(meta->posInDocument);
    // Selects exactly one character, which insertText below replaces, leaving the length of the
    // text and the positions of other images unchanged.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextCharFormat format = cursor.charFormat();
    // The text may have changed without a flush: only this image's own character is replaced.
    if (cursor.selectedText() != QString(QChar::ObjectReplacementCharacter) ||
        QUrl(format.stringProperty(QTextFormat::ImageName)) != meta->url)
        return;
    format.setObjectType(QTextFormat::ImageObject);
    format.setProperty(imageProperty, meta->image);
    format.setProperty(QTextFormat::ImageName, meta->url.toDisplayString());
    // A size that was not given is written as 0, and requested() reads that as not given again.
    format.setProperty(QTextFormat::ImageWidth, meta->width);
    format.setProperty(QTextFormat::ImageHeight, meta->height);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void VariableSizedImageObject::loadAnimation(QTextDocument* doc, const QString& key, const QString& path)
{
    if (m_animations.contains(key))
        return;
    QImageReader reader(path);
    // A reader that cannot tell the number of frames reports 0, and the file is then shown as a
    // still image.
    if (!reader.supportsAnimation() || reader.imageCount() <= 1)
        return;
    auto* movie = new QMovie(path, QByteArray(), this);
    m_animations.insert(key, AnimatedImage{movie, QRectF()});
    // The document is the connection's context, so the connection ends with it and the raw pointer
    // in the lambda is not used afterwards.
    connect(movie, &QMovie::frameChanged, doc, [this, doc, key] { frameChanged(doc, key); });
    movie->start();
}

void VariableSizedImageObject::frameChanged(QTextDocument* doc, const QString& key)
{
    const auto animation = m_animations.find(key);
    if (animation == m_animations.end())
        return;
    // Not drawn since the last frame: out of view, so it rests until drawn again.
    if (animation->area.isNull()) {
        animation->movie->stop();
        return;
    }
    // The repaint calls drawObject for a visible image, which fills the area again before the next
    // frame. If no draw follows, that frame finds it empty and the movie stops.
    doc->documentLayout()->update(animation->area);
    animation->area = QRectF();
}

// Running downloads are not aborted, but their replies find their address missing and are ignored.
// The movies are deleted by hand because their parent, this object, lives on for the next text.
void VariableSizedImageObject::flush()
{
    m_fetching.clear();
    m_started = 0;
    for (const auto& animation : std::as_const(m_animations))
        delete animation.movie;
    m_animations.clear();
}
