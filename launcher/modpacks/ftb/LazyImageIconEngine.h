#pragma once

#include <QIconEngine>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace FTBImportAPP {

// An icon of an image file that is decoded when it is first drawn: listing many instances reads only the
// images' headers. The image is kept once decoded.
class LazyImageIconEngine : public QIconEngine {
public:
    explicit LazyImageIconEngine(QString path);

    // A null icon when the file is no image.
    static QIcon iconOf(const QString& path);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("LazyImageIconEngine"); }

private:
    LazyImageIconEngine(QString path, QSize size);
    const QPixmap& decoded();

    QString m_path;
    QSize m_size;
    QPixmap m_pixmap;
    bool m_decoded = false;
};

}  // namespace FTBImportAPP
