/*
 * Checks that ZipDirectory lists and reads a zip exactly as libarchive does, or else refuses it.
 * Most tests have the fixtures write an archive, change single header fields through ZipBytes,
 * save it in place, and then open it with ZipDirectory. The results are flattened to
 * "name=content" strings so that they can be compared with readEntries. A refusal shows up either
 * when the archive is opened or when an entry is read, and the tests tell the two apart. The last
 * test goes through readZipEntry, which must still deliver an entry from an archive that
 * ZipDirectory::open refuses.
 */
#include "archive/ZipDirectory.h"

#include "ArchiveFixtures.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace ArchiveFixtures;
using TVSZip::ZipDirectory;

// Test data columns of these types need the declaration before addColumn or QFETCH uses them.
Q_DECLARE_METATYPE(QList<ArchiveFixtures::Entry>)
Q_DECLARE_METATYPE(ZipDirectory::Failure)

namespace {

// 36 characters repeated 200 times make 7200 bytes, repetitive enough to deflate to a small
// fraction of that.
const QByteArray Text = QByteArray("a line of text that compresses well\n").repeated(200);

// The bytes of a zip, to change field by field: its end record and central records found by signature.
class ZipBytes {
public:
    // Offsets are taken once, here, and are not updated when bytes are inserted or moved later.
    // The search for central records covers the whole file, so entry data must not contain their
    // signature. A file that cannot be opened leaves the bytes empty and valid() false.
    explicit ZipBytes(const QString& path) : m_path(path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
        m_end = m_bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
        for (qsizetype at = m_bytes.indexOf(QByteArray("PK\x01\x02", 4)); at >= 0;
             at = m_bytes.indexOf(QByteArray("PK\x01\x02", 4), at + 1))
            m_central.append(at);
    }

    // To be checked before the offsets are used: central() with an index that was not found is out
    // of range, and the end record cannot be at 0 because central records come before it.
    bool valid() const { return m_end > 0 && !m_central.isEmpty(); }
    qsizetype end() const { return m_end; }
    qsizetype central(int index) const { return m_central.at(index); }
    // Offset 42 of a central record holds the position of the local header. It is read anew on
    // each call, so it follows a patched value.
    qsizetype local(int index) const { return get32(central(index) + 42); }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray& bytes() { return m_bytes; }

    // Zip fields are little-endian on every platform. Neither this nor the setters check the
    // range; the field must lie within the bytes.
    quint32 get32(qsizetype at) const { return qFromLittleEndian<quint32>(m_bytes.constData() + at); }
    void set16(qsizetype at, quint16 value) { qToLittleEndian(value, m_bytes.data() + at); }
    void set32(qsizetype at, quint32 value) { qToLittleEndian(value, m_bytes.data() + at); }

    // The central records in the opposite order, every offset kept.
    void reverseDirectory()
    {
        QByteArray reversed;
        for (int i = int(m_central.size()) - 1; i >= 0; --i) {
            // A record reaches to the start of the next one, and the last to the end record. With
            // records at 100, 150 and 200 and the end record at 250, the pieces taken are 200 to
            // 250, 150 to 200 and 100 to 150.
            const qsizetype next = i + 1 < m_central.size() ? m_central.at(i + 1) : m_end;
            reversed += m_bytes.mid(m_central.at(i), next - m_central.at(i));
        }
        // The replacement is as long as what it replaces, so the end record stays where it was.
        // The stored record offsets still describe the old order.
        m_bytes.replace(m_central.first(), reversed.size(), reversed);
    }

    bool save() const
    {
        QFile file(m_path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(m_bytes) == m_bytes.size();
    }

private:
    QString m_path;
    QByteArray m_bytes;
    qsizetype m_end = -1;
    QList<qsizetype> m_central;
};

// Every entry as readEntries lists them through libarchive; a failed read ends the list with "error".
QStringList readAll(ZipDirectory& directory)
{
    QStringList entries;
    for (const ZipDirectory::Entry& entry : directory.entries()) {
        // The largest possible limit, so that no entry is refused merely for its size.
        const auto data = directory.read(entry, std::numeric_limits<qsizetype>::max());
        if (!data)
            return entries << QStringLiteral("error");
        entries << entry.name + "=" + QString::fromUtf8(*data);
    }
    return entries;
}

// The first four values spoil the end record, so the archive must not open at all. The others
// spoil one entry, so the archive opens and reading that entry must fail.
enum class Patch {
    DirectoryPastTheEnd,
    DirectoryTooLong,
    Zip64Offset,
    MoreEntriesThanListed,
    DataPastTheDirectory,
    HeaderPastTheEnd,
    HeaderAtTheDirectory,
    LocalNameDiffers,
    Encrypted,
    UnknownMethod,
    UnixLink,
    SizeBelowTheData,
    StoredSizeAboveTheData,
};

void apply(ZipBytes& zip, Patch patch)
{
    // Entry 0 is stored, entry 1 deflated.
    switch (patch) {
        case Patch::DirectoryPastTheEnd:
            // Offset 16 of the end record is where the directory starts; this is 1000 bytes behind
            // the last byte.
            return zip.set32(zip.end() + 16, quint32(zip.size() + 1000));
        case Patch::DirectoryTooLong:
            // Offset 12 is the length of the directory in bytes.
            return zip.set32(zip.end() + 12, 0x7fffffff);
        case Patch::Zip64Offset:
            // In the zip format this value means that the real offset is in a zip64 record.
            return zip.set32(zip.end() + 16, 0xffffffff);
        case Patch::MoreEntriesThanListed:
            // The count is stored twice, for this disk and in total. Both are raised to 3 so that
            // they agree with each other and only the two listed records contradict them.
            zip.set16(zip.end() + 8, 3);
            return zip.set16(zip.end() + 10, 3);
        case Patch::DataPastTheDirectory:
            // Offset 20 is the compressed size.
            return zip.set32(zip.central(1) + 20, 0x7fffffff);
        case Patch::HeaderPastTheEnd:
            // Close enough to the largest signed 32-bit number that adding the 30 bytes of a local
            // header would overflow it.
            return zip.set32(zip.central(1) + 42, 0x7ffffff0);
        case Patch::HeaderAtTheDirectory:
            // The position is inside the file, but what stands there is a central record with a
            // different signature.
            return zip.set32(zip.central(1) + 42, quint32(zip.central(0)));
        case Patch::LocalNameDiffers:
            // The name follows the 30 fixed bytes of the local header, so b.txt becomes x.txt
            // there while the central record still says b.txt.
            zip.bytes()[zip.local(1) + 30] = 'x';
            return;
        case Patch::Encrypted:
            // Bit 0 of the flags marks an encrypted entry.
            return zip.set16(zip.central(1) + 8, 1);
        case Patch::UnknownMethod:
            // Offset 10 is the compression method; 99 is neither stored (0) nor deflated (8).
            return zip.set16(zip.central(1) + 10, 99);
        case Patch::UnixLink:
            // The high byte 3 says the entry was made on Unix. Only then do the upper 16 bits of
            // the external attributes, set next, count as a file mode, here that of a symbolic
            // link.
            zip.set16(zip.central(0) + 4, 3 << 8);
            return zip.set32(zip.central(0) + 38, 0120777u << 16);
        case Patch::SizeBelowTheData:
            // Local and central header get the same wrong size, so only the data itself, 7200
            // bytes once inflated, gives it away.
            zip.set32(zip.local(1) + 22, 100);
            return zip.set32(zip.central(1) + 24, 100);
        case Patch::StoredSizeAboveTheData:
            // A stored entry has equal compressed and uncompressed sizes, so both are changed
            // alike; the real data is the six bytes of "first\n".
            zip.set32(zip.central(0) + 20, 1000);
            return zip.set32(zip.central(0) + 24, 1000);
    }
}

}  // namespace

// Has to stand at global scope, as the macro specialises a Qt template there, and after the enum
// it names.
Q_DECLARE_METATYPE(Patch)

class ZipDirectoryTest : public QObject {
    Q_OBJECT

    ArchiveFolder m_folder;

private slots:
    // What it lists and reads is what libarchive's walk gives, entry for entry.
    void readsAsLibarchiveDoes_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QByteArray>("comment");
        QTest::newRow("deflated") << QList<Entry>{makeFile("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"), makeFile("a/B.class", Text),
                                                  makeFile("fabric.mod.json", "{}")}
                                  << QByteArray();
        // The noise is turned into hex, 8192 characters, so that it survives being compared as
        // UTF-8 text.
        QTest::newRow("stored") << QList<Entry>{makeStoredFile("a.txt", "first\n"), makeStoredFile("b.bin", noise(4096).toHex())}
                                << QByteArray();
        QTest::newRow("folders and an empty file")
            << QList<Entry>{makeFolder("META-INF/"), makeFolder("assets"), makeFile("empty.txt", {}), makeStoredFile("empty.bin", {})}
            << QByteArray();
        // Names are text here, never paths: they are listed as they are.
        QTest::newRow("names that climb") << QList<Entry>{makeFile("../escape.txt", "out"), makeFile("a/./b/../../../c.txt", "c"),
                                                          makeFile("caf\xc3\xa9 \xe2\x98\x95.txt", "u")}
                                          << QByteArray();
        // The comment contains the end record's signature, so a search from the back meets a false
        // one first. Only five bytes remain from there, the last being the literal's closing NUL,
        // too few for a record of at least 22 bytes.
        QTest::newRow("a comment after the end record")
            << QList<Entry>{makeFile("a.txt", Text)} << QByteArray("made by hand PK\x05\x06", 18);
    }
    void readsAsLibarchiveDoes()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QByteArray, comment);
        const QString path = m_folder.archive(entries);
        if (!comment.isEmpty()) {
            ZipBytes zip(path);
            QVERIFY(zip.valid());
            // Offset 20 of the end record is the comment length, which must match the bytes
            // appended below. The end record was located before the comment came in, so its false
            // signature does not mislead end().
            zip.set16(zip.end() + 20, quint16(comment.size()));
            zip.bytes() += comment;
            QVERIFY(zip.save());
        }
        auto directory = ZipDirectory::open(path);
        QVERIFY(directory);
        QCOMPARE(readAll(*directory), readEntries(path));
    }

    // libarchive walks the entries in the order of their data, whatever the directory's order.
    void entriesComeInTheOrderOfTheirData()
    {
        const QString path = m_folder.archive({makeFile("a.txt", "a"), makeFile("b.txt", "b"), makeFile("c.txt", "c")});
        ZipBytes zip(path);
        QVERIFY(zip.valid());
        zip.reverseDirectory();
        QVERIFY(zip.save());
        auto directory = ZipDirectory::open(path);
        QVERIFY(directory);
        QCOMPARE(readAll(*directory), readEntries(path));
        // The literal list makes sure that both readers give the order of the data, and do not
        // merely agree on the reversed one.
        QCOMPARE(readAll(*directory), QStringList({"a.txt=a", "b.txt=b", "c.txt=c"}));
    }

    // Another writer's folder entry may lack its slash; libarchive adds it.
    void foldersAreNamedAsLibarchiveNamesThem()
    {
        const QString path = m_folder.archive({makeFile("assets", {}), makeFile("a.txt", "a")});
        ZipBytes zip(path);
        QVERIFY(zip.valid());
        // As for the symbolic link in apply, the Unix marker makes the mode set below count;
        // 040755 is that of a folder.
        zip.set16(zip.central(0) + 4, 3 << 8);
        zip.set32(zip.central(0) + 38, 040755u << 16);
        QVERIFY(zip.save());
        auto directory = ZipDirectory::open(path);
        QVERIFY(directory);
        QCOMPARE(readAll(*directory), readEntries(path));
        QCOMPARE(directory->entries().front().name, QStringLiteral("assets/"));
    }

    // Folders are found with their trailing slash, even when the fixture was given the name
    // without it. Neither a bare file name nor a different letter case matches.
    void findTakesTheWholeName()
    {
        auto directory = ZipDirectory::open(m_folder.archive({makeFile("assets/icon.png", "i"), makeFolder("META-INF")}));
        QVERIFY(directory);
        QVERIFY(directory->find("assets/icon.png"));
        QVERIFY(directory->find("META-INF/"));
        QVERIFY(!directory->find("icon.png"));
        QVERIFY(!directory->find("Assets/icon.png"));
    }

    // A small archive cannot claim its way into all of memory.
    void readIsBounded_data()
    {
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<quint32>("declared");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<ZipDirectory::Failure>("failure");
        const auto size = quint32(Text.size());
        // The failure column has no effect in rows that read; it only needs some value.
        QTest::newRow("below the limit") << qsizetype(size + 1) << size << true << ZipDirectory::Failure::Unsupported;
        QTest::newRow("exactly the limit") << qsizetype(size) << size << true << ZipDirectory::Failure::Unsupported;
        // A limit of 7199 for 7200 bytes: the limit itself is still allowed, one byte more is not.
        QTest::newRow("above the limit") << qsizetype(size - 1) << size << false << ZipDirectory::Failure::TooLarge;
        // 16 bytes short of 4 GiB, which keeps clear of 0xffffffff, the value that would refer to
        // a zip64 record.
        QTest::newRow("claiming 4 GiB") << qsizetype(64 * 1024 * 1024) << quint32(0xfffffff0) << false << ZipDirectory::Failure::TooLarge;
        // More than deflate could ever make of its bytes.
        QTest::newRow("claiming 4 GiB without a limit")
            << std::numeric_limits<qsizetype>::max() << quint32(0xfffffff0) << false << ZipDirectory::Failure::Unsupported;
    }
    void readIsBounded()
    {
        QFETCH(qsizetype, limit);
        QFETCH(quint32, declared);
        QFETCH(bool, reads);
        const QString path = m_folder.archive({makeFile("bomb.txt", Text)});
        ZipBytes zip(path);
        QVERIFY(zip.valid());
        // Both headers get the declared size, so that a refusal cannot come from the two
        // disagreeing.
        zip.set32(zip.local(0) + 22, declared);
        zip.set32(zip.central(0) + 24, declared);
        QVERIFY(zip.save());
        auto directory = ZipDirectory::open(path);
        QVERIFY(directory);
        const auto data = directory->read(directory->entries().front(), limit);
        QCOMPARE(bool(data), reads);
        if (reads)
            QCOMPARE(*data, Text);
        else
            QTEST(data.error(), "failure");
    }

    // Offsets and sizes that do not add up, and what it leaves to libarchive, never read as anything.
    void hostileDirectories_data()
    {
        QTest::addColumn<Patch>("patch");
        QTest::addColumn<bool>("opens");
        QTest::newRow("directory past the end of the file") << Patch::DirectoryPastTheEnd << false;
        QTest::newRow("directory longer than the file") << Patch::DirectoryTooLong << false;
        QTest::newRow("zip64 directory offset") << Patch::Zip64Offset << false;
        QTest::newRow("more entries counted than listed") << Patch::MoreEntriesThanListed << false;
        QTest::newRow("entry data past the directory") << Patch::DataPastTheDirectory << true;
        QTest::newRow("entry header past the end of the file") << Patch::HeaderPastTheEnd << true;
        QTest::newRow("entry header at the directory") << Patch::HeaderAtTheDirectory << true;
        QTest::newRow("local header names another entry") << Patch::LocalNameDiffers << true;
        QTest::newRow("encrypted entry") << Patch::Encrypted << true;
        QTest::newRow("unknown method") << Patch::UnknownMethod << true;
        QTest::newRow("symbolic link") << Patch::UnixLink << true;
        QTest::newRow("declared size below the data") << Patch::SizeBelowTheData << true;
        QTest::newRow("stored size above the data") << Patch::StoredSizeAboveTheData << true;
    }
    void hostileDirectories()
    {
        QFETCH(Patch, patch);
        QFETCH(bool, opens);
        // apply counts on this order: entry 0 stored, entry 1 deflated.
        const QString path = m_folder.archive({makeStoredFile("a.txt", "first\n"), makeFile("b.txt", Text)});
        ZipBytes zip(path);
        QVERIFY(zip.valid());
        apply(zip, patch);
        QVERIFY(zip.save());
        auto directory = ZipDirectory::open(path);
        QCOMPARE(bool(directory), opens);
        if (!directory)
            return;
        // readAll stops at the first failure, so a last item of "error" shows that the spoiled
        // entry was not read.
        QCOMPARE(readAll(*directory).last(), QStringLiteral("error"));
        // The untouched entry may well read here; whatever fails has to fail as Unsupported, since
        // no limit was set that could make it TooLarge.
        for (const ZipDirectory::Entry& entry : directory->entries()) {
            if (const auto data = directory->read(entry, std::numeric_limits<qsizetype>::max()); !data)
                QCOMPARE(data.error(), ZipDirectory::Failure::Unsupported);
        }
    }

    void namesLibarchiveMayReadOtherwiseAreLeftToIt()
    {
        const QString undecodable = m_folder.path("undecodable.zip");
        writeUndecodableName(undecodable);
        // One such name is enough to refuse the whole archive, not just its entry.
        QVERIFY(!ZipDirectory::open(undecodable));
        // libarchive's C strings would end the name at its NUL.
        const QString nul =
            m_folder.archive({makeFile("a\x01"
                                       "b.txt",
                                       "x")});
        ZipBytes zip(nul);
        // The \x01 keeps a place for the NUL, so the name stays seven bytes long and no length or
        // offset has to change. The literal is split because a hex escape would otherwise swallow
        // the b that follows. The explicit 7 is needed because the text would end at the NUL.
        zip.bytes().replace(QByteArray("a\x01"
                                       "b.txt"),
                            QByteArray("a\0b.txt", 7));
        QVERIFY(zip.save());
        QVERIFY(!ZipDirectory::open(nul));
    }

    void zip64IsLeftToLibarchive()
    {
        const QString path = m_folder.path("zip64.zip");
        write(path, {makeFile("a.txt", "a")}, Format::Zip64);
        // Shows that the archive itself is in order, so a refusal below is due to its zip64
        // format.
        QCOMPARE(readEntries(path), QStringList({"a.txt=a"}));
        auto directory = ZipDirectory::open(path);
        // Refusing at once and failing while reading are both accepted; a list that looks complete
        // is not.
        QVERIFY(!directory || readAll(*directory).last() == QStringLiteral("error"));
    }

    void damagedZipsNeverReadAsComplete_data() { addDamagedRows(m_folder.folder()); }
    void damagedZipsNeverReadAsComplete()
    {
        QFETCH(QString, path);
        auto directory = ZipDirectory::open(path);
        QVERIFY(!directory || readAll(*directory).last() == QStringLiteral("error"));
    }

    void readZipEntry_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::newRow("an entry") << QByteArray() << "b.txt"
                                  << "second";
        // An empty result counts as success here and is distinct from the "File not found" error.
        QTest::newRow("a folder reads empty") << QByteArray() << "META-INF/"
                                              << "";
        QTest::newRow("letter case counts") << QByteArray() << "B.txt"
                                            << "error: File not found";
        QTest::newRow("missing") << QByteArray() << "c.txt"
                                 << "error: File not found";
        // Offsets are off by the prefix: libarchive reads it.
        QTest::newRow("behind a script") << QByteArray("#!/bin/sh\nexec java -jar \"$0\" \"$@\"\n") << "b.txt"
                                         << "second";
    }
    void readZipEntry()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QString, name);
        const QString path = m_folder.archive({makeFolder("META-INF"), makeFile("a.txt", "first"), makeStoredFile("b.txt", "second")});
        if (!prefix.isEmpty()) {
            ZipBytes zip(path);
            // Everything moves back by the length of the prefix while the offsets stored in the
            // records stay. A local header recorded at 0 is now where the script begins.
            zip.bytes().prepend(prefix);
            QVERIFY(zip.save());
            // Makes sure that the entry read below does not come from ZipDirectory.
            QVERIFY(!ZipDirectory::open(path));
        }
        const auto read = TVSZip::readZipEntry(path, name, 1024);
        // Content and error share one column; the "error: " prefix keeps them apart.
        QTEST(read ? QString::fromUtf8(*read) : "error: " + read.error(), "result");
    }
};

QTEST_GUILESS_MAIN(ZipDirectoryTest)
#include "ZipDirectoryTest.moc"
