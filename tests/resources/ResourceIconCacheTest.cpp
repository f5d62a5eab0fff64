/*
 * Checks a cache that fits a picture to the size asked for and gets it by running a producer on a
 * pool thread. A test starts a load with a producer that counts its calls, waits in a signal spy
 * for iconLoaded, and then asks for icons or compares the count. The pictures sit in QPixmapCache,
 * which the whole process shares, so it is emptied before each test function.
 */
#include "resources/ResourceIconCache.h"

#include <QPixmapCache>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// A producer of a picture of that size that counts its calls and says on which thread it ran.
struct Producer {
    QSize size;
    // Shared pointers, because the lambda is copied to another thread and the test reads the same
    // counter through its own Producer. They also let the const function() hand out something that
    // can be changed.
    std::shared_ptr<std::atomic_int> calls = std::make_shared<std::atomic_int>(0);
    std::shared_ptr<std::atomic<QThread*>> thread = std::make_shared<std::atomic<QThread*>>(nullptr);

    std::function<QImage()> function() const
    {
        return [size = size, calls = calls, thread = thread] {
            ++*calls;
            *thread = QThread::currentThread();
            // A default QSize() is -1 by -1 and so counts as empty. The null image it yields is
            // how a producer says there is no picture.
            if (size.isEmpty())
                return QImage();
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::red);
            return image;
        };
    }
};

}  // namespace

class ResourceIconCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QPixmapCache::clear(); }

    void keepsAtMost64Pixels()
    {
        ResourceIconCache cache;
        QSignalSpy loaded(&cache, &ResourceIconCache::iconLoaded);
        const Producer producer{QSize(512, 256)};
        QVERIFY(cache.icon(QSize(32, 32)).isNull());
        cache.loadIcon(producer.function());
        QVERIFY(loaded.wait());
        QVERIFY(*producer.thread != QThread::currentThread());
        // The 2:1 shape survives each fit: 512x256 goes into 64x64 as 64x32. A request above 64
        // pixels still gets its full size, here 256x128.
        QCOMPARE(cache.icon(QSize(64, 64)).size(), QSize(64, 32));
        QCOMPARE(cache.icon(QSize(32, 32)).size(), QSize(32, 16));
        QCOMPARE(cache.icon(QSize(256, 256)).size(), QSize(256, 128));
    }

    void oneLoadAtATime()
    {
        ResourceIconCache cache;
        QSignalSpy loaded(&cache, &ResourceIconCache::iconLoaded);
        const Producer producer{QSize(16, 16)};
        cache.loadIcon(producer.function());
        cache.loadIcon(producer.function());
        QVERIFY(loaded.wait());
        // A second producer might still be running when the first signal arrives, and its result
        // would come through the event loop. The counts are final once the pool is idle and the
        // pending events are handled.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(*producer.calls, 1);
        QCOMPARE(loaded.count(), 1);
    }

    void noPictureIsNotLoadedAgain()
    {
        ResourceIconCache cache;
        QSignalSpy loaded(&cache, &ResourceIconCache::iconLoaded);
        const Producer producer{QSize()};
        cache.loadIcon(producer.function());
        QVERIFY(loaded.wait());
        // The null result has been delivered by now, so this call tests that the cache remembers
        // the failure instead of trying again.
        cache.loadIcon(producer.function());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(*producer.calls, 1);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(cache.icon(QSize(32, 32)).isNull());
    }

    void evictedPictureIsLoadedAgain()
    {
        ResourceIconCache cache;
        QSignalSpy loaded(&cache, &ResourceIconCache::iconLoaded);
        const Producer producer{QSize(64, 64)};
        cache.loadIcon(producer.function());
        QVERIFY(loaded.wait());
        // Emptying the shared cache plays the part of an eviction. Unlike a null result, a lost
        // picture must let the producer run again, hence two calls in the end.
        QPixmapCache::clear();
        QVERIFY(cache.icon(QSize(32, 32)).isNull());
        cache.loadIcon(producer.function());
        QVERIFY(loaded.wait());
        QCOMPARE(*producer.calls, 2);
        QCOMPARE(cache.icon(QSize(32, 32)).size(), QSize(32, 32));
    }

    void destroyedCacheDropsTheLoad()
    {
        // The gate holds the producer back until the cache is gone, so the load finishes after the
        // destruction whichever thread is faster. The lambda shares ownership of it, as it may
        // outlive this function.
        auto gate = std::make_shared<QSemaphore>();
        auto cache = std::make_unique<ResourceIconCache>();
        cache->loadIcon([gate] {
            gate->acquire();
            return QImage(8, 8, QImage::Format_ARGB32);
        });
        cache.reset();
        gate->release();
        QThreadPool::globalInstance()->waitForDone();
        // Nothing is compared here: the test passes when handling a late result does not touch the
        // destroyed cache and crash.
        QCoreApplication::processEvents();
    }
};

// QPixmap needs a GUI application object, which this macro creates.
QTEST_MAIN(ResourceIconCacheTest)
#include "ResourceIconCacheTest.moc"
