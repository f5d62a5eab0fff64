/*
 * Runs create_link over small trees in temporary folders and checks the links on disk, the list
 * from links() and the signals. A run first expands source folders into single pairs according to
 * depth, recursion and filter, then makes the links; with true as second argument it fills the
 * list and leaves the disk alone. A plain run stops at the first failure, whereas the privileged
 * run carries on and keeps one result per pair in pathResults().
 */
#include "filesystem/Links.h"

#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using FS::LinkPair;

using TestSupport::writeFile;

namespace {

// Relative and sorted, so the expected lists depend neither on the temporary folder's name nor on
// the order in which folders are walked.
QStringList linkDestinations(const FS::create_link& links, const QString& root)
{
    QStringList result;
    for (const auto& link : links.links())
        result << QDir(root).relativeFilePath(link.dst);
    result.sort();
    return result;
}

// src/a.txt, src/.hidden, src/sub/b.txt, src/sub/deeper/c.txt, src/empty/
void makeTree(const QString& root)
{
    QVERIFY(writeFile(root + "/src/a.txt"));
    QVERIFY(writeFile(root + "/src/.hidden"));
    QVERIFY(writeFile(root + "/src/sub/b.txt"));
    QVERIFY(writeFile(root + "/src/sub/deeper/c.txt"));
    QVERIFY(QDir(root).mkpath("src/empty"));
}

}  // namespace

class LinksTest : public QObject {
    Q_OBJECT

private slots:
    void singleFile()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file.txt")));
        FS::create_link links(dir.filePath("file.txt"), dir.filePath("out/link.txt"));
        // A dry run: the pair is listed, but not even the folder for the link is created.
        QVERIFY(links(QString(), true));
        QCOMPARE(links.links().size(), 1);
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));

        // Attached after the dry run, so the signal count covers the real run alone. The
        // linkedCount of 1 shows that the dry run adds nothing to it.
        QSignalSpy linked(&links, &FS::create_link::fileLinked);
        QVERIFY(links());
        QCOMPARE(linked.size(), 1);
        QCOMPARE(links.linkedCount(), 1);
        QVERIFY(QFileInfo(dir.filePath("out/link.txt")).isSymLink());
        QCOMPARE(QFileInfo(dir.filePath("out/link.txt")).symLinkTarget(), QFileInfo(dir.filePath("file.txt")).absoluteFilePath());
    }

    void expansion_data()
    {
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no limit") << -1 << QStringList({"dst/.hidden", "dst/a.txt", "dst/sub/b.txt", "dst/sub/deeper/c.txt"});
        // At depth 0 sub is linked as a whole, which also covers b.txt and deeper, so they get no
        // links of their own.
        QTest::newRow("depth 0") << 0 << QStringList({"dst/.hidden", "dst/a.txt", "dst/sub"});
        // One level further down sub becomes a real folder, b.txt gets its own link and deeper is
        // linked as a whole.
        QTest::newRow("depth 1") << 1 << QStringList({"dst/.hidden", "dst/a.txt", "dst/sub/b.txt", "dst/sub/deeper"});
    }
    void expansion()
    {
        QFETCH(int, maxDepth);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        makeTree(dir.path());
        FS::create_link links(dir.filePath("src"), dir.filePath("dst"));
        links.setMaxDepth(maxDepth);
        QVERIFY(links());
        QCOMPARE(linkDestinations(links, dir.path()), expected);
        for (const auto& link : expected)
            QVERIFY2(QFileInfo(dir.filePath(link)).isSymLink(), qPrintable(link));
        // Folders above the links are real folders; an empty folder is never linked.
        QVERIFY(!QFileInfo(dir.filePath("dst")).isSymLink());
        QVERIFY(!QFileInfo::exists(dir.filePath("dst/empty")));
        // At depth 1 deeper is itself a link, so this holds for the unlimited row and is checked
        // only there.
        if (maxDepth < 0)
            QVERIFY(QFileInfo(dir.filePath("dst/sub/deeper")).isDir() && !QFileInfo(dir.filePath("dst/sub/deeper")).isSymLink());
    }

    void notRecursiveLinksTheFolder()
    {
        QTemporaryDir dir;
        makeTree(dir.path());
        FS::create_link links(dir.filePath("src"), dir.filePath("dst"));
        // One link stands for the whole tree; c.txt is then found by going through it.
        links.setRecursive(false);
        QVERIFY(links());
        QCOMPARE(links.links().size(), 1);
        QVERIFY(QFileInfo(dir.filePath("dst")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("dst/sub/deeper/c.txt")).isFile());
    }

    void hardLinksExpandFolders()
    {
        QTemporaryDir dir;
        makeTree(dir.path());
        FS::create_link links(dir.filePath("src"), dir.filePath("dst"));
        // Has no effect together with hard links: a folder can't be hard linked here, so it is
        // expanded into its four files all the same.
        links.setRecursive(false);
        links.setUseHardLinks(true);
        QVERIFY(links());
        QCOMPARE(links.links().size(), 4);
        QVERIFY(!QFileInfo(dir.filePath("dst/sub/b.txt")).isSymLink());
        // Both names lead to the same file, so each reports two: the source and the new link.
        QCOMPARE(FS::hardLinkCount(dir.filePath("src/sub/b.txt")), 2u);
        QCOMPARE(FS::hardLinkCount(dir.filePath("dst/sub/b.txt")), 2u);
    }

    void filter_data()
    {
        QTest::addColumn<bool>("keepOnlyMatches");
        QTest::addColumn<QStringList>("expected");
        // A match is left out by default and kept when only matches are wanted, so the two rows
        // split the same three files between them.
        QTest::newRow("leave out") << false << QStringList({"dst/keep.txt"});
        QTest::newRow("keep only") << true << QStringList({"dst/.git/HEAD", "dst/.gitignore"});
    }
    void filter()
    {
        QFETCH(bool, keepOnlyMatches);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/.git/HEAD")));
        QVERIFY(writeFile(dir.filePath("src/.gitignore")));
        QVERIFY(writeFile(dir.filePath("src/keep.txt")));
        FS::create_link links(dir.filePath("src"), dir.filePath("dst"));
        // HEAD matches through its folder, which shows that the filter is given the path below
        // src, not the bare file name or the absolute path.
        links.setPathFilter(Filters::startsWith(".git"));
        links.setKeepOnlyMatches(keepOnlyMatches);
        // A dry run is enough, as only the list is compared.
        QVERIFY(links(QString(), true));
        QCOMPARE(linkDestinations(links, dir.path()), expected);
    }

    void existingDestinationStopsTheRun()
    {
        QTemporaryDir dir;
        for (const auto name : {"a", "b", "c"})
            QVERIFY(writeFile(dir.filePath(QString("src/%1").arg(name))));
        QVERIFY(writeFile(dir.filePath("first")));
        QVERIFY(writeFile(dir.filePath("taken"), "keep"));
        // The occupied destination is the second of three: the first link is made and stays, the
        // second fails with EEXIST and the third is never tried.
        FS::create_link links({{dir.filePath("first"), dir.filePath("out/first")},
                               {dir.filePath("src/a"), dir.filePath("taken")},
                               {dir.filePath("src/b"), dir.filePath("out/b")}});
        QSignalSpy failed(&links, &FS::create_link::linkFailed);
        // The warning is expected; QTest also fails the test if it doesn't appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to link files:"));
        QVERIFY(!links());
        QCOMPARE(links.lastError().value(), EEXIST);
        QCOMPARE(links.linkedCount(), 1);
        QCOMPARE(failed.size(), 1);
        // The fourth argument of the signal carries the error number.
        QCOMPARE(failed.at(0).at(3).toInt(), EEXIST);
        QVERIFY(QFileInfo(dir.filePath("out/first")).isSymLink());
        QVERIFY(!QFileInfo::exists(dir.filePath("out/b")));
    }

    void privilegedRunThroughTheHelper()
    {
        QTemporaryDir dir;
        makeTree(dir.path());
        // Characters outside ASCII and a space in the path must survive the trip to the helper and
        // back.
        QVERIFY(writeFile(dir.filePath(QString::fromUtf8("ünï 中/file"))));
        QVERIFY(writeFile(dir.filePath("taken"), "keep"));
        // The folder expands to four files and the single file adds one, hence the five links
        // counted below.
        FS::create_link links({{dir.filePath("src"), dir.filePath("dst")},
                               {dir.filePath(QString::fromUtf8("ünï 中/file")), dir.filePath(QString::fromUtf8("out/ünï"))}});
        QSignalSpy linked(&links, &FS::create_link::fileLinked);
        QSignalSpy finished(&links, &FS::create_link::finishedPrivileged);
        QVERIFY(links.runPrivilegedAndWait());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(linked.size(), 5);
        QCOMPARE(links.linkedCount(), 5);
        QCOMPARE(links.pathResults().size(), 5);
        QVERIFY(QFileInfo(dir.filePath("dst/sub/deeper/c.txt")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath(QString::fromUtf8("out/ünï"))).isSymLink());

        // The same object again: a fresh server, and an existing destination fails alone.
        FS::create_link second({{dir.filePath("src/a.txt"), dir.filePath("taken")}, {dir.filePath("src/a.txt"), dir.filePath("new")}});
        QSignalSpy failed(&second, &FS::create_link::linkFailed);
        // One failure makes the whole run report false, yet new is still linked although it comes
        // after taken.
        QVERIFY(!second.runPrivilegedAndWait());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(1).toString(), dir.filePath("taken"));
        QCOMPARE(second.pathResults().size(), 2);
        // Results keep the order of the pairs, so the failure is at index 0.
        QCOMPARE(second.pathResults().at(0).err_value, EEXIST);
        QVERIFY(QFileInfo(dir.filePath("new")).isSymLink());
        // Now both destinations exist and the run fails again. Two results, not four, show that a
        // new run replaces the earlier ones.
        QVERIFY(second.runPrivilegedAndWait() == false);
        QCOMPARE(second.pathResults().size(), 2);
    }

    void privilegedHardLinks()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/x")));
        FS::create_link links(dir.filePath("src"), dir.filePath("dst"));
        // The choice of hard links has to reach the helper too: a symbolic link would leave the
        // count at 1.
        links.setUseHardLinks(true);
        QVERIFY(links.runPrivilegedAndWait());
        QCOMPARE(FS::hardLinkCount(dir.filePath("dst/x")), 2u);
    }

    void hardLinkCountOfAMissingPath()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to count hard links for"));
        // Zero means that the count could not be read, as an existing file has at least one link.
        QCOMPARE(FS::hardLinkCount("/no/such/file"), 0u);
    }

    void debugText()
    {
        QString text;
        // The spaces appear although the stream is set to nospace, so they come from the operator
        // itself. The quotes show where a path with a space ends.
        QDebug(&text).nospace() << LinkPair{"a b", "c"};
        QCOMPARE(text, QString("LinkPair{ src: \"a b\" , dst: \"c\" }"));
    }
};

QTEST_GUILESS_MAIN(LinksTest)
#include "LinksTest.moc"
