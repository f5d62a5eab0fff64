/*
 * Runs ArchiveReader over archives built at run time: walking, listing, looking up, reading into
 * memory and copying entries to disk. Most tests write their entries through archive(), open a
 * reader on the returned path and compare what comes back with what was put in. Damaged and
 * hostile archives come in as data rows, and the helpers above the class push them through readAll
 * and writeFile, the two ways data leaves an entry. QVERIFY and QCOMPARE return just from the
 * function they stand in, so a check that fails inside a helper marks the test as failed while its
 * caller runs on.
 */
#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"

#include "ArchiveFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

using namespace ArchiveFixtures;
using TVSZip::ArchiveReader;
using Expected = std::expected<void, QString>;

namespace {

// Writes every entry to disk below root, named by plain concatenation as a careless caller would;
// returns the errors, going on after each.
QStringList writeAllBelow(ArchiveReader& reader, const QString& root)
{
    // One disk writer serves the whole walk. What libarchive puts off until a disk writer is
    // closed, such as the times of folders, therefore waits until the last entry has been handled.
    auto disk = TVSZip::ArchiveWriter::createDiskWriter();
    QStringList errors;
    // The callback reports success even for a refused entry, which is what keeps the walk going.
    // If the third of five entries is refused, the fourth and fifth are still tried and the list
    // ends up with one text.
    auto walked = reader.parse(ArchiveReader::WalkCallback([&](ArchiveReader::File* file) -> Expected {
        // The root goes in beside the destination, so writeFile can judge where links lead; the
        // tests that place one plain file use the overload without it.
        if (auto written = file->writeFile(disk.get(), root + '/' + file->filename(), root, false); !written)
            errors << written.error();
        return {};
    }));
    // As the callback itself does not fail, an error here comes from the walk, for instance from a
    // broken header. An empty list thus means that the walk and all the writes went through.
    if (!walked)
        errors << walked.error();
    return errors;
}

// Reads every entry's data; the first failure ends the walk.
Expected readEverything(ArchiveReader& reader)
{
    // Success needs both halves: the headers read to the end and the data of the entries read
    // whole. Damage may show in either, so the test of damaged archives relies on the two being
    // joined here.
    return reader.parse(ArchiveReader::WalkCallback([](ArchiveReader::File* file) -> Expected {
        if (auto data = file->readAll(); !data)
            return std::unexpected(data.error());
        return {};
    }));
}

// Makes a one-entry zip claim another uncompressed size.
void patchDeclaredSize(const QString& path, quint32 size)
{
    // The file is changed in memory and written back at the same length, so the offsets stored
    // inside the zip stay true.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // These four bytes begin a header of the central directory. The search takes the first match
    // from the front, so it suits a one-entry archive whose data does not hold the same bytes. A
    // position of 0 would be wrong too, as the local header comes first.
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    QVERIFY(central > 0);
    // The size field lies at 22 in the local header and at 24 in the central directory.
    for (const qsizetype field : {qsizetype(22), central + 24}) {
        // Zip stores numbers with the lowest byte first: a size of 100 becomes 64 00 00 00 in hex.
        for (int i = 0; i < 4; ++i)
            bytes[field + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    }
    // readAll left the position at the end, where the patched bytes would be appended as a second
    // copy.
    file.seek(0);
    file.write(bytes);
}

}  // namespace

// One object runs all the slots, so its folder and counter last from the first test to the last. A
// slot with a partner ending in _data runs once per row of it, and the names and types in QFETCH
// must match the columns there.
class ArchiveReaderTest : public QObject {
    Q_OBJECT

private:
    // Holds the archives and is removed with the test object. Tests that extract use a temporary
    // folder or sandbox of their own, so written files do not mix with sources.
    QTemporaryDir m_dir;
    // Raised before use, so the first file is archive-1 and no path is given out twice.
    int m_archives = 0;

    // The name carries no suffix, so nothing in it hints at the format. The path is returned even
    // when write has failed the test.
    QString archive(const QList<Entry>& entries, Format format = Format::Zip)
    {
        const QString path = m_dir.filePath(QStringLiteral("archive-%1").arg(++m_archives));
        write(path, entries, format);
        return path;
    }

    // The walk tests rely on this order and on b.txt having a neighbour on both sides.
    QString threeFiles() { return archive({makeFile("a.txt", "a"), makeFile("b.txt", "b"), makeFile("c.txt", "c")}); }

private slots:
    void parseFollowsTheCallback()
    {
        ArchiveReader reader(threeFiles());
        int calls = 0;
        // A StopCallback ends the walk as a success by returning true, so three entries lead to
        // one call. A WalkCallback has no such answer and can end a walk early just by an error,
        // as the next part does.
        QVERIFY(reader.parse(ArchiveReader::StopCallback([&calls](ArchiveReader::File*) -> std::expected<bool, QString> {
            ++calls;
            return true;
        })));
        QCOMPARE(calls, 1);

        QStringList seen;
        const auto walked = reader.parse(ArchiveReader::WalkCallback([&seen](ArchiveReader::File* file) -> Expected {
            seen << file->filename();
            // The name is appended before this check, so c.txt is in the list although its
            // callback fails.
            if (seen.size() == 3)
                return std::unexpected(QStringLiteral("stop at the third"));
            return {};
        }));
        QCOMPARE(walked.error(), QStringLiteral("stop at the third"));
        QCOMPARE(seen, (QStringList{"a.txt", "b.txt", "c.txt"}));

        // Every walk starts over at the first entry.
        seen.clear();
        // The same reader has by now been through a stopped and a failed walk; neither may leave
        // it standing in the middle of the archive.
        QVERIFY(reader.parse(ArchiveReader::WalkCallback([&seen](ArchiveReader::File* file) -> Expected {
            seen << file->filename();
            return {};
        })));
        QCOMPARE(seen, (QStringList{"a.txt", "b.txt", "c.txt"}));
    }

    void missingArchive_data()
    {
        // The number picks a case of the switch in the test. The four calls have different result
        // types, so they are reduced there to their error text.
        QTest::addColumn<int>("operation");
        QTest::newRow("parse") << 0;
        QTest::newRow("collectFiles") << 1;
        QTest::newRow("goToFile") << 2;
        QTest::newRow("readFile") << 3;
    }
    void missingArchive()
    {
        QFETCH(int, operation);
        const QString path = m_dir.filePath(QStringLiteral("missing.zip"));
        ArchiveReader reader(path);
        QString error;
        switch (operation) {
            case 0:
                error = reader.parse(ArchiveReader::WalkCallback([](ArchiveReader::File*) -> Expected { return {}; })).error();
                break;
            case 1:
                error = reader.collectFiles(true).error();
                break;
            case 2:
                error = reader.goToFile(QStringLiteral("a")).error();
                break;
            case 3:
                error = reader.readFile(QStringLiteral("a")).error();
                break;
        }
        // The first check asks for the fixed text with the path in it, the second for some reason
        // behind it; the wording of the reason is left open.
        QVERIFY2(error.startsWith(QStringLiteral("Failed to open archive file %1: ").arg(path)), qPrintable(error));
        QVERIFY(error.size() > QStringLiteral("Failed to open archive file %1: ").arg(path).size());
    }

    void collectFiles_data()
    {
        // The format travels as an int, which needs no metatype declaration, and is cast back
        // where the archive is made.
        QTest::addColumn<int>("format");
        QTest::newRow("zip") << int(Format::Zip);
        QTest::newRow("tar") << int(Format::Tar);
        QTest::newRow("tar.gz") << int(Format::TarGz);
    }
    void collectFiles()
    {
        QFETCH(int, format);
        ArchiveReader reader(
            archive({makeFolder("d/"), makeFile("d/a.txt", "a"), makeSymlink("l", "d/a.txt"), makeFile("b.txt", "b")}, Format(format)));
        // With true the folder "d/" and the link "l" are left out, although the link leads to a
        // file. The listing with false below brings them in, in archive order.
        QVERIFY(reader.collectFiles(true));
        QCOMPARE(reader.getFiles(), (QStringList{"d/a.txt", "b.txt"}));
        // The list only grows: a second listing appends every name again.
        QVERIFY(reader.collectFiles(false));
        QCOMPARE(reader.getFiles(), (QStringList{"d/a.txt", "b.txt", "d/", "d/a.txt", "l", "b.txt"}));
    }

    // A jar is a zip: read as one, anything else is refused rather than guessed at (plain text may pass
    // for mtree, whose reading depends on the files around it, so any format is not asked of it here).
    void zipOnlyReaderRefusesOtherFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("plainText");
        QTest::addColumn<bool>("readsAsAny");
        QTest::addColumn<bool>("readsAsZip");
        QTest::newRow("zip") << int(Format::Zip) << false << true << true;
        QTest::newRow("tar") << int(Format::Tar) << false << true << false;
        QTest::newRow("tar.gz") << int(Format::TarGz) << false << true << false;
        QTest::newRow("plain text") << int(Format::Zip) << true << false << false;
    }
    void zipOnlyReaderRefusesOtherFormats()
    {
        QFETCH(int, format);
        QFETCH(bool, plainText);
        QFETCH(bool, readsAsAny);
        QFETCH(bool, readsAsZip);
        // The plain text row makes a zip here as well, but path is then turned to the text file,
        // so the zip goes unused.
        QString path = archive({makeFile("a.txt", "a")}, Format(format));
        if (plainText) {
            path = m_dir.filePath(QStringLiteral("plain-%1").arg(++m_archives));
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly) && text.write("minecraft texture block\nrender model json\n") > 0);
        }
        if (readsAsAny)
            QVERIFY(ArchiveReader(path).collectFiles());
        ArchiveReader zip(path, ArchiveReader::Format::Zip);
        // A refusal has to arrive as a failure to open. An empty list returned as a success would
        // let a caller take a foreign file for a jar with nothing in it.
        const auto listed = zip.collectFiles();
        QCOMPARE(bool(listed), readsAsZip);
        if (readsAsZip)
            QCOMPARE(zip.getFiles(), QStringList{"a.txt"});
        else
            QVERIFY2(listed.error().startsWith(QStringLiteral("Failed to open archive file ")), qPrintable(listed.error()));
    }

    void exists_data()
    {
        // Tells whether the names are listed before the question is asked. exists answers from
        // that list: without it a file that is in the archive is not found, while the three
        // spellings of the root are.
        QTest::addColumn<bool>("collect");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::newRow("empty, before listing") << false << "" << true;
        QTest::newRow("root, before listing") << false << "/" << true;
        QTest::newRow("dot, before listing") << false << "." << true;
        QTest::newRow("dotdot, before listing") << false << ".." << false;
        QTest::newRow("file before listing") << false << "Data/Pack.MCMETA" << false;
        QTest::newRow("exact") << true << "Data/Pack.MCMETA" << true;
        QTest::newRow("other letter case") << true << "data/pack.mcmeta" << true;
        // The archive has no entry for the folder, which is known just through the file below it.
        // The row with "dat" shows that such a match has to end at a slash.
        QTest::newRow("folder without an entry") << true << "/data" << true;
        QTest::newRow("folder with a slash") << true << "DATA/" << true;
        // Cleaning turns this into "data/pack.mcmeta", which then matches without regard to letter
        // case.
        QTest::newRow("cleaned first") << true << "./data/../data//pack.mcmeta" << true;
        QTest::newRow("a prefix is not a folder") << true << "dat" << false;
        QTest::newRow("missing") << true << "data/other" << false;
    }
    void exists()
    {
        QFETCH(bool, collect);
        QFETCH(QString, path);
        QFETCH(bool, exists);
        ArchiveReader reader(archive({makeFile("Data/Pack.MCMETA", "{}")}));
        if (collect)
            QVERIFY(reader.collectFiles(true));
        QCOMPARE(reader.exists(path), exists);
    }

    void readFile_data()
    {
        // An empty error marks a row that must succeed; the content is compared in those rows
        // alone.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("first entry") << "Data/Pack.MCMETA" << QByteArray("{\"pack\": {}}") << QString();
        // icon.png lies behind 300000 bytes of noise, which stay large when compressed, so the
        // reader has to pass over a long stretch of unwanted data to get there.
        QTest::newRow("after a large entry") << "icon.png" << QByteArray("not really a png") << QString();
        QTest::newRow("folder entry reads empty") << "Data/" << QByteArray() << QString();
        // exists accepts this spelling, readFile does not: a path that passed the first can still
        // fail in the second.
        QTest::newRow("letter case counts") << "data/pack.mcmeta" << QByteArray() << "File not found";
        QTest::newRow("missing") << "nothing" << QByteArray() << "File not found";
    }
    void readFile()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        ArchiveReader reader(archive({makeFolder("Data/"), makeFile("Data/Pack.MCMETA", "{\"pack\": {}}"),
                                      makeFile("big.bin", noise(300000)), makeFile("icon.png", "not really a png")}));
        const auto read = reader.readFile(path);
        if (error.isEmpty())
            QCOMPARE(read.value(), content);
        else
            QCOMPARE(read.error(), error);
    }

    void goToFileLeavesTheDataUnread()
    {
        ArchiveReader reader(threeFiles());
        auto file = reader.goToFile(QStringLiteral("b.txt"));
        QVERIFY(file);
        // Asking for the name and the type must not use up any data, so readAll comes last and
        // still has to give the whole content.
        QCOMPARE((*file)->filename(), QStringLiteral("b.txt"));
        QVERIFY((*file)->isFile());
        QCOMPARE((*file)->readAll().value(), QByteArray("b"));
    }

    void dateTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("nanoseconds");
        QTest::addColumn<qint64>("milliseconds");
        // Times past what milliseconds since the epoch can hold stop at the edge of that range.
        const qint64 edge = std::numeric_limits<qint64>::max() / 1000 - 1;
        // The nanoseconds are cut, not rounded: 999999999 of them give 999 ms, where rounding
        // would carry into the next second.
        QTest::newRow("whole milliseconds kept") << qint64(1700000000) << qint64(999999999) << qint64(1700000000999);
        // The edge is 9223372036854774 seconds, below the 9300000000000000 asked for, so the
        // seconds stop there.
        QTest::newRow("past the range") << qint64(9300000000000000) << qint64(0) << edge * 1000;
        // Just the seconds are held at the edge; the half second is still added. That is why edge
        // gives up one second: the largest number divided by 1000 is 9223372036854775, which
        // leaves room for 807 ms, while a fraction can add up to 999.
        QTest::newRow("the latest time") << std::numeric_limits<qint64>::max() << qint64(500000000) << edge * 1000 + 500;
        QTest::newRow("before the range") << qint64(-9300000000000000) << qint64(0) << -edge * 1000;
    }
    void dateTime()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, nanoseconds);
        QFETCH(qint64, milliseconds);
        Entry entry = makeFile("a.txt", "a");
        entry.mtime = seconds;
        entry.mtimeNsec = nanoseconds;
        // Pax keeps the nanoseconds and the far-off seconds of the rows, which a zip has no room
        // for.
        ArchiveReader reader(archive({entry}, Format::Pax));
        auto file = reader.goToFile(QStringLiteral("a.txt"));
        QVERIFY(file);
        QCOMPARE((*file)->dateTime(), QDateTime::fromMSecsSinceEpoch(milliseconds));
        // QDateTime compares moments, so the same time held as UTC would pass the line above; the
        // kind of time needs its own check.
        QCOMPARE((*file)->dateTime().timeSpec(), Qt::LocalTime);
    }

    void namesKeepTheirCharacters_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("zip") << int(Format::Zip);
        QTest::newRow("tar") << int(Format::Tar);
    }
    void namesKeepTheirCharacters()
    {
        QFETCH(int, format);
        // The name has a folder part and characters beyond Latin-1, so a detour through that
        // encoding would lose some of them.
        const QString name = QString::fromUtf8("世界/café ☃.txt");
        ArchiveReader reader(archive({makeFile(name.toUtf8(), "x")}, Format(format)));
        QVERIFY(reader.collectFiles(true));
        QCOMPARE(reader.getFiles(), QStringList{name});
        // A name as getFiles lists it must work unchanged as the argument of readFile.
        QCOMPARE(reader.readFile(name).value(), QByteArray("x"));
    }

    void decodeFallsBackToTheRawName_data()
    {
        QTest::addColumn<bool>("nullUtf8");
        QTest::newRow("no UTF-8 form") << true;
        QTest::newRow("empty UTF-8 form") << false;
    }
    void decodeFallsBackToTheRawName()
    {
        QFETCH(bool, nullUtf8);
        archive_entry* entry = archive_entry_new();
        // The bytes go in as they are. The m after \xa4 is no hex digit, so the escape ends where
        // it should; a letter from a to f would be drawn into it.
        archive_entry_copy_pathname(entry, "raw/n\xc3\xa4me");
        // The lambdas capture nothing, so they can be passed like libarchive's own getters. They
        // give the two answers that count as having no UTF-8 name: null and an empty text.
        const TVSZip::EntryTextGetter utf8 = nullUtf8 ? [](archive_entry*) -> const char* { return nullptr; }
                                                      : [](archive_entry*) -> const char* { return ""; };
        QCOMPARE(TVSZip::decodeLibArchivePath(entry, utf8, archive_entry_pathname), QString::fromLocal8Bit("raw/n\xc3\xa4me"));
        archive_entry_free(entry);
    }

    // libarchive only warns about a name it cannot convert: the walk must go on to the entries behind it.
    void headerWarningKeepsTheWalkGoing()
    {
        const QString path = m_dir.filePath(QStringLiteral("undecodable.zip"));
        writeUndecodableName(path);
        ArchiveReader reader(path);
        // An ignored message is used up by its first match, and one that does not come fails the
        // test. Both walks meet the bad name, so the line is needed again before the second.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reading archive entry header:.*"));
        QVERIFY(reader.collectFiles(true));
        // The undecodable entry is still listed. Its text is not compared, just the count and the
        // name behind it.
        QCOMPARE(reader.getFiles().size(), 2);
        QCOMPARE(reader.getFiles().last(), QStringLiteral("after.txt"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reading archive entry header:.*"));
        QCOMPARE(reader.readFile(QStringLiteral("after.txt")).value(), QByteArray("after\n"));
    }

    // The archives are written while the rows are built, before the first row runs.
    void damagedArchivesNeverReadAsComplete_data() { addDamagedRows(m_dir.path()); }
    void damagedArchivesNeverReadAsComplete()
    {
        QFETCH(QString, path);
        ArchiveReader reader(path);
        const auto read = readEverything(reader);
        QVERIFY(!read);
        // A text ending in ": " would be a prefix with no reason after it.
        QVERIFY2(!read.error().endsWith(QStringLiteral(": ")), qPrintable(read.error()));

        // Copying the entries out fails the same way, whether the header or the data is broken.
        QTemporaryDir target;
        // The same reader walks again from the start. The list may be filled by writeFile or by
        // the walk, depending on where the damage lies.
        QVERIFY(!writeAllBelow(reader, target.path()).isEmpty());
    }

    // Entries read into memory are capped, so a small archive cannot expand into all of memory.
    void readAllHasALimit_data()
    {
        const qsizetype size = 2 * 1024 * 1024;
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<quint32>("declaredSize");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("below the limit") << size << size + 1 << quint32(size) << true;
        // The limit itself is still allowed: 2097152 bytes pass with a limit of 2097152 and fail
        // in the next row with 2097151.
        QTest::newRow("exactly the limit") << size << size << quint32(size) << true;
        QTest::newRow("declared above the limit") << size << size - 1 << quint32(size) << false;
        // A look at the header alone would let this through, as 100 is far below 1 MiB. The 2 MiB
        // behind it must be stopped while they are being read.
        QTest::newRow("header claims less than the data") << size << qsizetype(1024 * 1024) << quint32(100) << false;
        // A limit of -1 is not passed on: it makes the test call readFile without one, so the
        // default applies, and the entry is one byte over it.
        QTest::newRow("default limit") << ArchiveReader::DefaultReadLimit + 1 << qsizetype(-1)
                                       << quint32(ArchiveReader::DefaultReadLimit + 1) << false;
    }
    void readAllHasALimit()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, limit);
        QFETCH(quint32, declaredSize);
        QFETCH(bool, succeeds);
        // Zeros compress to a tiny part of their size, so the archive stays small however large
        // the entry is.
        const QString path = archive({makeFile("bomb.bin", QByteArray(size, '\0'))});
        if (declaredSize != size)
            patchDeclaredSize(path, declaredSize);
        ArchiveReader reader(path);
        const auto read = limit < 0 ? reader.readFile(QStringLiteral("bomb.bin")) : reader.readFile(QStringLiteral("bomb.bin"), limit);
        QCOMPARE(bool(read), succeeds);
        if (succeeds)
            QCOMPARE(read->size(), size);
        else
            QVERIFY2(read.error().startsWith(QStringLiteral("Entry bomb.bin is larger than the")), qPrintable(read.error()));
    }

    void writeFileRenamesACopy()
    {
        QTemporaryDir target;
        ArchiveReader reader(archive({makeFile("in/archive.txt", "content")}));
        auto file = reader.goToFile(QStringLiteral("in/archive.txt"));
        QVERIFY(file);
        auto disk = TVSZip::ArchiveWriter::createDiskWriter();
        const QString destination = target.filePath(QStringLiteral("renamed.txt"));
        QVERIFY((*file)->writeFile(disk.get(), destination, false));
        // Writing under another path must leave the entry's own name alone, or a caller that asks
        // for it afterwards would get the destination.
        QCOMPARE((*file)->filename(), QStringLiteral("in/archive.txt"));
        QFile written(destination);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("content"));
    }

    void writeFileKeepsLinksInsideTheRoot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("written");
        // Counted from root/a, the first ".." reaches root and the second its parent, so x would
        // lie beside root.
        QTest::newRow("climbs out") << "a/link"
                                    << "../../x" << false;
        QTest::newRow("stays below the root") << "a/link"
                                              << "../b/y" << true;
        // From root/a this is root itself, which counts as outside: a target has to lie below the
        // root.
        QTest::newRow("the root itself") << "a/link"
                                         << ".." << false;
        // The temporary folder is not known while the rows are built, so the test puts its path in
        // place of ROOT.
        QTest::newRow("absolute inside") << "link"
                                         << "ROOT/inside" << true;
        QTest::newRow("absolute outside") << "link"
                                          << "/etc/passwd" << false;
        // A bare comparison of beginnings would accept this one, since "root-other/x" starts with
        // "root"; the match has to end at a slash.
        QTest::newRow("a sibling folder sharing the root's name as prefix") << "link"
                                                                            << "ROOT-other/x" << false;
    }
    void writeFileKeepsLinksInsideTheRoot()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("root"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/a")));
        target.replace(QStringLiteral("ROOT"), root);
        ArchiveReader reader(archive({makeSymlink(name.toUtf8(), target.toUtf8())}));
        auto file = reader.goToFile(name);
        QVERIFY(file);
        auto disk = TVSZip::ArchiveWriter::createDiskWriter();
        const QString destination = root + '/' + name;
        const auto result = (*file)->writeFile(disk.get(), destination, root, false);
        QCOMPARE(bool(result), written);
        // symLinkTarget gives an absolute path, so the row's target is resolved from the folder of
        // the link first. For "../b/y" both sides become root/b/y, which need not exist.
        if (written)
            QCOMPARE(QFileInfo(destination).symLinkTarget(), QDir::cleanPath(QFileInfo(destination).dir().filePath(target)));
        else
            QCOMPARE(result.error(), QStringLiteral("File is outside root"));
        // A refused link must leave no link in its place. isSymLink looks at the link itself, so
        // one that leads to nothing still counts.
        QCOMPARE(QFileInfo(destination).isSymLink(), written);
    }

    void writeFileMakesHardLinksInsideTheRoot()
    {
        QTemporaryDir root;
        // Tar, because it can hold hard links. a.txt has to come first, as the link needs a file
        // that is already there.
        ArchiveReader reader(archive({makeFile("a.txt", "shared"), makeHardlink("b.txt", "a.txt")}, Format::Tar));
        QCOMPARE(writeAllBelow(reader, root.path()), QStringList());
        // The word struct is needed, since stat is also the name of the function called below.
        struct stat a {
        }, b{};
        QCOMPARE(::stat(QFile::encodeName(root.filePath(QStringLiteral("a.txt"))).constData(), &a), 0);
        QCOMPARE(::stat(QFile::encodeName(root.filePath(QStringLiteral("b.txt"))).constData(), &b), 0);
        // One shared inode proves a link; comparing the contents would accept a copy as well.
        QCOMPARE(b.st_ino, a.st_ino);
        QCOMPARE(qint64(a.st_nlink), qint64(2));
    }

    void hostileEntriesStayInside_data() { addHostileRows(); }
    void hostileEntriesStayInside()
    {
        QFETCH(int, index);
        // The row carries just an index because the entries aim at paths inside this sandbox,
        // which is made anew for each run.
        Sandbox sandbox;
        const HostileCase hostile = writeHostile(sandbox, index);
        const QString path = sandbox.path(QStringLiteral("hostile"));
        ArchiveReader reader(path);

        // The reader hands names over as the archive has them; judging them is the caller's part.
        QVERIFY(reader.collectFiles(false));
        // The count guards the test itself: if the reader dropped a hostile entry, the rest would
        // pass without having tried it.
        QCOMPARE(reader.getFiles().size(), hostile.entries.size());

        const QStringList errors = writeAllBelow(reader, sandbox.target());
        QVERIFY2(sandbox.outsideUntouched(), qPrintable(errors.join('\n')));
        // A link that leaves the root has a fixed error. The other cases may fail in another way
        // or be written somewhere below target, so for them the untouched outside folder decides.
        if (hostile.linkLeavesRoot)
            QVERIFY2(errors.contains(QStringLiteral("File is outside root")), qPrintable(errors.join('\n')));
    }

    // A failed write (here: the file size limit standing in for a full disk) fails the entry.
    void writeFileFailsWhenTheDiskIsFull()
    {
        QTemporaryDir target;
        ArchiveReader reader(archive({makeStoredFile("big.bin", noise(1024 * 1024))}));
        auto file = reader.goToFile(QStringLiteral("big.bin"));
        QVERIFY(file);
        auto disk = TVSZip::ArchiveWriter::createDiskWriter();
        Expected result;
        {
            // The limit holds for the whole process, so its scope covers the one write; the
            // archive of 1 MiB had to be made before it.
            FileSizeLimit limit(64 * 1024);
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed writing data block:.*"));
            result = (*file)->writeFile(disk.get(), target.filePath(QStringLiteral("big.bin")), false);
        }
        QVERIFY(!result);
        // A block that was read but could not be written is reported under this text too.
        QVERIFY2(result.error().startsWith(QStringLiteral("Failed reading data block: ")), qPrintable(result.error()));
    }
};

// Builds a main without a GUI, so the tests run without a display. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ArchiveReaderTest)
#include "ArchiveReaderTest.moc"
