/*
 * Tests copying of files and folder trees: what is copied and counted, what happens to links and
 * existing files, and what a failure leaves behind. Each test builds a small source in its own
 * temporary folder, sets options on an FS::copy, calls it, and compares the destination with the
 * expected entries. Calling the object with true as second argument is a dry run, which counts and
 * signals without writing. Warnings that a run should log are announced before it with
 * ignoreMessage, which fails the test if they do not come.
 */
#include "filesystem/Copy.h"

#include "FileFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

using TestSupport::entriesBelow;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Collects the first argument of every recorded signal. The list is sorted because the order in
// which a folder is walked is not fixed, so expected lists have to be written in sorted order.
QStringList signalled(const QSignalSpy& spy)
{
    QStringList result;
    for (const auto& arguments : spy)
        result << arguments.at(0).toString();
    result.sort();
    return result;
}

}  // namespace

class CopyTest : public QObject {
    Q_OBJECT

private slots:
    void singleFile()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file.bin"), "content"));
        QFile::setPermissions(dir.filePath("file.bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A fixed time in the past, which the copy cannot have by chance from being created just
        // now.
        const QDateTime modified(QDate(2020, 5, 17), QTime(12, 0));
        {
            QFile file(dir.filePath("file.bin"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        FS::copy copier(dir.filePath("file.bin"), dir.filePath("out/copy.bin"));
        QSignalSpy copied(&copier, &FS::copy::fileCopied);
        QVERIFY(copier());
        // Paths in the signal are relative to the source; when the source is itself the file, that
        // leaves an empty string.
        QCOMPARE(signalled(copied), QStringList({""}));
        QCOMPARE(copier.copiedCount(), 1);
        QCOMPARE(readFile(dir.filePath("out/copy.bin")), QByteArray("content"));
        QCOMPARE(QFile::permissions(dir.filePath("out/copy.bin")), QFile::permissions(dir.filePath("file.bin")));
        QCOMPARE(QFileInfo(dir.filePath("out/copy.bin")).lastModified(), modified);
    }

    void tree_data()
    {
        QTest::addColumn<bool>("includeFolders");
        QTest::addColumn<QStringList>("expected");
        // "sub" is listed although folders are not asked for, because sub/b.txt needs it. The
        // folders without files, "empty" and "sub/deeper", appear only in the second row.
        QTest::newRow("files only") << false << QStringList({".hidden", "a.txt", "sub", "sub/b.txt"});
        QTest::newRow("with folders") << true << QStringList({".hidden", "a.txt", "empty", "sub", "sub/b.txt", "sub/deeper"});
    }
    void tree()
    {
        QFETCH(bool, includeFolders);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/a.txt"), "a"));
        QVERIFY(writeFile(dir.filePath("src/.hidden"), "h"));
        QVERIFY(writeFile(dir.filePath("src/sub/b.txt"), "b"));
        QVERIFY(QDir(dir.path()).mkpath("src/empty"));
        QVERIFY(QDir(dir.path()).mkpath("src/sub/deeper"));

        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        copier.setIncludeFolders(includeFolders);
        // The dry run and the real run use the same object, so the equal counts below also show
        // that the count starts again with each run and does not add up.
        QVERIFY(copier(QString(), true));
        const int counted = copier.copiedCount();
        QVERIFY(!QFileInfo::exists(dir.filePath("dst")));

        QVERIFY(copier());
        QCOMPARE(copier.copiedCount(), counted);
        QCOMPARE(entriesBelow(dir.filePath("dst")), expected);
        // Three files, and with folders also "empty", "sub" and "sub/deeper", which makes six.
        QCOMPARE(counted, includeFolders ? 6 : 3);
        QCOMPARE(readFile(dir.filePath("dst/sub/b.txt")), QByteArray("b"));
    }

    void emptySource()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("src"));
        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        QVERIFY(copier());
        QCOMPARE(copier.copiedCount(), 0);
    }

    void filterIsAskedPerEntry()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/saves/x.dat")));
        QVERIFY(writeFile(dir.filePath("src/other.txt")));
        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        copier.setIncludeFolders(true);
        // With the whitelist off, matching entries are left out. Only the folder's own path equals
        // "saves"; "saves/x.dat" does not, so the file is still copied and its folder is made for
        // it. Leaving out a whole tree takes a filter that matches the paths below it too.
        copier.setFilter(Filters::equals("saves"));
        copier.setWhitelist(false);
        QSignalSpy copied(&copier, &FS::copy::fileCopied);
        QVERIFY(copier(QString(), true));
        QCOMPARE(signalled(copied), QStringList({"other.txt", "saves/x.dat"}));
        QVERIFY(copier());
        QVERIFY(QFileInfo(dir.filePath("dst/saves/x.dat")).isFile());
    }

    void existingDestination_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("kept") << false;
        QTest::newRow("replaced") << true;
    }
    void existingDestination()
    {
        QFETCH(bool, overwrite);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/a.txt"), "new a"));
        QVERIFY(writeFile(dir.filePath("src/b.txt"), "new b"));
        QVERIFY(writeFile(dir.filePath("dst/a.txt"), "old a"));
        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        copier.setOverwrite(overwrite);
        QSignalSpy failed(&copier, &FS::copy::copyFailed);
        if (!overwrite)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: .*dst/a.txt"));
        // Only a.txt is in the way, so the run succeeds exactly when overwriting is on. In both
        // rows b.txt is copied, so a refused file does not stop the rest.
        QCOMPARE(copier(), overwrite);
        QCOMPARE(readFile(dir.filePath("dst/a.txt")), overwrite ? QByteArray("new a") : QByteArray("old a"));
        QCOMPARE(readFile(dir.filePath("dst/b.txt")), QByteArray("new b"));
        // The signal gives the path relative to the source, while failedPaths gives the absolute
        // path in the destination.
        QCOMPARE(signalled(failed), overwrite ? QStringList() : QStringList({"a.txt"}));
        QCOMPARE(copier.failedPaths(), overwrite ? QStringList() : QStringList({QFileInfo(dir.filePath("dst/a.txt")).absoluteFilePath()}));
        QCOMPARE(entriesBelow(dir.filePath("dst")), QStringList({"a.txt", "b.txt"}));
    }

    void overwriteReplacesALinkInsteadOfWritingThroughIt()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/a.txt"), "new"));
        QVERIFY(writeFile(dir.filePath("outside.txt"), "precious"));
        QVERIFY(QDir(dir.path()).mkpath("dst"));
        // The destination name is a link to a file outside. Opening it for writing would follow
        // the link and change outside.txt, so the link itself has to be replaced.
        QVERIFY(QFile::link(dir.filePath("outside.txt"), dir.filePath("dst/a.txt")));
        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        copier.setOverwrite(true);
        QVERIFY(copier());
        QCOMPARE(readFile(dir.filePath("outside.txt")), QByteArray("precious"));
        QVERIFY(!QFileInfo(dir.filePath("dst/a.txt")).isSymLink());
        QCOMPARE(readFile(dir.filePath("dst/a.txt")), QByteArray("new"));
    }

    void linksAreRecreatedWithTheirStoredText()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/data/real.txt"), "real"));
        QVERIFY(QDir(dir.path()).mkpath("src/folder"));
        QVERIFY(QFile::link("data/real.txt", dir.filePath("src/relative")));
        QVERIFY(QFile::link(dir.filePath("src/data/real.txt"), dir.filePath("src/absolute")));
        QVERIFY(QFile::link("folder", dir.filePath("src/folder-link")));
        QVERIFY(QFile::link("missing", dir.filePath("src/dangling")));

        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        QVERIFY(copier());
        // The stored text "data/real.txt" resolves against the link's own folder, so the copied
        // link leads to the copied file. The absolute link next to it still leads back into the
        // source.
        QCOMPARE(QFile::symLinkTarget(dir.filePath("dst/relative")), QFileInfo(dir.filePath("dst/data/real.txt")).absoluteFilePath());
        QCOMPARE(QFileInfo(dir.filePath("dst/absolute")).symLinkTarget(), QFileInfo(dir.filePath("src/data/real.txt")).absoluteFilePath());
        QCOMPARE(readFile(dir.filePath("dst/relative")), QByteArray("real"));
        // Links to folders and dangling links are not walked without folders.
        QVERIFY(!QFileInfo::exists(dir.filePath("dst/folder-link")) && !QFileInfo(dir.filePath("dst/folder-link")).isSymLink());
        // exists() follows a link and is false for a dangling one, so only isSymLink can tell
        // whether the link was made.
        QVERIFY(!QFileInfo(dir.filePath("dst/dangling")).isSymLink());

        FS::copy withFolders(dir.filePath("src"), dir.filePath("dst2"));
        withFolders.setIncludeFolders(true);
        QVERIFY(withFolders());
        QVERIFY(QFileInfo(dir.filePath("dst2/folder-link")).isSymLink());
        QCOMPARE(QFileInfo(dir.filePath("dst2/folder-link")).symLinkTarget(), QFileInfo(dir.filePath("dst2/folder")).absoluteFilePath());
        QVERIFY(QFileInfo(dir.filePath("dst2/dangling")).isSymLink());
    }

    void linkThatCannotBeMadeFailsTheRun()
    {
        // Made neither here nor by the helper it falls back to: the run reports it.
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/real.txt"), "real"));
        QVERIFY(QFile::link("real.txt", dir.filePath("src/link")));
        // A regular file already has the link's name, and overwriting is off.
        QVERIFY(writeFile(dir.filePath("dst/link"), "theirs"));
        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to link files:"));
        // The run reports failure, yet the file in the way is untouched and real.txt is copied all
        // the same.
        QVERIFY(!copier());
        QCOMPARE(readFile(dir.filePath("dst/link")), QByteArray("theirs"));
        QCOMPARE(readFile(dir.filePath("dst/real.txt")), QByteArray("real"));
    }

    void linkToAFolderIsNotDescended()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("elsewhere/big.dat")));
        QVERIFY(QDir(dir.path()).mkpath("src"));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("src/link")));
        for (const bool includeFolders : {false, true}) {
            const auto target = dir.filePath(includeFolders ? "with" : "without");
            FS::copy copier(dir.filePath("src"), target);
            copier.setIncludeFolders(includeFolders);
            QVERIFY(copier());
            // big.dat may be reachable through a recreated link, but it must not exist as a copy
            // below a real folder named "link".
            QVERIFY(!QFileInfo(target + "/link/big.dat").isFile() || QFileInfo(target + "/link").isSymLink());
            // A link to a folder is treated as a folder entry: it is recreated with folders
            // included and is absent without them.
            QCOMPARE(QFileInfo(target + "/link").isSymLink(), includeFolders);
        }
    }

    void failedCopyLeavesNoPartialFile()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/small.txt"), "small"));
        QVERIFY(writeFile(dir.filePath("src/large.bin"), QByteArray(4 * 1024 * 1024, 'x')));
        QVERIFY(QDir(dir.path()).mkpath("dst"));

        // Writes past 1 MiB fail for this process, as on a full disk.
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft
        // one again afterwards without privileges.
        rlimit limited = previous;
        limited.rlim_cur = 1024 * 1024;
        // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the copy can handle. The 4 MiB file crosses
        // the 1 MiB limit, and small.txt stays below it.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: .*dst/large.bin"));
        // The result is stored and checked only after limit and handler are restored: a failing
        // QVERIFY returns at once and would leave both in place for the following tests.
        const bool copied = copier();
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!copied);
        QCOMPARE(copier.failedPaths(), QStringList({QFileInfo(dir.filePath("dst/large.bin")).absoluteFilePath()}));
        QCOMPARE(entriesBelow(dir.filePath("dst")), QStringList({"small.txt"}));
    }

    void missingSourceFails()
    {
        QTemporaryDir dir;
        FS::copy copier(dir.filePath("nothing"), dir.filePath("out/nothing"));
        QSignalSpy failed(&copier, &FS::copy::copyFailed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files:"));
        QVERIFY(!copier());
        QCOMPARE(failed.size(), 1);
        // The parent folder of the destination is made even though the copy then fails.
        QVERIFY(QFileInfo(dir.filePath("out")).isDir());
    }

    void offsetCopiesOnePart()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/a/x.txt")));
        QVERIFY(writeFile(dir.filePath("src/b/y.txt")));
        FS::copy copier(dir.filePath("src"), dir.filePath("dst"));
        // The part keeps its place below the source: x.txt arrives as "a/x.txt", not at the top of
        // the destination.
        QVERIFY(copier("a"));
        QCOMPARE(entriesBelow(dir.filePath("dst")), QStringList({"a", "a/x.txt"}));
    }
};

QTEST_GUILESS_MAIN(CopyTest)
#include "CopyTest.moc"
