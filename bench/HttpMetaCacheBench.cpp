// Saving and loading a download cache index of many entries.
//   HttpMetaCacheBench [--entries N] [--runs N]

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>

#include "BenchSupport.h"
#include "net/HttpMetaCache.h"

namespace {

// The base names must match those that fill() and the lookup in main() use, and both the saving
// cache and each loading one get the same two.
void addBases(HttpMetaCache& cache, const QTemporaryDir& dir)
{
    cache.addBase("libraries", dir.filePath("libraries"));
    cache.addBase("general", dir.filePath("cache"));
}

// Adds synthetic entries without creating any files. Odd indexes go to "libraries" and even ones
// to "general": entry 9 is lib-9/1.2/lib-9-1.2.jar under "libraries", as 9 % 7 is 2. Entry 0 has
// to keep its base and path, because main() looks it up after loading.
void fill(HttpMetaCache& cache, int count)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < count; i++) {
        auto entry =
            cache.staleEntry(i % 2 ? "libraries" : "general", QString("org/example/lib-%1/1.%2/lib-%1-1.%2.jar").arg(i).arg(i % 7));
        // The index as 32 hexadecimal digits, so the value has the length of an MD5 sum and is
        // unique: 255 becomes thirty zeros and "ff".
        entry->md5sum = QString("%1").arg(i, 32, 16, QLatin1Char('0'));
        entry->etag = QString("\"%1\"").arg(i);
        // This timestamp is in milliseconds and differs from entry to entry, while lastRefresh
        // below takes the plain seconds.
        entry->localChangedTimestamp = now * 1000 + i;
        entry->remoteChangedTimestamp = "Mon, 01 Jan 2024 00:00:00 GMT";
        entry->eternal = i % 3 == 0;
        entry->maxAge = 604800;
        entry->lastRefresh = now;
        entry->stale = false;
        cache.updateEntry(entry);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto [entries, runs] = BenchSupport::parseRunOptions(app, 5, {"entries", "Number of index entries.", 100000});
    QLoggingCategory::setFilterRules("launcher.*.debug=false");

    QTemporaryDir dir;
    const QString index = dir.filePath("metacache");
    double save = 0;
    {
        // The block ends this cache's life before the loading starts, so its last save is over by
        // the time another cache opens the index.
        HttpMetaCache cache(index);
        addBases(cache, dir);
        fill(cache, entries);
        save = BenchSupport::bestOf(runs, [&] { cache.SaveNow(); });
    }

    // Load() only starts the reading on a worker thread; the first use waits for the rest. Timed by
    // hand, since leaving the scope saves the index again.
    double started = 1e300;
    // Larger than any real time, so the first run always replaces it in std::min.
    double ready = 1e300;
    for (int run = 0; run < runs; run++) {
        // Each run loads into a new cache. It is built and given its bases before the timer
        // starts, so neither step counts.
        HttpMetaCache loaded(index);
        addBases(loaded, dir);
        QElapsedTimer timer;
        timer.start();
        loaded.Load();
        // The timer is not restarted afterwards, so the second figure contains this one.
        started = std::min(started, timer.nsecsElapsed() / 1e6);
        // Asks for entry 0 of fill(). An index that failed to load ends the program here instead
        // of passing for a fast load.
        if (!loaded.getEntry("general", "org/example/lib-0/1.0/lib-0-1.0.jar"))
            qFatal("The index did not load");
        ready = std::min(ready, timer.nsecsElapsed() / 1e6);
    }

    BenchSupport::header("none");
    BenchSupport::row(QString("save %1 entries").arg(entries), save, 0);
    BenchSupport::row("Load() returns", started, 0);
    BenchSupport::row("index ready after Load()", ready, 0);
    return 0;
}
