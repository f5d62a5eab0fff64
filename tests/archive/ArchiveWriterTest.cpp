/*
 * Runs ArchiveWriter by writing archives into a temporary folder and reading them back. Most tests
 * open a writer, add entries from memory, from disk or out of another archive, close it and pass
 * the path to readBack, which turns the entries into plain values. That way back leads through
 * ArchiveReader, so a mistake in the reader can show up here as well. An archive must be closed,
 * or its writer destroyed, before it is read. The last tests leave archives aside and check the
 * disk writer that places entries in folders.
 */
#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"

#include "ArchiveFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

using namespace ArchiveFixtures;
using TVSZip::ArchiveReader;
using TVSZip::ArchiveWriter;
using Expected = std::expected<void, QString>;

namespace {

// The values are copied out while the walk stands at the entry, so they outlive the reader.
struct ReadEntry {
    QString name;
    // One of libarchive's AE_IF values, as an int because QCOMPARE wants the same type on both
    // sides.
    int type = 0;
    int permissions = 0;
    qint64 mtime = 0;
    QString symlink;
    QByteArray data;
};

// When reading fails, this logs a warning and returns the entries read so far. Callers therefore
// compare the count or the names before they index into the list.
QList<ReadEntry> readBack(const QString& path)
{
    QList<ReadEntry> entries;
    ArchiveReader reader(path);
    const auto walked = reader.parse(ArchiveReader::WalkCallback([&entries](ArchiveReader::File* file) -> Expected {
        ReadEntry entry;
        entry.name = file->filename();
        entry.type = archive_entry_filetype(file->entry());
        entry.permissions = archive_entry_perm(file->entry());
        entry.mtime = archive_entry_mtime(file->entry());
        // For an entry that is no symbolic link libarchive gives null, which fromUtf8 turns into a
        // null string.
        entry.symlink = QString::fromUtf8(archive_entry_symlink_utf8(file->entry()));
        auto data = file->readAll();
        // The entry is not appended yet, so one with unreadable data is left out and the walk ends
        // there.
        if (!data)
            return std::unexpected(data.error());
        entry.data = *data;
        entries << entry;
        return {};
    }));
    if (!walked)
        qWarning() << "reading back failed:" << walked.error();
    return entries;
}

// A list rather than a set, so the comparisons also see the order and repeated names.
QStringList names(const QList<ReadEntry>& entries)
{
    QStringList result;
    for (const ReadEntry& entry : entries)
        result << entry.name;
    return result;
}

// The file is closed on return, so the path can be handed on at once, and source.bin is replaced
// from row to row.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class ArchiveWriterTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_count = 0;

    // The first call gives out-1.zip, the next one a 2, so tests sharing the folder do not
    // overwrite each other's archives.
    QString nextPath(const QString& suffix = QStringLiteral(".zip"))
    {
        return m_dir.filePath(QStringLiteral("out-%1%2").arg(++m_count).arg(suffix));
    }

private slots:
    void openFailures_data()
    {
        QTest::addColumn<QString>("path");
        // Holds the beginning of the text; what the system adds behind it is left open.
        QTest::addColumn<QString>("error");
        QTest::newRow("no file name") << QString() << "'m_filename' not set.";
        // MISSING is replaced in both columns by a folder below m_dir that is not created.
        QTest::newRow("folder missing") << "MISSING/out.zip"
                                        << "Could not open archive MISSING/out.zip for writing: ";
    }
    void openFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        path.replace(QStringLiteral("MISSING"), m_dir.filePath(QStringLiteral("missing")));
        error.replace(QStringLiteral("MISSING"), m_dir.filePath(QStringLiteral("missing")));
        // Earlier tests may have left files in the folder, so the listing is compared with itself,
        // not with an empty one. A failed open must not leave a file behind.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        ArchiveWriter writer(path);
        const auto opened = writer.open();
        QVERIFY(!opened);
        QVERIFY2(opened.error().startsWith(error), qPrintable(opened.error()));
        // Closing a writer that did not open is a success, so cleanup can call close without
        // asking first.
        QVERIFY(writer.close());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    }

    void addFromMemory()
    {
        const QString path = nextPath();
        ArchiveWriter writer(path);
        QVERIFY(writer.open());
        // An entry without data still has to appear in the archive.
        QVERIFY(writer.addFile(QStringLiteral("empty.txt"), QByteArray()));
        QVERIFY(writer.addFile(QStringLiteral("dir/manifest.json"), QByteArray("{\"files\": []}")));
        QVERIFY(writer.addFile(QString::fromUtf8("名前/ä.txt"), QByteArray("unicode")));
        QVERIFY(writer.close());
        const auto entries = readBack(path);
        QCOMPARE(names(entries), (QStringList{"empty.txt", "dir/manifest.json", QString::fromUtf8("名前/ä.txt")}));
        for (const ReadEntry& entry : entries) {
            QCOMPARE(entry.type, int(AE_IFREG));
            // Content from memory has no file to take permissions from, so the writer's own 0644
            // is expected.
            QCOMPARE(entry.permissions, 0644);
        }
        QCOMPARE(entries[0].data, QByteArray());
        QCOMPARE(entries[1].data, QByteArray("{\"files\": []}"));
    }

    void addFromDisk_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("permissions");
        QTest::newRow("empty") << QByteArray() << 0644;
        // The sizes sit around 8192 bytes: this row ends exactly on that border, the next leaves a
        // single byte for another round.
        QTest::newRow("exactly one buffer") << noise(8192) << 0644;
        QTest::newRow("one byte past a buffer") << noise(8193) << 0600;
        QTest::newRow("many buffers, executable") << noise(100000) << 0755;
    }
    void addFromDisk()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, permissions);
        const QString source = m_dir.filePath(QStringLiteral("source.bin"));
        writeBytes(source, content);
        // Set outright, because the permissions of a newly made file depend on the umask.
        QVERIFY(::chmod(QFile::encodeName(source).constData(), permissions) == 0);
        const QString path = nextPath();
        ArchiveWriter writer(path);
        QVERIFY(writer.open());
        // With two strings the first is a path on disk and the second the name in the archive.
        // With a string and a QByteArray the name comes first, so the type of the second argument
        // decides what the first one means.
        QVERIFY(writer.addFile(source, QStringLiteral("in/archive.bin")));
        QVERIFY(writer.close());
        const auto entries = readBack(path);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].name, QStringLiteral("in/archive.bin"));
        QCOMPARE(entries[0].type, int(AE_IFREG));
        QCOMPARE(entries[0].permissions, permissions);
        // Compared in whole seconds, since the zip does not keep the finer part of the file's
        // time.
        QCOMPARE(entries[0].mtime, QFileInfo(source).lastModified().toSecsSinceEpoch());
        QCOMPARE(entries[0].data, content);
    }

    void addFromDiskStoresLinksAsLinks()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath(QStringLiteral("target.txt")), "target content");
        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(QStringLiteral("target.txt"), link));
        const QString path = nextPath();
        ArchiveWriter writer(path);
        QVERIFY(writer.open());
        QVERIFY(writer.addFile(link, QStringLiteral("link")));
        QVERIFY(writer.close());
        const auto entries = readBack(path);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].type, int(AE_IFLNK));
        // The stored target is the text of the link as it was made, not the full path it leads to.
        QCOMPARE(entries[0].symlink, QStringLiteral("target.txt"));
        // The 14 bytes of target.txt must not follow the link into the archive.
        QCOMPARE(entries[0].data, QByteArray());
    }

    void addFromDiskFailures_data()
    {
        // Serves as the file name too. Nothing is created for "missing", and %1 in the error is
        // filled with the full path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "missing"
                                 << "File does not exist: %1";
        // A link that leads to nothing counts as a missing file, whereas one with an existing
        // target is stored as a link.
        QTest::newRow("link to nothing") << "dangling"
                                         << "File does not exist: %1";
        QTest::newRow("folder") << "folder"
                                << "Unsupported file type: %1";
    }
    void addFromDiskFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString source = dir.filePath(kind);
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), source));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(source));
        const QString path = nextPath();
        ArchiveWriter writer(path);
        QVERIFY(writer.open());
        QCOMPARE(writer.addFile(source, QStringLiteral("entry")).error(), error.arg(source));
        // The archive stays usable for the entries that follow.
        QVERIFY(writer.addFile(QStringLiteral("after.txt"), QByteArray("after")));
        QVERIFY(writer.close());
        // The refused source must not leave an entry behind, not even an empty one.
        QCOMPARE(names(readBack(path)), QStringList{"after.txt"});
    }

    void sameNameTwiceWritesTwoEntries()
    {
        const QString path = nextPath();
        ArchiveWriter writer(path);
        QVERIFY(writer.open());
        QVERIFY(writer.addFile(QStringLiteral("twice.txt"), QByteArray("one")));
        // The writer does not object to a name it already holds, so a caller that needs unique
        // names has to see to that itself.
        QVERIFY(writer.addFile(QStringLiteral("twice.txt"), QByteArray("two")));
        QVERIFY(writer.close());
        const auto entries = readBack(path);
        QCOMPARE(names(entries), (QStringList{"twice.txt", "twice.txt"}));
        QCOMPARE(entries[1].data, QByteArray("two"));
    }

    void closeFinishesTheArchiveOnce()
    {
        const QString path = nextPath();
        {
            ArchiveWriter writer(path);
            // Closing before opening must not spoil the writer: the open that follows still works.
            QVERIFY(writer.close());
            QVERIFY(writer.open());
            QVERIFY(writer.addFile(QStringLiteral("a.txt"), QByteArray("a")));
            QVERIFY(writer.close());
            // The second close finds nothing left to do and succeeds, and the destructor that
            // follows must not disturb the finished file either.
            QVERIFY(writer.close());
        }
        QCOMPARE(names(readBack(path)), QStringList{"a.txt"});

        // Destroying an open writer finishes a valid archive.
        const QString unclosed = nextPath();
        {
            // The block ends the writer before the file is read back below.
            ArchiveWriter writer(unclosed);
            QVERIFY(writer.open());
            QVERIFY(writer.addFile(QStringLiteral("b.txt"), QByteArray("b")));
        }
        QCOMPARE(names(readBack(unclosed)), QStringList{"b.txt"});
    }

    void copiesEntriesOfAnotherArchive_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("from zip") << int(Format::Zip);
        QTest::newRow("from tar.gz") << int(Format::TarGz);
    }
    void copiesEntriesOfAnotherArchive()
    {
        QFETCH(int, format);
        const QString source = nextPath(QStringLiteral(".source"));
        Entry script = makeFile("bin/run.sh", "#!/bin/sh\n");
        // makeFile gives 0644, so a different value proves that the permissions travel with the
        // copy.
        script.permissions = 0755;
        const QList<Entry> entries = {makeFolder("bin/"), script, makeFile("data/big.bin", noise(200000)), makeFile("empty", {})};
        write(source, entries, Format(format));

        const QString path = nextPath();
        ArchiveWriter writer(path);
        QVERIFY(writer.open());
        ArchiveReader reader(source);
        // addFile takes the header and the data of the entry the reader stands at. Its result is
        // handed back as it is, so a failed copy ends the walk and comes out of parse.
        QVERIFY(reader.parse(ArchiveReader::WalkCallback([&writer](ArchiveReader::File* file) { return writer.addFile(file); })));
        QVERIFY(writer.close());

        const auto copied = readBack(path);
        QCOMPARE(names(copied), (QStringList{"bin/", "bin/run.sh", "data/big.bin", "empty"}));
        QCOMPARE(copied[0].type, int(AE_IFDIR));
        for (int i = 0; i < entries.size(); ++i) {
            // The folder has no data on either side, so it passes the same comparison as the
            // files.
            QCOMPARE(copied[i].data, entries[i].data);
            QCOMPARE(copied[i].mtime, entries[i].mtime);
        }
        QCOMPARE(copied[1].permissions, 0755);
    }

    // A damaged source entry must not be copied as if it were whole.
    void copyingDamagedEntriesFails_data()
    {
        QTest::addColumn<QString>("path");
        for (const DamagedCase& damaged : damagedCases(m_dir.path()))
            QTest::newRow(damaged.tag) << damaged.path;
    }
    void copyingDamagedEntriesFails()
    {
        QFETCH(QString, path);
        ArchiveWriter writer(nextPath());
        QVERIFY(writer.open());
        ArchiveReader reader(path);
        // The failure may come from the walk at a broken header or from addFile at broken data;
        // both arrive here as the result of parse.
        QVERIFY(!reader.parse(ArchiveReader::WalkCallback([&writer](ArchiveReader::File* file) { return writer.addFile(file); })));
    }

    void writeFailuresAreReported()
    {
        const QString path = nextPath();
        ArchiveWriter writer(path);
        QVERIFY(writer.open());
        // Declared after the writer, so it is destroyed first and the limit is lifted before the
        // writer goes. It is set after open, which leaves the adding and the closing to fail.
        FileSizeLimit limit(64 * 1024);
        // Noise keeps its size when compressed, so 1 MiB surely runs past 64 KiB; the same amount
        // of zeros would shrink below the limit.
        const auto added = writer.addFile(QStringLiteral("big.bin"), noise(1024 * 1024));
        QVERIFY(!added);
        QVERIFY2(added.error().startsWith(QStringLiteral("Error writing data to archive: ")), qPrintable(added.error()));
        // close has to fail as well: a caller that looks at nothing but this result must still
        // learn that the archive is incomplete.
        const auto closed = writer.close();
        QVERIFY(!closed);
        QVERIFY2(closed.error().startsWith(QStringLiteral("Could not close writer for archive %1: close: ").arg(path)),
                 qPrintable(closed.error()));
    }

    // The disk writer is the last guard: whatever name a caller passes, no ".." and no linked folder.
    void diskWriterRefusesEscapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("dotdot") << "../outside/evil.txt" << true;
        QTest::newRow("through a linked folder") << "link/evil.txt" << true;
        // A link in the very place of the entry is replaced, never written through.
        QTest::newRow("over a link to a file") << "victim-link" << false;
    }
    void diskWriterRefusesEscapes()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        Sandbox sandbox;
        // Both links are put into target before the write, as an earlier entry could have done:
        // one leads to the whole outside folder, the other to the file in it.
        QVERIFY(QFile::link(sandbox.outside(), sandbox.target() + QStringLiteral("/link")));
        QVERIFY(QFile::link(sandbox.outside() + QStringLiteral("/victim.txt"), sandbox.target() + QStringLiteral("/victim-link")));
        const QString source = nextPath();
        write(source, {makeFile(name.toUtf8(), "evil\n")});
        ArchiveReader reader(source);
        auto file = reader.goToFile(name);
        QVERIFY(file);
        auto disk = ArchiveWriter::createDiskWriter();
        QVERIFY(disk);
        const QString destination = sandbox.target() + '/' + name;
        // Without a root, writeFile has nothing to compare the path with, so the refusal comes
        // from the disk writer, as the header error below shows.
        const auto written = (*file)->writeFile(disk.get(), destination, false);
        QCOMPARE(!written, refused);
        if (refused)
            QVERIFY2(written.error().startsWith(QStringLiteral("Failed to write header: ")), qPrintable(written.error()));
        else
            QVERIFY(!QFileInfo(destination).isSymLink());
        // Checked in all rows: where the link was replaced, the file it led to must be unchanged
        // too.
        QVERIFY(sandbox.outsideUntouched());
    }

    void diskWriterRestoresTimesAndPermissions()
    {
        QTemporaryDir target;
        Entry script = makeFile("run.sh", "#!/bin/sh\n");
        script.permissions = 0750;
        // Differs from the time makeFile sets, as 0750 differs from its 0644, so a value that was
        // not carried over shows.
        script.mtime = 1600000000;
        const QString source = nextPath();
        write(source, {script});
        ArchiveReader reader(source);
        auto file = reader.goToFile(QStringLiteral("run.sh"));
        QVERIFY(file);
        auto disk = ArchiveWriter::createDiskWriter();
        const QString destination = target.filePath(QStringLiteral("run.sh"));
        QVERIFY((*file)->writeFile(disk.get(), destination, false));
        // Released before the check, since libarchive may put off part of the times and
        // permissions until the disk writer is closed.
        disk.reset();
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(destination).constData(), &status), 0);
        // The mask takes off the bits for the file type and leaves the permissions with the set-ID
        // and sticky bits.
        QCOMPARE(int(status.st_mode & 07777), 0750);
        QCOMPARE(qint64(status.st_mtime), qint64(1600000000));
    }
};

// No display is needed, as this main has no GUI.
QTEST_GUILESS_MAIN(ArchiveWriterTest)
#include "ArchiveWriterTest.moc"
