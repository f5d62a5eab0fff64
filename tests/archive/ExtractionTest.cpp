/*
 * Extracts small archives built on the spot through extractSubDir, extractDir and extractFile,
 * then compares the target folder with what the entries should have produced. Successful calls
 * return the paths written, or nothing for a single file, and failures return a message; the tests
 * check both beside the files on disk. The later tests feed in entries that lead outside, damaged
 * archives and writes that fail midway. Their common rule is that a failed run takes back its own
 * files and leaves those that were there before it.
 */
#include "archive/Extraction.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveFixtures;
using TestSupport::readFile;

namespace {

QStringList relativeTo(const QString& root, const QStringList& paths)
{
    QStringList relative;
    for (const QString& path : paths)
        relative << QDir(root).relativeFilePath(path) + (path.endsWith('/') ? "/" : "");
    return relative;
}

}  // namespace

class ExtractionTest : public QObject {
    Q_OBJECT

private:
    // Holds the archives of all tests in this class. The damaged archives and the fake empty zip
    // are put in the same folder.
    ArchiveFolder m_archives;

    QString archive(const QList<Entry>& entries, Format format = Format::Zip) { return m_archives.archive(entries, format); }

private slots:
    void extractSubDirPlacesEntries_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("subFolder");
        QTest::addColumn<QStringList>("contents");
        // Paths as the extraction returns them, in archive order and with a slash after folders,
        // while contents describes what is found on disk afterwards.
        QTest::addColumn<QStringList>("written");

        QTest::newRow("whole archive") << QList<Entry>{makeFolder("d/"), makeFile("d/b.txt", "b"), makeFile("a.txt", "a")} << QString()
                                       << QStringList{"a.txt=a", "d/b.txt=b"} << QStringList{"d/", "d/b.txt", "a.txt"};
        // Stripping the prefix from overrides/ leaves an empty name, so that entry adds nothing to
        // the list. The folder config is made for a.cfg but is not reported either, as it has no
        // entry of its own.
        QTest::newRow("sub-folder") << QList<Entry>{makeFolder("overrides/"), makeFile("overrides/config/a.cfg", "cfg"),
                                                    makeFile("mods/x.jar", "jar")}
                                    << "overrides/" << QStringList{"config/a.cfg=cfg"} << QStringList{"config/a.cfg"};
        // The sub-folder is compared as text, not by path segments: overrides/a without over
        // leaves rides/a.
        QTest::newRow("sub-folder is a plain prefix")
            << QList<Entry>{makeFile("overrides/a", "a")} << "over" << QStringList{"rides/a=a"} << QStringList{"rides/a"};
        // pack/a without pack leaves /a, and the leading slash is then dropped, so the file lands
        // directly in the target.
        QTest::newRow("sub-folder without its slash")
            << QList<Entry>{makeFile("pack/a", "a")} << "pack" << QStringList{"a=a"} << QStringList{"a"};
        // One dash stands for each refused character, so the neighbours > and | give two dashes in
        // a row.
        QTest::newRow("characters paths may not hold")
            << QList<Entry>{makeFile("a<b>|c?.txt", "x")} << QString() << QStringList{"a-b--c-.txt=x"} << QStringList{"a-b--c-.txt"};
        // The entry ./ is the target itself and is not reported. d/../b.txt is resolved before it
        // is written and comes out as b.txt.
        QTest::newRow("dot segments inside the folder")
            << QList<Entry>{makeFolder("./"), makeFile("./a.txt", "a"), makeFile("d/../b.txt", "b")} << QString()
            << QStringList{"a.txt=a", "b.txt=b"} << QStringList{"a.txt", "b.txt"};
        QTest::newRow("absolute names land inside") << QList<Entry>{makeFolder("/"), makeFile("/abs/x.txt", "x")} << QString()
                                                    << QStringList{"abs/x.txt=x"} << QStringList{"abs/x.txt"};
        // The link comes before the file it points to, so at that moment its target does not exist
        // yet. It must still be made, and in its place in the order.
        QTest::newRow("folders and links before the first file")
            << QList<Entry>{makeFolder("d/"), makeSymlink("l", "d/a.txt"), makeFile("d/a.txt", "a")} << QString()
            << QStringList{"d/a.txt=a", "l->" + QStringLiteral("TARGET/d/a.txt")} << QStringList{"d/", "l", "d/a.txt"};
        QTest::newRow("links inside the folder")
            << QList<Entry>{makeFile("d/a.txt", "a"), makeSymlink("e/link", "../d/a.txt")} << QString()
            << QStringList{"d/a.txt=a", "e/link->" + QStringLiteral("TARGET/d/a.txt")} << QStringList{"d/a.txt", "e/link"};
    }
    void extractSubDirPlacesEntries()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, subFolder);
        QFETCH(QStringList, contents);
        QFETCH(QStringList, written);
        QTemporaryDir target;
        // The data rows are built before the temporary folder exists, so they carry a placeholder.
        // Links are expected to read back with the full path of the target folder.
        contents.replaceInStrings(QStringLiteral("TARGET"), target.path());
        TVSZip::ArchiveReader reader(archive(entries));
        const auto result = TVSZip::extractSubDir(&reader, subFolder, target.path());
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(contentsBelow(target.path()), contents);
        QCOMPARE(relativeTo(target.path(), *result), written);
    }

    void extractDirCreatesTheTargetAndReplacesFiles()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("new/folder"));
        // Writing these files already creates the target folder. The old a.txt must be replaced,
        // while keep.txt, which no entry names, must survive.
        QVERIFY(TestSupport::writeFile(target + "/a.txt", "old"));
        QVERIFY(TestSupport::writeFile(target + "/keep.txt", "kept"));
        const auto result = TVSZip::extractDir(archive({makeFile("a.txt", "new")}), target);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(contentsBelow(target), (QStringList{"a.txt=new", "keep.txt=kept"}));

        // This folder does not exist yet, so the extraction has to make it. With the prefix p/ the
        // entry q/b.txt is left out.
        const QString fresh = dir.filePath(QStringLiteral("fresh"));
        QVERIFY(TVSZip::extractDir(archive({makeFile("p/a.txt", "a"), makeFile("q/b.txt", "b")}), "p/", fresh));
        QCOMPARE(contentsBelow(fresh), QStringList{"a.txt=a"});
    }

    // The extraction works in the target on a thread of its own: relative paths given still count from
    // the process's working folder, which stays as it was.
    void relativePathsCountFromTheWorkingFolder()
    {
        QTemporaryDir dir;
        // The working folder belongs to the whole process, so it has to be put back whatever the
        // extraction returns.
        const QString before = QDir::currentPath();
        QVERIFY(QFile::copy(archive({makeFile("d/a.txt", "a")}), dir.filePath(QStringLiteral("pack.zip"))));
        QVERIFY(QDir::setCurrent(dir.path()));
        const auto result = TVSZip::extractDir(QStringLiteral("pack.zip"), QStringLiteral("out"));
        const QString during = QDir::currentPath();
        // Restored before the results are checked, because a failing check returns at once and
        // would leave later tests working in a deleted folder.
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        // The system reports the working folder with links resolved, and the temporary folder may
        // itself be reached through one, so the canonical path is compared.
        QCOMPARE(during, QFileInfo(dir.path()).canonicalFilePath());
        QCOMPARE(contentsBelow(dir.filePath(QStringLiteral("out"))), QStringList{"d/a.txt=a"});
    }

    // libarchive refuses to write through links; a target reached through one must still work.
    void targetBelowALinkedFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("real"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("linked"))));
        const QString target = dir.filePath(QStringLiteral("linked/instance"));
        const auto result = TVSZip::extractDir(archive({makeFile("mods/a.jar", "a")}), target);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        // Read by way of the real folder, to show that the files went through the link and that
        // the link was not replaced by a new folder.
        QCOMPARE(readFile(dir.filePath(QStringLiteral("real/instance/mods/a.jar"))), QByteArray("a"));

        // The folder natives does not exist, so extracting a single file must also make its parent
        // folders below the link.
        const QString file = dir.filePath(QStringLiteral("linked/natives/lib.so"));
        const auto single = TVSZip::extractFile(archive({makeFile("lib.so", "native")}), QStringLiteral("lib.so"), file);
        QVERIFY2(single, qPrintable(TestSupport::errorOf(single)));
        QCOMPARE(readFile(file), QByteArray("native"));
    }

    void emptyArchives()
    {
        QTemporaryDir target;
        // Never opened: 22 bytes of anything count as an empty zip.
        const QString empty = m_archives.path(QStringLiteral("empty.zip"));
        QVERIFY(TestSupport::writeFile(empty, QByteArray(22, 'x')));
        QCOMPARE(TVSZip::extractDir(empty, target.path()).value(), QStringList());
        // Succeeds although there is no entry a: an archive that counts as empty is not searched.
        // In an archive with files a missing entry is an error, as the "missing" row of
        // extractFile_data shows.
        QVERIFY(TVSZip::extractFile(empty, QStringLiteral("a"), target.filePath(QStringLiteral("a"))));

        // Folders alone do not make an archive worth extracting. The run succeeds with an empty
        // list and does not even create the target.
        const auto folders = TVSZip::extractDir(archive({makeFolder("a/"), makeFolder("a/b/")}), target.filePath(QStringLiteral("t")));
        QCOMPARE(folders.value(), QStringList());
        QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("t"))));
    }

    void specialFilesAreSkipped()
    {
        QTemporaryDir target;
        QTest::ignoreMessage(QtWarningMsg, "Skipping special file \"pipe\"");
        const auto result = TVSZip::extractDir(archive({makeFifo("pipe"), makeFile("a.txt", "a")}, Format::Tar), target.path());
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(TestSupport::entriesBelow(target.path()), QStringList{"a.txt"});
    }

    void hostileArchivesStayInside_data() { addHostileRows(); }
    void hostileArchivesStayInside()
    {
        QFETCH(int, index);
        Sandbox sandbox;
        // The row carries only an index; the archive itself is written into this sandbox, under
        // the name hostile.
        const HostileCase hostile = writeHostile(sandbox, index);
        const QString path = sandbox.path(QStringLiteral("hostile"));
        const auto result = TVSZip::extractDir(path, sandbox.target());
        // Checked first and without condition, since it has to hold whether the extraction failed,
        // skipped entries or succeeded.
        QVERIFY(sandbox.outsideUntouched());
        // An archive of links alone holds no regular file: it counts as empty and writes nothing.
        if (hostile.linkLeavesRoot || hostile.leavesThroughLinks)
            QVERIFY(!result || result->isEmpty());
        // No files reported, or an error, must mean that no files are there. A successful run that
        // does report files is not checked further here.
        if (!result || result->isEmpty())
            QCOMPARE(sandbox.filesInTarget(), QStringList());
    }

    void outsideMessage_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("reported");
        // The message names only the last part of the entry's path, so both ../../evil.txt and
        // ../../sub/evil.txt are reported as evil.txt.
        QTest::newRow("dotdot") << QByteArray("../../evil.txt") << "evil.txt";
        QTest::newRow("dotdot with a folder") << QByteArray("../../sub/evil.txt") << "evil.txt";
        // a/.. resolves to the target folder itself. A file cannot take that place, so it is
        // refused like one that leads outside.
        QTest::newRow("the folder itself") << QByteArray("a/..") << "..";
    }
    void outsideMessage()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, reported);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        const auto result = TVSZip::extractDir(archive({makeFile("first.txt", "1"), makeFile(name, "evil")}, Format::Tar), target);
        QCOMPARE(
            result.error(),
            QStringLiteral("Extracting %1 was cancelled, because it was effectively outside of the target path %2").arg(reported, target));
        // The file written before the refused entry is taken back; no folder was made for the refused one.
        QCOMPARE(TestSupport::entriesBelow(dir.path()), QStringList{"target"});
    }

    void entryWithoutAName()
    {
        Sandbox sandbox;
        // The nameless entry comes second, so a.txt has been reached before the run fails and has
        // to be gone afterwards. The target folder itself stays.
        const auto result = TVSZip::extractDir(archive({makeFile("a.txt", "a"), makeFile("", "nameless")}, Format::Tar), sandbox.target());
        QCOMPARE(result.error(), QStringLiteral("The archive holds an entry without a name"));
        QVERIFY(QFileInfo(sandbox.target()).isDir());
        QCOMPARE(sandbox.filesInTarget(), QStringList());
    }

    void damagedArchivesNeverExtract_data() { addDamagedRows(m_archives.folder()); }
    void damagedArchivesNeverExtract()
    {
        QFETCH(QString, path);
        Sandbox sandbox;
        QVERIFY(!TVSZip::extractDir(path, sandbox.target()));
        QCOMPARE(sandbox.filesInTarget(), QStringList());
    }

    // The file size limit stands in for a full disk: the file cut short must not stay behind.
    void failedWriteLeavesNothing()
    {
        Sandbox sandbox;
        // This file was there before the run, so it is the one file that may remain once the run
        // has been taken back.
        QVERIFY(TestSupport::writeFile(sandbox.target() + "/keep.txt", "mine"));
        // big.bin holds 1 MiB, sixteen times the limit of 64 KiB, while small.txt fits. One
        // complete file and one cut short therefore have to be removed.
        const QString path = archive({makeFile("small.txt", "small"), makeStoredFile("big.bin", noise(1024 * 1024))});
        // Declared outside the block because the limit must end before the checks run. Until it is
        // assigned it holds an empty list, which counts as success.
        std::expected<QStringList, QString> result;
        {
            FileSizeLimit limit(64 * 1024);
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed writing data block:.*"));
            result = TVSZip::extractDir(path, sandbox.target());
        }
        QVERIFY(!result);
        QVERIFY2(result.error().startsWith(QStringLiteral("Failed reading data block: ")), qPrintable(result.error()));
        QCOMPARE(sandbox.filesInTarget(), QStringList{"keep.txt"});
    }

    // An entry refused before writing leaves the file that was at its place alone.
    void refusedEntryKeepsTheFileAtItsPlace()
    {
        Sandbox sandbox;
        QVERIFY(TestSupport::writeFile(sandbox.target() + "/link", "mine"));
        // Seen from the target, ../outside/victim.txt is beside it, so the link is refused. a.txt,
        // extracted before it, is taken back, but the file named link was not made by this run and
        // must not be removed along with it.
        const auto result =
            TVSZip::extractDir(archive({makeFile("a.txt", "a"), makeSymlink("link", "../outside/victim.txt")}), sandbox.target());
        QCOMPARE(result.error(), QStringLiteral("File is outside root"));
        QCOMPARE(readFile(sandbox.target() + "/link"), QByteArray("mine"));
        QCOMPARE(sandbox.filesInTarget(), QStringList{"link"});
    }

    // A folder the run made may be replaced by a link later in the same run: a file through that link
    // is refused, and taking the run back must not reach through the link.
    void folderReplacedByALinkInTheRun()
    {
        Sandbox sandbox;
        // Stands where a/x.txt would land once a is a link to b.
        QVERIFY(TestSupport::writeFile(sandbox.target() + "/b/x.txt", "mine"));
        // The order of the entries matters: a is made as a folder, then replaced by a link to b,
        // then used as a folder again. If the run followed the link, either writing a/x.txt or
        // removing it afterwards would hit b/x.txt.
        const auto result = TVSZip::extractDir(archive({makeFolder("a/"), makeSymlink("a", "b"), makeFile("a/x.txt", "evil")}, Format::Tar),
                                               sandbox.target());
        QVERIFY(!result);
        QCOMPARE(readFile(sandbox.target() + "/b/x.txt"), QByteArray("mine"));
    }

    void extractFile_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("contents");
        // The entry's own name does not matter for the result: a/b.jar is written to the path the
        // caller gave, here b.jar in the folder mods.
        QTest::newRow("renamed") << QList<Entry>{makeFile("x.txt", "x"), makeFile("a/b.jar", "jar")} << "a/b.jar" << QString()
                                 << "b.jar=jar";
        // The entry is looked up by its full path, so b.jar does not match a/b.jar.
        QTest::newRow("missing") << QList<Entry>{makeFile("a/b.jar", "jar")} << "b.jar"
                                 << "File not found" << QString();
        // lib.so.1 is not in the archive, and the link is still made. What counts is that it
        // points into the folder of the extracted file.
        QTest::newRow("link inside its folder")
            << QList<Entry>{makeSymlink("lib.so", "lib.so.1")} << "lib.so" << QString() << "b.jar->TARGET/lib.so.1";
        // The folder of the target file is the boundary. From mods, two steps up lead out of the
        // sandbox's target and to the file beside it.
        QTest::newRow("link out of its folder") << QList<Entry>{makeSymlink("lib.so", "../../outside/victim.txt")} << "lib.so"
                                                << "File is outside root" << QString();
        // One step up already leaves mods, so the hard link is refused as well, with the same
        // message as the symbolic one.
        QTest::newRow("hard link out of its folder") << QList<Entry>{makeHardlink("lib.so", "../outside/victim.txt")} << "lib.so"
                                                     << "File is outside root" << QString();
    }
    void extractFile()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, entry);
        QFETCH(QString, error);
        QFETCH(QString, contents);
        Sandbox sandbox;
        const QString folder = sandbox.target() + "/mods";
        contents.replace(QStringLiteral("TARGET"), folder);
        const auto result = TVSZip::extractFile(archive(entries, Format::Tar), entry, folder + "/b.jar");
        QCOMPARE(result ? QString() : result.error(), error);
        // An empty text in the row means that no file is expected. It needs its own case, as a
        // list holding one empty string is not an empty list.
        QCOMPARE(contentsBelow(folder), contents.isEmpty() ? QStringList() : QStringList{contents});
        QVERIFY(sandbox.outsideUntouched());
    }

    void extractFileFailingLeavesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("big.bin"));
        const QString path = archive({makeStoredFile("big.bin", noise(1024 * 1024))});
        std::expected<void, QString> result;
        {
            // The limit applies only inside this block. The 1 MiB entry passes 64 KiB partway
            // through, so a part of the file may already be on disk when the write fails.
            FileSizeLimit limit(64 * 1024);
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed writing data block:.*"));
            result = TVSZip::extractFile(path, QStringLiteral("big.bin"), target);
        }
        QVERIFY(!result);
        // A failed single file must not leave its beginning behind, where it could be taken for
        // the whole file.
        QVERIFY(!QFileInfo::exists(target));
    }
};

// Starts the tests with a QCoreApplication, so they need no display. The include after it is
// required because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(ExtractionTest)
#include "ExtractionTest.moc"
