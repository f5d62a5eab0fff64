/*
 * Runs the TVSZip functions that list, pack, merge and discard files against real folders and
 * archives on disk. Tests build a tree or a source zip, make the call, and compare the collected
 * paths, or the entries read back from the written zip, with a literal list. Archives go into one
 * temporary folder that lives as long as the test object, so their file names differ from test to
 * test. A zip is read back only after its writer has been closed.
 */
#include "archive/ZipContents.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace ArchiveFixtures;
using TestSupport::writeFile;
using TVSZip::ArchiveReader;
using TVSZip::ArchiveWriter;

namespace {

// Keeps the order of the list, which collectWalksSubFoldersFirst relies on to check the order of
// the walk.
QStringList relativeNames(const QString& root, const QList<QFileInfo>& files)
{
    QStringList names;
    for (const QFileInfo& file : files)
        names << QDir(root).relativeFilePath(file.absoluteFilePath());
    return names;
}

// Works on a copy, so callers can compare contents without depending on the order in which the
// walk met the files.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

}  // namespace

class ZipContentsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // collectFilters announces debug messages with ignoreMessage, and an announced message that
    // never arrives fails the test, so debug output has to be on before it runs.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("launcher.archive.debug=true")); }

    void collectWalksSubFoldersFirst()
    {
        QTemporaryDir root;
        for (const char* name : {"a.txt", ".hidden.txt", "sub/b.txt", "sub/.hidden", "sub/deeper/d.txt", ".hiddenDir/c.txt"})
            QVERIFY(writeFile(root.filePath(name)));
        QList<QFileInfo> files;
        QVERIFY(TVSZip::collectFileListRecursively(root.path(), QString(), &files));
        const QStringList names = relativeNames(root.path(), files);
        // The hidden files .hidden.txt and sub/.hidden are left out, while c.txt is listed
        // although its folder is hidden: of six files four remain.
        QCOMPARE(sorted(names), (QStringList{".hiddenDir/c.txt", "a.txt", "sub/b.txt", "sub/deeper/d.txt"}));
        // A folder's own files come after everything found below it.
        QCOMPARE(names.last(), QStringLiteral("a.txt"));
        QVERIFY(names.indexOf("sub/deeper/d.txt") < names.indexOf("sub/b.txt"));

        // A sub-folder alone, appended to what the list holds.
        QVERIFY(TVSZip::collectFileListRecursively(root.path(), root.filePath("sub"), &files));
        // Four entries from the first call plus sub/b.txt and sub/deeper/d.txt a second time:
        // duplicates are kept.
        QCOMPARE(files.size(), 6);
    }

    void collectFilters()
    {
        QTemporaryDir root;
        for (const char* name : {"a.txt", "sub/b.txt", "sub/c.log"})
            QVERIFY(writeFile(root.filePath(name)));
        QList<QFileInfo> files;
        // A filter result of true leaves the file out, so c.log is dropped here.
        QVERIFY(TVSZip::collectFileListRecursively(root.path(), QString(), &files,
                                                   [](const QFileInfo& file) { return file.suffix() == "log"; }));
        QCOMPARE(sorted(relativeNames(root.path(), files)), (QStringList{"a.txt", "sub/b.txt"}));

        // The walk appends, so entries left from the first call would make the isEmpty check below
        // fail.
        files.clear();
        // One message is expected for each skipped file, with its path relative to the root rather
        // than its bare name.
        for (const char* name : {"a.txt", "sub/b.txt", "sub/c.log"})
            QTest::ignoreMessage(QtDebugMsg, QStringLiteral("Skipping file \"%1\"").arg(name).toUtf8());
        QVERIFY(TVSZip::collectFileListRecursively(root.path(), QString(), &files, [](const QFileInfo&) { return true; }));
        QVERIFY(files.isEmpty());
    }

    void collectMissingFolders()
    {
        QTemporaryDir root;
        QList<QFileInfo> files;
        QVERIFY(!TVSZip::collectFileListRecursively(root.filePath("missing"), QString(), &files));
        QVERIFY(!TVSZip::collectFileListRecursively(root.path(), root.filePath("missing"), &files));
    }

    // Links to folders are walked, but one leading back up would repeat the walk without end.
    void collectStopsAtLinkCycles()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("a.txt")));
        QVERIFY(writeFile(root.filePath("sub/b.txt")));
        QVERIFY(QFile::link(root.path(), root.filePath("sub/up")));
        QCOMPARE(::symlink(".", QFile::encodeName(root.filePath("sub/self")).constData()), 0);
        // This link leads to a sibling, not back up, so it is walked: b.txt appears under both sub
        // and other, while the up and self links reached through it are still not followed.
        QVERIFY(QFile::link(root.filePath("sub"), root.filePath("other")));
        QList<QFileInfo> files;
        QVERIFY(TVSZip::collectFileListRecursively(root.path(), QString(), &files));
        QCOMPARE(sorted(relativeNames(root.path(), files)), (QStringList{"a.txt", "other/b.txt", "sub/b.txt"}));
    }

    void compressDirFilesNamesRelativeToTheFolder()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("pack/a.txt"), "a"));
        QVERIFY(writeFile(root.filePath("pack/d/b.txt"), "b"));
        const QString path = m_dir.filePath("compressed.zip");
        {
            ArchiveWriter writer(path);
            QVERIFY(writer.open());
            const QList<QFileInfo> files{QFileInfo(root.filePath("pack/a.txt")), QFileInfo(root.filePath("pack/d/b.txt"))};
            // Names are taken relative to the folder passed here, so the entry is pack/a.txt and
            // not a.txt.
            QVERIFY(TVSZip::compressDirFiles(writer, root.path(), files));
            // A refused call must add nothing: the comparison after closing expects just the two
            // entries of the first call.
            QCOMPARE(TVSZip::compressDirFiles(writer, root.filePath("missing"), files).error(), QStringLiteral("Directory does not exist"));
            QVERIFY(writer.close());
        }
        QCOMPARE(readEntries(path), (QStringList{"pack/a.txt=a", "pack/d/b.txt=b"}));
    }

    void mergeSkipsContainedAndFilteredNames()
    {
        const QString source = m_dir.filePath("source.zip");
        write(source, {makeFile("a.txt", "a"), makeFile("b.txt", "from source"), makeFolder("META-INF/"), makeFile("META-INF/x.sf", "x")});
        const QString path = m_dir.filePath("merged.zip");
        // Seeded by hand, and has to match the entry that is added to the writer directly below.
        QSet<QString> contained{"b.txt"};
        {
            ArchiveWriter writer(path);
            QVERIFY(writer.open());
            QVERIFY(writer.addFile(QStringLiteral("b.txt"), QByteArray("already there")));
            // Unlike the filter for collecting, true keeps the entry here.
            QVERIFY(TVSZip::mergeZipFiles(writer, QFileInfo(source), contained,
                                          [](const QString& name) { return !name.contains("META-INF"); }));
            QVERIFY(writer.close());
        }
        QCOMPARE(readEntries(path), (QStringList{"b.txt=already there", "a.txt=a"}));
        // Merged names join the set and filtered ones do not, so a further merge with the same set
        // would skip a.txt as well.
        QCOMPARE(contained, (QSet<QString>{"a.txt", "b.txt"}));
    }

    void mergeFailsOnADamagedArchive_data() { addDamagedRows(m_dir.path()); }
    void mergeFailsOnADamagedArchive()
    {
        QFETCH(QString, path);
        ArchiveWriter writer(m_dir.filePath("into.zip"));
        QVERIFY(writer.open());
        QSet<QString> contained;
        QVERIFY(!TVSZip::mergeZipFiles(writer, QFileInfo(path), contained));
    }

    void discardArchiveNeverRemovesAFolder()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("out.zip")));
        QVERIFY(writeFile(root.filePath("folder.zip/inside.txt")));
        TVSZip::discardArchive(root.filePath("out.zip"));
        TVSZip::discardArchive(root.filePath("folder.zip"));
        // Only out.zip is gone; the folder keeps its content although its name ends in .zip.
        QCOMPARE(TestSupport::entriesBelow(root.path()), (QStringList{"folder.zip", "folder.zip/inside.txt"}));
    }
};

QTEST_GUILESS_MAIN(ZipContentsTest)
#include "ZipContentsTest.moc"
