/*
 * Exercises HttpMetaCache, an index of cached files that are looked up by a base name and a
 * relative path. Most tests register the "general" base, store an entry through storeFile, disturb
 * the file, the entry or the index, and then see whether resolveEntry hands back the same stored
 * object or a new stale one. Others save the index as JSON, load it into a second cache and
 * compare. Bases must be added before Load, since entries of an unknown base are dropped, and
 * init() wipes the folder and index between tests.
 */
#include "net/HttpMetaCache.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "NetTestSupport.h"

using namespace NetTests;

namespace {

// In milliseconds, the unit of localChangedTimestamp, unlike lastRefresh and the ages, which are
// in seconds.
qint64 mtimeOf(const QString& path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// Content that does not parse gives an empty object, so a broken index shows up as missing values
// in the comparisons.
QJsonObject readIndex(const QString& path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

}  // namespace

class HttpMetaCacheTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_base;
    QString m_indexFile;

    // A fresh, stored entry for a file with this content under the "general" base.
    MetaEntry::Ptr storeFile(HttpMetaCache& cache, const QString& path, const QByteArray& content, bool eternal = false)
    {
        const QString full = m_base + "/" + path;
        writeFile(full, content);
        auto entry = cache.resolveEntry("general", path);
        // Sum and modification time are taken from the file just written, so the entry agrees with
        // the disk until a test changes one of them.
        entry->md5sum = md5Hex(content);
        entry->etag = "\"tag\"";
        entry->localChangedTimestamp = mtimeOf(full);
        entry->eternal = eternal;
        entry->maxAge = 3600;
        entry->lastRefresh = QDateTime::currentSecsSinceEpoch();
        // Entries for new files come back stale and updateEntry refuses stale ones, so this must
        // be cleared before the next call.
        entry->stale = false;
        cache.updateEntry(entry);
        return entry;
    }

private Q_SLOTS:
    // QtTest runs this before each test function and each data row. m_dir lives as long as the
    // test object, so old files and an old index would otherwise leak into the next run.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_base = m_dir.filePath("cache");
        m_indexFile = m_dir.filePath("metacache");
        QDir(m_base).removeRecursively();
        QFile::remove(m_indexFile);
    }

    void unknownFilesResolveAsNewStaleEntries()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        const auto entry = cache.resolveEntry("general", "a/b.txt");
        QVERIFY(entry->stale);
        QCOMPARE(entry->baseId, "general");
        QCOMPARE(entry->basePath, m_base);
        QCOMPARE(entry->getFullPath(), m_base + "/a/b.txt");
        // Resolving an unknown file only creates an entry for the caller; nothing is stored until
        // updateEntry is called.
        QVERIFY(!cache.getEntry("general", "a/b.txt"));

        // An unknown base has no folder, and its entries cannot be stored.
        const auto foreign = cache.resolveEntry("nowhere", "x");
        QVERIFY(foreign->basePath.isEmpty());
        QCOMPARE(cache.getBasePath("nowhere"), QString());
        // Cleared so that the refusal below can only come from the missing base, not from
        // staleness.
        foreign->stale = false;
        LogCapture log;
        QVERIFY(!cache.updateEntry(foreign));
        QCOMPARE(log.count(QtCriticalMsg, "Cannot add entry with unknown base:"), 1);
    }

    void storedEntryIsHandedOutItself()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        const auto stored = storeFile(cache, "lib/file.jar", "content");
        // Compares pointers: the cache hands out the stored object itself, not a copy. Later tests
        // rely on this when they change an entry after storing it.
        QCOMPARE(cache.resolveEntry("general", "lib/file.jar"), stored);
        QCOMPARE(cache.resolveEntry("general", "lib/file.jar", "\"tag\""), stored);

        // The file has a good stored entry, but staleEntry still gives one marked stale, and that
        // one must not take the stored entry's place.
        auto stale = cache.staleEntry("general", "lib/file.jar");
        LogCapture log;
        QVERIFY(!cache.updateEntry(stale));
        QCOMPARE(log.count(QtCriticalMsg, "Cannot add stale entry:"), 1);
    }

    // A second registration under the same name is ignored, so entries already tied to the first
    // folder keep their place.
    void firstBaseRegistrationWins()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        cache.addBase("general", m_dir.filePath("other"));
        QCOMPARE(cache.getBasePath("general"), m_base);
    }

    void standardBasesLieInTheDataDirectory()
    {
        HttpMetaCache cache;
        cache.addStandardBases(QDir(m_dir.path()));
        QCOMPARE(cache.getBasePath("general"), m_dir.filePath("cache"));
        QCOMPARE(cache.getBasePath("fmllibs"), m_dir.filePath("mods/minecraftforge/libs"));
        QCOMPARE(cache.getBasePath("feed"), m_dir.filePath("cache/feed"));
        QCOMPARE(cache.getBasePath("asset_indexes"), m_dir.filePath("assets/indexes"));
    }

    void pathsAreCleaned_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("plain") << "net/minecraft/client.jar"
                               << "net/minecraft/client.jar";
        // Seven characters that are forbidden in Windows file names each become a dash, while the
        // slash stays as a separator.
        QTest::newRow("forbidden characters") << "a/b:c?d*e\"f<g>h|i"
                                              << "a/b-c-d-e-f-g-h-i";
        // The literal is split because a hex escape takes in as many hex digits as follow: "\x01c"
        // would be one character. The tab and the 0x01 each turn into a dash.
        QTest::newRow("control character") << QString(
                                                  "a\tb\x01"
                                                  "c")
                                           << "a-b-c";
        // Leading climbs are dropped instead of refused, so the result stays below the base.
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << "etc/passwd";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "etc/passwd";
        QTest::newRow("climbing inside") << "a/b/../c"
                                         << "a/c";
        // The first ".." cancels "a"; the second has nothing left to cancel and is dropped, which
        // leaves "b".
        QTest::newRow("climbing past the base midway") << "a/../../b"
                                                       << "b";
        QTest::newRow("dots and doubled slashes") << "./a//b/./c"
                                                  << "a/b/c";
    }
    void pathsAreCleaned()
    {
        QFETCH(QString, path);
        QFETCH(QString, cleaned);
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        const auto entry = cache.resolveEntry("general", path);
        QCOMPARE(entry->relativePath, cleaned);
        // The trailing slash matters: without it a sibling folder whose name merely starts with
        // that of the base would pass.
        QVERIFY(entry->getFullPath().startsWith(m_base + "/"));
        QCOMPARE(cache.staleEntry("general", path)->relativePath, cleaned);
    }

    void pathWithForbiddenCharactersFindsTheCleanedEntry()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        const auto stored = storeFile(cache, "a-b.txt", "x");
        // The lookup cleans "a:b.txt" to "a-b.txt" before searching, so both spellings lead to one
        // entry.
        QCOMPARE(cache.resolveEntry("general", "a:b.txt"), stored);
    }

    void entryOutsideItsBaseIsRefused()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        auto entry = cache.staleEntry("general", "x");
        // Set by hand after staleEntry has cleaned the path, so updateEntry has to check the
        // location itself and cannot rely on earlier cleaning.
        entry->relativePath = "../outside";
        entry->stale = false;
        LogCapture log;
        QVERIFY(!cache.updateEntry(entry));
        QVERIFY(!cache.getEntry("general", "../outside"));
    }

    void fileProblemsMakeTheEntryStale_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("removed");
        QTest::newRow("file missing") << "missing" << true;
        QTest::newRow("path is a folder") << "folder" << true;
        QTest::newRow("other entity tag") << "etag" << true;
        QTest::newRow("content changed") << "content" << true;
    }
    void fileProblemsMakeTheEntryStale()
    {
        QFETCH(QString, problem);
        QFETCH(bool, removed);
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        // Stored as eternal, so age cannot be what removes it; an eternal entry is still checked
        // against its file.
        const auto stored = storeFile(cache, "f.txt", "original", true);
        const QString full = m_base + "/f.txt";
        QString expectedTag;
        if (problem == "missing") {
            QFile::remove(full);
        } else if (problem == "folder") {
            QFile::remove(full);
            // Something does exist at the path here, so asking merely whether it exists would not
            // be enough.
            QDir().mkpath(full);
        } else if (problem == "etag") {
            // The file stays untouched. The caller expects another tag than the stored "tag", and
            // that alone makes the entry unusable.
            expectedTag = "\"other\"";
        } else {
            // "original" and "changed!" are both eight bytes long, so the size cannot give the
            // change away; the content has to be compared.
            writeFile(full, "changed!");
            QFile file(full);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The write above could fall into the same timestamp as the first one. Moving the time
            // back by 100 seconds makes sure that it differs from the recorded one.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime));
        }
        const auto resolved = cache.resolveEntry("general", "f.txt", expectedTag);
        // The caller gets a different, stale object, so the old one is not reused for a file it no
        // longer describes.
        QVERIFY(resolved != stored);
        QVERIFY(resolved->stale);
        QCOMPARE(cache.getEntry("general", "f.txt") == nullptr, removed);
    }

    void touchedFileWithSameContentKeepsItsEntry()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        const auto stored = storeFile(cache, "f.txt", "same");
        const QString full = m_base + "/f.txt";
        {
            // The inner scope closes the file before its new time is read below.
            QFile file(full);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-500), QFileDevice::FileModificationTime));
        }
        const qint64 touched = mtimeOf(full);
        QVERIFY(touched != stored->localChangedTimestamp);
        // A changed time only raises suspicion: the MD5 still matches, so the entry is kept and
        // takes over the new time.
        QCOMPARE(cache.resolveEntry("general", "f.txt"), stored);
        QCOMPARE(stored->localChangedTimestamp, touched);
    }

    void expiry_data()
    {
        QTest::addColumn<bool>("eternal");
        QTest::addColumn<qint64>("maxAge");
        QTest::addColumn<qint64>("currentAge");
        QTest::addColumn<qint64>("refreshedSecondsAgo");
        QTest::addColumn<bool>("expired");
        // An entry expires once currentAge plus the seconds since lastRefresh reaches maxAge. Here
        // 0 + 10 is well below 3600.
        QTest::newRow("fresh") << false << qint64(3600) << qint64(0) << qint64(10) << false;
        // The limit itself counts as expired: 0 + 3600 is not below 3600.
        QTest::newRow("max age reached") << false << qint64(3600) << qint64(0) << qint64(3600) << true;
        // The answer was already 3000 seconds old when it was fetched, so 700 more make 3700 and
        // pass the limit; the next row stops at 3500 and stays valid.
        QTest::newRow("age at refresh counts") << false << qint64(3600) << qint64(3000) << qint64(700) << true;
        QTest::newRow("age at refresh below the limit") << false << qint64(3600) << qint64(3000) << qint64(500) << false;
        // With no allowed age, 0 + 0 already reaches the limit, so the entry expires at once.
        QTest::newRow("zero max age") << false << qint64(0) << qint64(0) << qint64(0) << true;
        // For an eternal entry the ages are not consulted, however large they are.
        QTest::newRow("eternal and old") << true << qint64(0) << qint64(99999) << qint64(99999999) << false;
    }
    void expiry()
    {
        QFETCH(bool, eternal);
        QFETCH(qint64, maxAge);
        QFETCH(qint64, currentAge);
        QFETCH(qint64, refreshedSecondsAgo);
        QFETCH(bool, expired);
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        const auto stored = storeFile(cache, "f.txt", "x", eternal);
        // Changing the stored object directly is enough, with no second updateEntry, because the
        // cache holds this same object.
        stored->maxAge = maxAge;
        stored->currentAge = currentAge;
        stored->lastRefresh = QDateTime::currentSecsSinceEpoch() - refreshedSecondsAgo;
        LogCapture log;
        const auto resolved = cache.resolveEntry("general", "f.txt");
        QCOMPARE(resolved != stored, expired);
        QCOMPARE(cache.getEntry("general", "f.txt") == nullptr, expired);
        // The file is unchanged in these rows, so age is the only ground for removal, and it is
        // logged once.
        QCOMPARE(log.count(QtWarningMsg, "Removing cache entry because of old age!"), expired ? 1 : 0);
    }

    void savedIndexRoundTrips()
    {
        {
            HttpMetaCache cache(m_indexFile);
            cache.addBase("general", m_base);
            cache.addBase("meta", m_dir.filePath("meta"));
            auto timed = storeFile(cache, "timed.txt", "t");
            timed->remoteChangedTimestamp = "Sun, 06 Nov 1994 08:49:37 GMT";
            timed->currentAge = 12;
            storeFile(cache, "forever.txt", "f", true);
            auto evicted = storeFile(cache, "evicted.txt", "e");
            // Evicted before the save, so of the three entries stored only two may reach the
            // index.
            cache.evictEntry(evicted);
            cache.SaveNow();
        }

        const QJsonObject root = readIndex(m_indexFile);
        QCOMPARE(root.value("version").toString(), "1");
        const QJsonArray entries = root.value("entries").toArray();
        QCOMPARE(entries.size(), 2);
        // Bases in key order, entries by path: forever.txt before timed.txt.
        const QJsonObject eternalEntry = entries.at(0).toObject();
        QCOMPARE(eternalEntry.value("path").toString(), "forever.txt");
        QCOMPARE(eternalEntry.value("eternal").toBool(), true);
        // Fields that carry nothing are left out: an eternal entry needs no ages, and this one
        // never got a remote timestamp.
        QVERIFY(!eternalEntry.contains("max_age"));
        QVERIFY(!eternalEntry.contains("remote_changed_timestamp"));
        // The folder is not written to the index; a loaded entry gets it from the base registered
        // under its name.
        QVERIFY(!eternalEntry.contains("basePath"));
        const QJsonObject timed = entries.at(1).toObject();
        QVERIFY(!timed.contains("eternal"));
        QCOMPARE(timed.value("max_age").toInteger(), 3600);
        QCOMPARE(timed.value("current_age").toInteger(), 12);

        HttpMetaCache reloaded(m_indexFile);
        // Registered before Load, which drops entries whose base it does not know.
        reloaded.addBase("general", m_base);
        reloaded.Load();
        const auto entry = reloaded.getEntry("general", "timed.txt");
        QVERIFY(entry);
        QVERIFY(!entry->stale);
        QCOMPARE(entry->md5sum, md5Hex("t"));
        QCOMPARE(entry->etag, "\"tag\"");
        QCOMPARE(entry->remoteChangedTimestamp, "Sun, 06 Nov 1994 08:49:37 GMT");
        QCOMPARE(entry->localChangedTimestamp, mtimeOf(m_base + "/timed.txt"));
        QCOMPARE(entry->currentAge, 12);
        QVERIFY(reloaded.getEntry("general", "forever.txt")->eternal);
        QVERIFY(!reloaded.getEntry("general", "evicted.txt"));
        // The reloaded entry also passes the file and age checks: 12 seconds of age plus the
        // moments since storing stay far below 3600.
        QCOMPARE(reloaded.resolveEntry("general", "timed.txt"), entry);
    }

    void indexFileIsIndentedJsonWithSortedKeys_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("empty") << 0;
        QTest::newRow("several") << 3;
    }
    void indexFileIsIndentedJsonWithSortedKeys()
    {
        QFETCH(int, entries);
        {
            HttpMetaCache cache(m_indexFile);
            cache.addBase("general", m_base);
            for (int i = 0; i < entries; i++) {
                // Accented letters and a space in the path test how text is encoded. Entry 1 is
                // eternal and entry 2 has no remote timestamp, so the optional fields occur both
                // present and absent.
                auto entry = storeFile(cache, QString("dir %1/\u00e9t\u00e9 \u00b5.txt").arg(i), "x", i == 1);
                // A quote, a backslash, a tab, a control character and a symbol outside Latin-1
                // cover the different ways JSON strings are escaped or encoded.
                entry->etag = QString("W/\"quoted\\back\tslash\x01\u2603\"");
                entry->remoteChangedTimestamp = i == 2 ? QString() : QString("Tue, 02 Jan 2024 10:00:00 GMT");
            }
            cache.SaveNow();
        }
        // Byte for byte what Qt's own writer makes of the same document.
        const QByteArray written = readFile(m_indexFile);
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(written, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Parsing and writing again with Qt sorts the keys and fixes indentation and escapes, so
        // equality proves that the index follows the same format, also when it has no entries.
        QCOMPARE(written, parsed.toJson(QJsonDocument::Indented));
        QCOMPARE(parsed.object().value("entries").toArray().size(), entries);
    }

    void destroyingTheIndexSavesIt()
    {
        {
            HttpMetaCache cache(m_indexFile);
            cache.addBase("general", m_base);
            // There is no SaveNow here: leaving the scope destroys the cache, and that has to
            // write the pending change.
            storeFile(cache, "f.txt", "x");
        }
        QCOMPARE(readIndex(m_indexFile).value("entries").toArray().size(), 1);
    }

    void loadMergesWithWhatIsInMemory()
    {
        {
            HttpMetaCache writer(m_indexFile);
            writer.addBase("general", m_base);
            storeFile(writer, "both.txt", "from the file");
        }
        HttpMetaCache cache(m_indexFile);
        cache.addBase("general", m_base);
        const auto memoryOnly = storeFile(cache, "memory.txt", "m");
        // Stored before Load under a path that is also in the index file, so the two versions
        // collide.
        const auto replaced = storeFile(cache, "both.txt", "from memory");
        cache.Load();
        // Changes after the load win over the file.
        const auto later = storeFile(cache, "later.txt", "l");
        QCOMPARE(cache.getEntry("general", "memory.txt"), memoryOnly);
        // For the colliding path the file's version replaces the older one in memory, while
        // memory.txt, absent from the index, survives the load.
        QVERIFY(cache.getEntry("general", "both.txt") != replaced);
        // The file on disk now holds "from memory", yet the entry with the other sum is returned:
        // getEntry only looks up and does not check the file as resolveEntry does.
        QCOMPARE(cache.getEntry("general", "both.txt")->md5sum, md5Hex("from the file"));
        QCOMPARE(cache.getEntry("general", "later.txt"), later);
    }

    void indexDestroyedRightAfterLoadingKeepsTheFile()
    {
        {
            HttpMetaCache writer(m_indexFile);
            writer.addBase("general", m_base);
            for (int i = 0; i < 50; i++)
                storeFile(writer, QString("f%1.txt").arg(i), "x");
        }
        {
            HttpMetaCache cache(m_indexFile);
            cache.addBase("general", m_base);
            // The cache is destroyed straight after this call, without a lookup in between. Saving
            // before the loaded entries were taken in would shrink the index, so the 50 must still
            // be there.
            cache.Load();
        }
        QCOMPARE(readIndex(m_indexFile).value("entries").toArray().size(), 50);
    }

    void entryWithoutAgesExpiresAtOnce()
    {
        writeFile(m_base + "/f.txt", "x");
        // Sum and time match the file, so nothing but the missing age fields can make this entry
        // stale. Missing ages act like a maxAge of 0, which is reached immediately.
        QJsonObject entry{{"base", "general"},
                          {"path", "f.txt"},
                          {"md5sum", md5Hex("x")},
                          {"last_changed_timestamp", double(mtimeOf(m_base + "/f.txt"))}};
        writeFile(m_indexFile, QJsonDocument(QJsonObject{{"version", "1"}, {"entries", QJsonArray{entry}}}).toJson());
        HttpMetaCache cache(m_indexFile);
        cache.addBase("general", m_base);
        cache.Load();
        // Still present after loading: expiry is decided when the entry is resolved, not when it
        // is read in.
        QVERIFY(cache.getEntry("general", "f.txt"));
        LogCapture log;
        QVERIFY(cache.resolveEntry("general", "f.txt")->stale);
    }

    void foreignOrDamagedIndexLoadsNothingAndIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("logged");
        // The length is given because the text starts with a zero byte, at which a plain C string
        // would end.
        QTest::newRow("garbage") << QByteArray("\x00\xff garbage", 10) << true;
        QTest::newRow("cut off") << QByteArray("{\"version\":\"1\",\"entries\":[{\"base\":") << true;
        QTest::newRow("binary json") << QByteArray("qbjs\x01\x00\x00\x00", 8) << true;
        // Valid JSON, but the root is not an object, so it is logged like text that cannot be
        // parsed. The rows marked false do have an object as root and are passed over silently.
        QTest::newRow("array") << QByteArray("[1,2]") << true;
        QTest::newRow("numeric version") << QByteArray("{\"version\":1,\"entries\":[]}") << false;
        QTest::newRow("entries not an array") << QByteArray("{\"version\":\"1\",\"entries\":{\"base\":\"general\"}}") << false;
        // Elements that are not objects, and an object whose base and path are not strings, are
        // skipped one by one.
        QTest::newRow("odd elements") << QByteArray("{\"version\":\"1\",\"entries\":[1,\"x\",null,[],{\"base\":7,\"path\":[]}]}") << false;
        QTest::newRow("unknown base") << QByteArray("{\"version\":\"1\",\"entries\":[{\"base\":\"elsewhere\",\"path\":\"a\"}]}") << false;
        // Unlike a path given to resolveEntry, one read from the index is not cleaned to "x" but
        // dropped, as the lookups below confirm under both spellings.
        QTest::newRow("path leaving the base") << QByteArray(
                                                      "{\"version\":\"1\",\"entries\":[{\"base\":\"general\",\"path\":\"../../x\"}]}")
                                               << false;
    }
    void foreignOrDamagedIndexLoadsNothingAndIsReplaced()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, logged);
        writeFile(m_indexFile, content);
        {
            LogCapture log;
            HttpMetaCache cache(m_indexFile);
            cache.addBase("general", m_base);
            cache.Load();
            QVERIFY(!cache.getEntry("general", "a"));
            QVERIFY(!cache.getEntry("general", "../../x"));
            QVERIFY(!cache.getEntry("general", "x"));
            QCOMPARE(log.count(QtCriticalMsg, "HttpMetaCache"), logged ? 1 : 0);
            // Leaving the scope saves this entry, and the index must then hold it alone: the
            // damaged content is replaced, not kept or added to.
            storeFile(cache, "new.txt", "n");
        }
        const QJsonObject root = readIndex(m_indexFile);
        QCOMPARE(root.value("version").toString(), "1");
        QCOMPARE(root.value("entries").toArray().size(), 1);
    }

    void evictedEntryIsStillHandedOutButStale()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_base);
        const auto stored = storeFile(cache, "f.txt", "x");
        QVERIFY(cache.evictEntry(stored));
        // A null entry is accepted and reported as not evicted.
        QVERIFY(!cache.evictEntry(nullptr));
        const auto resolved = cache.resolveEntry("general", "f.txt");
        // Eviction marks the entry stale but leaves the object reachable through resolveEntry,
        // with its tag intact. An expired entry or one whose file has changed is replaced by a new
        // object instead.
        QCOMPARE(resolved, stored);
        QVERIFY(resolved->stale);
        QCOMPARE(resolved->etag, "\"tag\"");
    }

    void evictAllEmptiesEveryBase()
    {
        HttpMetaCache cache(m_indexFile);
        cache.addBase("general", m_base);
        // The folder of this base does not exist, and that must not make evictAll report failure.
        cache.addBase("never-created", m_dir.filePath("never-created"));
        const auto stored = storeFile(cache, "sub/f.txt", "x");
        // A hidden file with no entry in the index: emptying a base clears the folder itself, not
        // just the files the cache knows about.
        writeFile(m_base + "/.hidden", "h");
        QVERIFY(cache.evictAll());
        // The entry held by the caller is marked stale too, so it cannot be mistaken for a usable
        // one after its file is gone.
        QVERIFY(stored->stale);
        QVERIFY(!cache.getEntry("general", "sub/f.txt"));
        // Only the contents go; the base folder itself stays.
        QVERIFY(QFileInfo(m_base).isDir());
        QCOMPARE(folderEntries(m_base), QStringList());
        cache.SaveNow();
        QCOMPARE(readIndex(m_indexFile).value("entries").toArray().size(), 0);
    }
};

QTEST_GUILESS_MAIN(HttpMetaCacheTest)
#include "HttpMetaCacheTest.moc"
