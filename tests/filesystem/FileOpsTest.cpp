/*
 * Runs the FS functions for deleting, trashing, moving and overlaying on real folder trees, mostly
 * checking what is left afterwards and not just the returned value. Each test builds its tree in a
 * fresh temporary folder, makes the call and then lists or reads the result. Links, locked folders
 * and name clashes are set up so that a careless implementation would lose data that must survive.
 * Tests that change the working folder, the trash or permissions affect more than their own tree
 * and put these back. Expected warnings are announced before the call that causes them, since Qt
 * Test fails a test whose announced message does not arrive.
 */
#include "filesystem/FileOps.h"

#include "FileFixtures.h"
#include "ImmutableFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using TestSupport::entriesBelow;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// A folder on another file system than the test's own, so that renaming across fails.
QString otherVolumeFolder()
{
    // Two paths lie on the same file system when their device numbers match. The default temporary
    // folder stands for the test's side, since a QTemporaryDir without a template is created
    // there.
    struct stat here {};
    struct stat shm {};
    if (::stat(QFile::encodeName(QDir::tempPath()).constData(), &here) != 0 || ::stat("/dev/shm", &shm) != 0)
        return QString();
    // An empty result means that no usable second volume exists, and the callers then skip their
    // test.
    if (here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        return QString();
    return QStringLiteral("/dev/shm");
}

}  // namespace

class FileOpsTest : public QObject {
    Q_OBJECT

private slots:
    void deletingMissingPathsSucceeds()
    {
        QTemporaryDir dir;
        // Nothing to delete counts as success, so callers need not check for existence first.
        QVERIFY(FS::deletePath(dir.filePath("none")));
        QVERIFY(FS::deleteRecursively(dir.filePath("none")));
        QVERIFY(FS::deleteContents(dir.filePath("none")));
    }

    void deleteNeverFollowsLinks_data()
    {
        // A trailing "/" or "/." makes the system resolve a link to the folder behind it. Each
        // suffix is therefore a way to trick a deletion into working on the target instead of the
        // link.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("deletePath") << "deletePath"
                                    << "";
        QTest::newRow("deletePath with trailing slash") << "deletePath"
                                                        << "/";
        QTest::newRow("deletePath with dot") << "deletePath"
                                             << "/.";
        QTest::newRow("deleteRecursively with trailing slash") << "deleteRecursively"
                                                               << "/";
    }
    void deleteNeverFollowsLinks()
    {
        QFETCH(QString, how);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("precious/keep.txt")));
        QVERIFY(writeFile(dir.filePath("tree/own.txt")));
        // This link lies inside the tree and top-link is itself the path to delete, so both the
        // recursion and the handling of the starting path are tested.
        QVERIFY(QFile::link(dir.filePath("precious"), dir.filePath("tree/inner-link")));
        QVERIFY(QFile::link(dir.filePath("precious"), dir.filePath("top-link")));

        const auto remove = [&how](const QString& path) {
            return how == "deletePath" ? FS::deletePath(path) : bool(FS::deleteRecursively(path));
        };
        QVERIFY(remove(dir.filePath("tree") + suffix));
        QVERIFY(!QFileInfo::exists(dir.filePath("tree")));
        QVERIFY(remove(dir.filePath("top-link") + suffix));
        // isSymLink looks at the link itself, whereas exists would follow it and answer for the
        // target.
        QVERIFY(!QFileInfo(dir.filePath("top-link")).isSymLink());
        // Both links pointed here, so the file would be gone if either deletion had followed one.
        QCOMPARE(entriesBelow(dir.filePath("precious")), QStringList({"keep.txt"}));
    }

    void deleteContents()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("folder/a")));
        QVERIFY(writeFile(dir.filePath("folder/sub/b")));
        QVERIFY(writeFile(dir.filePath("folder/.hidden")));
        QVERIFY(FS::deleteContents(dir.filePath("folder")));
        // Only the contents go; the folder itself has to remain.
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
        QCOMPARE(entriesBelow(dir.filePath("folder")), QStringList());

        QVERIFY(writeFile(dir.filePath("file")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Attempted to delete contents of non-directory path:"));
        // Given a plain file, the function must refuse and leave it alone instead of deleting it
        // as if it were an entry.
        QVERIFY(!FS::deleteContents(dir.filePath("file")));
        QVERIFY(QFileInfo::exists(dir.filePath("file")));
    }

    // A link to a folder is treated like a non-folder: the call fails with the same warning and
    // the target keeps its file.
    void deleteContentsOfALinkLeavesItsTarget()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("precious/keep.txt")));
        QVERIFY(QFile::link(dir.filePath("precious"), dir.filePath("link")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Attempted to delete contents of non-directory path:"));
        QVERIFY(!FS::deleteContents(dir.filePath("link")));
        QCOMPARE(entriesBelow(dir.filePath("precious")), QStringList({"keep.txt"}));
    }

    void deleteContentsGoesOnAfterAFailure()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("folder/a")));
        QVERIFY(writeFile(dir.filePath("folder/locked/stuck")));
        QVERIFY(writeFile(dir.filePath("folder/z")));
        const auto locked = dir.filePath("folder/locked");
        const bool root = ::geteuid() == 0;
        // Removing an entry needs write permission on its folder, so taking that away locks
        // "stuck" in place. Root is not bound by permission bits and needs the immutable flag
        // instead, which not every file system supports.
        if (root ? !TestSupport::ImmutableFile::setFlag(locked, true) : !QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner))
            QSKIP("Cannot make a folder whose entries cannot be removed here");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not delete directory entry"));
        const bool removed = FS::deleteContents(dir.filePath("folder"));
        // Unlocked before the checks, because a failing QVERIFY returns at once and the temporary
        // folder could then not be cleaned up.
        root ? TestSupport::ImmutableFile::setFlag(locked, false) : QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!removed);
        // Both a and z are gone though locked could not be removed. In name order they lie on
        // either side of it, so stopping at the failure would leave one behind.
        QCOMPARE(entriesBelow(dir.filePath("folder")), QStringList({"locked", "locked/stuck"}));
    }

    void removeFiles()
    {
        QTemporaryDir dir;
        QVERIFY(FS::removeFiles({}));
        QVERIFY(writeFile(dir.filePath("a")));
        QVERIFY(writeFile(dir.filePath("c")));
        // The missing b makes the whole call report failure, yet c, which comes after it, must
        // still be removed. Unlike deletePath, this function does not accept a missing file as
        // success.
        QVERIFY(!FS::removeFiles({dir.filePath("a"), dir.filePath("b"), dir.filePath("c")}));
        QCOMPARE(entriesBelow(dir.path()), QStringList());
    }

    void trash()
    {
        // The test's own XDG_DATA_HOME holds the trash.
        const auto dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        // Without this variable the trash would be the one in the user's home folder, so the test
        // stops before touching it.
        QVERIFY(!dataHome.isEmpty());
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("old-instance/instance.cfg"), "cfg"));
        QString inTrash;
        QVERIFY(FS::trash(dir.filePath("old-instance"), &inTrash));
        QVERIFY(!QFileInfo::exists(dir.filePath("old-instance")));
        // Only the folder is checked, because the trash may rename an item whose name is already
        // taken.
        QVERIFY2(inTrash.startsWith(QDir(dataHome).absoluteFilePath("Trash/files/")), qPrintable(inTrash));
        QCOMPARE(readFile(inTrash + "/instance.cfg"), QByteArray("cfg"));
        QVERIFY(!FS::trash(dir.filePath("missing")));
    }

    // Qt moves the item below the working folder when it finds no trash folder: that is a failure, and
    // the item stays where it was.
    void trashWithoutATrashFolderFails()
    {
        const QString trashFolder = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("Trash");
        // An earlier test may have left a real trash folder. It is replaced by a plain file, so
        // that no folder can be created at that path.
        QVERIFY(FS::deletePath(trashFolder));
        QVERIFY(writeFile(trashFolder, "not a folder"));
        // Runs even when a check below returns early, so later trash operations find the path free
        // again.
        const auto restoreTrash = qScopeGuard([&trashFolder] { FS::deletePath(trashFolder); });
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("old-instance/instance.cfg"), "cfg"));
        const QString before = QDir::currentPath();
        // A stray item would land below the working folder. Pointing that at the temporary folder
        // keeps it contained and lets the listing at the end reveal it.
        QVERIFY(QDir::setCurrent(dir.path()));
        const bool trashed = FS::trash(dir.filePath("old-instance"));
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(!trashed);
        QCOMPARE(readFile(dir.filePath("old-instance/instance.cfg")), QByteArray("cfg"));
        QCOMPARE(entriesBelow(dir.path()), (QStringList{"old-instance", "old-instance/instance.cfg"}));
    }

    void moveRenames()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src/a.txt"), "a"));
        // Neither "new" nor "place" exists yet, so the move has to create the missing parents.
        QVERIFY(FS::move(dir.filePath("src"), dir.filePath("new/place/dst")));
        QCOMPARE(readFile(dir.filePath("new/place/dst/a.txt")), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(dir.filePath("src")));
    }

    void moveAcrossVolumesKeepsTheWholeTree()
    {
        const auto other = otherVolumeFolder();
        if (other.isEmpty())
            QSKIP("No second file system to move across");
        // Source and destination lie on different volumes, where a plain rename fails and the tree
        // has to be copied and then deleted. The X characters are replaced to make the name
        // unique.
        QTemporaryDir source(other + "/quor-move-XXXXXX");
        QTemporaryDir dir;
        QVERIFY(writeFile(source.filePath("tree/a.txt"), "a"));
        QVERIFY(writeFile(source.filePath("tree/sub/b.txt"), "b"));
        QVERIFY(QDir(source.path()).mkpath("tree/empty"));
        // The link text is relative, so after the move it must lead to the "sub" beside it. A link
        // rewritten to the old absolute place would dangle, as the source is gone, and reading
        // b.txt through it would fail.
        QVERIFY(QFile::link("sub", source.filePath("tree/sub-link")));
        QVERIFY(FS::move(source.filePath("tree"), dir.filePath("moved")));
        QVERIFY(!QFileInfo::exists(source.filePath("tree")));
        QCOMPARE(entriesBelow(dir.filePath("moved")), QStringList({"a.txt", "empty", "sub", "sub-link", "sub/b.txt"}));
        QVERIFY(QFileInfo(dir.filePath("moved/sub-link")).isSymLink());
        QCOMPARE(readFile(dir.filePath("moved/sub-link/b.txt")), QByteArray("b"));
    }

    // When the moved item is itself a link, the link must be recreated with the same target.
    // Following it would copy the folder's contents and perhaps delete them at the original place.
    void linkMovesAcrossVolumesAsALink()
    {
        const auto other = otherVolumeFolder();
        if (other.isEmpty())
            QSKIP("No second file system to move across");
        QTemporaryDir source(other + "/quor-move-XXXXXX");
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("target/inside.txt")));
        QVERIFY(QFile::link(dir.filePath("target"), source.filePath("link")));
        QVERIFY(FS::move(source.filePath("link"), dir.filePath("moved-link")));
        QVERIFY(!QFileInfo(source.filePath("link")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("moved-link")).isSymLink());
        QCOMPARE(QFileInfo(dir.filePath("moved-link")).symLinkTarget(), QFileInfo(dir.filePath("target")).absoluteFilePath());
        QCOMPARE(entriesBelow(dir.filePath("target")), QStringList({"inside.txt"}));
    }

    void failedMoveTakesBackItsCopy()
    {
        const auto other = otherVolumeFolder();
        if (other.isEmpty())
            QSKIP("No second file system to move across");
        QTemporaryDir source(other + "/quor-move-XXXXXX");
        QTemporaryDir dir;
        QVERIFY(writeFile(source.filePath("tree/a.txt"), "a"));
        QVERIFY(writeFile(source.filePath("tree/new/b.txt"), "b"));
        QVERIFY(writeFile(source.filePath("tree/z.txt"), "z"));
        // The name clash on z.txt makes the copy fail, possibly after a.txt and new/b.txt have
        // arrived. Those must be taken back, while the two files that were in dst before must
        // stay.
        QVERIFY(writeFile(dir.filePath("dst/z.txt"), "theirs"));
        QVERIFY(writeFile(dir.filePath("dst/mine.txt"), "mine"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: .*dst/z.txt"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not copy"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to move file:"));
        QVERIFY(!FS::move(source.filePath("tree"), dir.filePath("dst")));
        QCOMPARE(entriesBelow(dir.filePath("dst")), QStringList({"mine.txt", "z.txt"}));
        QCOMPARE(readFile(dir.filePath("dst/z.txt")), QByteArray("theirs"));
        // The source is still complete, so nothing may be deleted there until the whole copy has
        // succeeded.
        QCOMPARE(entriesBelow(source.filePath("tree")), QStringList({"a.txt", "new", "new/b.txt", "z.txt"}));
    }

    void overrideFolder()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("instance/config/a.cfg"), "old"));
        QVERIFY(writeFile(dir.filePath("instance/keep.txt"), "keep"));
        QVERIFY(writeFile(dir.filePath("overrides/config/a.cfg"), "new"));
        QVERIFY(writeFile(dir.filePath("overrides/mods/m.jar"), "jar"));
        QVERIFY(QDir(dir.path()).mkpath("overrides/empty"));
        // Files present on both sides take the version from overrides, so a.cfg turns from "old"
        // to "new", while keep.txt, which has no counterpart, stays. Empty folders are carried
        // over too.
        QVERIFY(FS::overrideFolder(dir.filePath("instance"), dir.filePath("overrides")));
        QCOMPARE(readFile(dir.filePath("instance/config/a.cfg")), QByteArray("new"));
        QCOMPARE(readFile(dir.filePath("instance/keep.txt")), QByteArray("keep"));
        QCOMPARE(readFile(dir.filePath("instance/mods/m.jar")), QByteArray("jar"));
        QVERIFY(QFileInfo(dir.filePath("instance/empty")).isDir());
        // The target does not exist this time and has to be created. That m.jar arrives again also
        // shows that the first call copied the overrides and did not move them.
        QVERIFY(FS::overrideFolder(dir.filePath("fresh"), dir.filePath("overrides")));
        QCOMPARE(readFile(dir.filePath("fresh/mods/m.jar")), QByteArray("jar"));
    }
};

// Supplies a main with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(FileOpsTest)
#include "FileOpsTest.moc"
