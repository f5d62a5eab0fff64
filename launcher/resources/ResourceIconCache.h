#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPixmapCache>
#include <QSize>

#include <functional>

// The icon of one resource (a mod's logo, a pack's picture): decoded once off the GUI thread, kept in the
// program's pixmap cache at no more than 64 x 64 and handed out at any size. A record owns one.
class ResourceIconCache : public QObject {
    Q_OBJECT
public:
    ResourceIconCache() = default;
    ~ResourceIconCache() override;

    // Starts decoding with the producer on the thread pool, unless a load runs or the last one gave nothing.
    void loadIcon(std::function<QImage()> producer);
    // The cached picture scaled to the size, keeping its shape; null when nothing is cached (any longer).
    QPixmap icon(QSize size) const;

Q_SIGNALS:
    // On the GUI thread, after every load, whether it gave a picture or not.
    void iconLoaded();

private:
    void takeImage(const QImage& image);

    QPixmapCache::Key m_key;
    bool m_cached = false;
    bool m_loadFinished = false;
    bool m_loading = false;
};
