// Saving and loading a download cache index of 100,000 entries.

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "net/HttpMetaCache.h"

namespace {
constexpr int entryCount = 100000;
constexpr int rounds = 5;
}  // namespace

class HttpMetaCacheBench : public QObject {
    Q_OBJECT

    static void addBases(HttpMetaCache& cache, const QTemporaryDir& dir)
    {
        cache.addBase("libraries", dir.filePath("libraries"));
        cache.addBase("general", dir.filePath("cache"));
    }

private Q_SLOTS:
    void saveAndLoad()
    {
        QTemporaryDir dir;
        const QString index = dir.filePath("metacache");
        {
            HttpMetaCache cache(index);
            addBases(cache, dir);
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            for (int i = 0; i < entryCount; i++) {
                auto entry =
                    cache.staleEntry(i % 2 ? "libraries" : "general", QString("org/example/lib-%1/1.%2/lib-%1-1.%2.jar").arg(i).arg(i % 7));
                entry->md5sum = QString("%1").arg(i, 32, 16, QLatin1Char('0'));
                entry->etag = QString("\"%1\"").arg(i);
                entry->localChangedTimestamp = now * 1000 + i;
                entry->remoteChangedTimestamp = "Mon, 01 Jan 2024 00:00:00 GMT";
                entry->eternal = i % 3 == 0;
                entry->maxAge = 604800;
                entry->lastRefresh = now;
                entry->stale = false;
                cache.updateEntry(entry);
            }

            QList<qint64> saves;
            for (int round = 0; round < rounds; round++) {
                QElapsedTimer timer;
                timer.start();
                cache.SaveNow();
                saves.append(timer.elapsed());
            }
            std::sort(saves.begin(), saves.end());
            qInfo().noquote() << QString("save of %1 entries (%2 MB): median %3 ms")
                                     .arg(entryCount)
                                     .arg(QFileInfo(index).size() / 1e6, 0, 'f', 1)
                                     .arg(saves.at(rounds / 2));
        }

        // Load() only starts the reading; the first use waits for the rest.
        QList<qint64> starts;
        QList<qint64> ready;
        for (int round = 0; round < rounds; round++) {
            HttpMetaCache loaded(index);
            addBases(loaded, dir);
            QElapsedTimer timer;
            timer.start();
            loaded.Load();
            starts.append(timer.elapsed());
            QVERIFY(loaded.getEntry("general", "org/example/lib-0/1.0/lib-0-1.0.jar"));
            ready.append(timer.elapsed());
        }
        std::sort(starts.begin(), starts.end());
        std::sort(ready.begin(), ready.end());
        qInfo().noquote() << QString("load of %1 entries: Load() returns after %2 ms, the index is ready after %3 ms (medians)")
                                 .arg(entryCount)
                                 .arg(starts.at(rounds / 2))
                                 .arg(ready.at(rounds / 2));
    }
};

QTEST_GUILESS_MAIN(HttpMetaCacheBench)
#include "HttpMetaCacheBench.moc"
