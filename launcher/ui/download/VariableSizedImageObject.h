#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTextObjectInterface>
#include <QUrl>

#include <memory>

class QAbstractScrollArea;
class QMovie;

// Lays out and draws the images of a rich text that names them by web address: each is downloaded
// into the download cache when first drawn, scaled down to the text's width and animated when its file
// holds an animation. Only http and https addresses are fetched, at most 8 MiB each and 100 for one
// shown text, since the text comes from outside.
class VariableSizedImageObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // What a running download will put into the document.
    struct ImageMetadata {
        int posInDocument = 0;
        QUrl url;
        QImage image;
        // As the text requested, 0 when it did not.
        int width = 0;
        int height = 0;
    };

    struct AnimatedImage {
        QMovie* movie = nullptr;
        // Where the current frame was drawn since the last frame change.
        QRectF area;
    };

    // Text without a set width is fitted to the view's viewport.
    explicit VariableSizedImageObject(QAbstractScrollArea* view);
    ~VariableSizedImageObject() override;

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument, const QTextFormat& format) override;

    // The download cache base of the images; none are fetched without one.
    void setMetaEntry(const QString& entry) { m_metaEntry = entry; }

public Q_SLOTS:
    // Forgets the downloads and animations of the earlier text.
    void flush();

private:
    void loadImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta);
    void finishImage(QTextDocument* doc, const std::shared_ptr<ImageMetadata>& meta, const QImage& image);
    void parseImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta);
    void loadAnimation(QTextDocument* doc, const QString& key, const QString& path);
    void frameChanged(QTextDocument* doc, const QString& key);
    double availableWidth(const QTextDocument* doc) const;

    QString m_metaEntry;
    QSet<QUrl> m_fetching;
    QHash<QString, AnimatedImage> m_animations;
    // Downloads started for the shown text.
    int m_started = 0;
    QPointer<QAbstractScrollArea> m_view;
};
