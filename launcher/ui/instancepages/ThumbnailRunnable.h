#pragma once

#include "ui/instancepages/RWStorage.h"
#include "ui/instancepages/ThumbnailingResult.h"

#include <QIcon>
#include <QImage>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <memory>

using ThumbnailCache = RWStorage<QString, QIcon>;

// Makes the square thumbnail of one PNG file on a pool thread and adds it to the shared cache.
class ThumbnailRunnable : public QRunnable {
public:
    // Set by the model when the job's row has left the view: a job that has not begun then ends at once,
    // without a signal.
    using Cancel = std::shared_ptr<std::atomic_bool>;

    ThumbnailRunnable(QString path, std::shared_ptr<ThumbnailCache> cache, Cancel cancel = {});

    void run() override;

    // The file's picture scaled into a transparent 256 x 256 square, centred.
    static QImage squareThumbnail(const QImage& image);

    ThumbnailingResult m_resultEmitter;

private:
    QString m_path;
    std::shared_ptr<ThumbnailCache> m_cache;
    Cancel m_cancel;
};
