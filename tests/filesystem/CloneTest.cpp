/*
 * Tests cloning by shared blocks, for single files and for whole folder trees, and how it is
 * refused where the file system cannot do it. The successful clones run on one XFS volume that the
 * class sets up once and every such test shares. These tests start with REQUIRE_XFS, which skips
 * them when the volume has no path, and then take folders of their own from xfsFolder. The refusal
 * tests work in plain temporary folders instead, and two of them skip when that folder turns out
 * to be able to clone.
 */
#include "filesystem/Clone.h"

#include "filesystem/FilesystemInfo.h"

#include "FileFixtures.h"
#include "XfsVolume.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using TestSupport::entriesBelow;
using TestSupport::writeFile;

namespace {

// Returns at most size bytes, so asking for 100 bytes of a 6-byte file yields the whole content. A
// failed open or seek gives an empty array, which then fails the comparison with any non-empty
// expected text.
QByteArray readAt(const QString& path, qint64 offset, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return QByteArray();
    return file.read(size);
}

// True when every extent of the file's data is shared with another file.
bool allExtentsShared(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    constexpr int extentSlots = 64;
    // The ioctl takes one block of memory: the fiemap header with the extent slots directly behind
    // it. The trailing parentheses zero the block, so fm_start is 0 and the mapping begins at the
    // start of the file.
    std::unique_ptr<char[]> buffer(new char[sizeof(fiemap) + extentSlots * sizeof(fiemap_extent)]());
    auto* map = reinterpret_cast<fiemap*>(buffer.get());
    map->fm_length = FIEMAP_MAX_OFFSET;
    // Has the kernel write the file's pending data first, so that freshly written data has real
    // extents to report.
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = extentSlots;
    const bool read = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    ::close(fd);
    // A file without extents counts as not shared; otherwise the loop below would run zero times
    // and the function would return true for it.
    if (!read || map->fm_mapped_extents == 0)
        return false;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
        if (!(map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED))
            return false;
    }
    return true;
}

}  // namespace

class CloneTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Built on the path of m_work and declared after it, so that it is also destroyed before that
    // folder is.
    std::unique_ptr<TestSupport::XfsVolume> m_volume;

    // Creates and returns a folder named after the running test, its data row and the given name,
    // which keeps the tests apart on the shared volume. In filter's first row "src" becomes
    // "filter-only saves-src". Calling it twice with one name in one test gives the same folder,
    // which dryRunCountsOnly relies on.
    QString xfsFolder(const QString& name)
    {
        const auto path =
            m_volume->path() + "/" + QString::fromLatin1(QTest::currentTestFunction()) + "-" + QTest::currentDataTag() + "-" + name;
        QDir().mkpath(path);
        return path;
    }

// QSKIP returns from the function it is expanded in, so this has to be a macro used directly in
// the test's body; in a helper function it would leave only the helper, and the test would go on
// with an empty volume path.
#define REQUIRE_XFS()                                  \
    do {                                               \
        if (m_volume->path().isEmpty())                \
            QSKIP(qPrintable(m_volume->skipReason())); \
    } while (false)

private slots:
    void initTestCase()
    {
        m_volume = std::make_unique<TestSupport::XfsVolume>(m_work.path());
    }

    void cleanupTestCase()
    {
        // Released here, while the folder it was built on still exists.
        m_volume.reset();
    }

    void incapableVolumeFailsAtOnce()
    {
        QTemporaryDir dir;
        if (FS::canClone(dir.path(), dir.path()))
            QSKIP("The temporary folder is on a file system that can clone");
        QVERIFY(writeFile(dir.filePath("src/a")));
        FS::clone cloner(dir.filePath("src"), dir.filePath("dst"));
        QSignalSpy failed(&cloner, &FS::clone::cloneFailed);
        // ignoreMessage is a check as well: Qt Test fails the function if the announced warning
        // never arrives. It has to be registered before the call that logs.
        QTest::ignoreMessage(QtWarningMsg, "Can not clone: not same device or not clone/reflink filesystem");
        QVERIFY(!cloner());
        // The refusal is reported once for the whole run, with the two folders as arguments and
        // not the file "a" inside.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QDir(dir.filePath("src")).absolutePath());
        QCOMPARE(failed.at(0).at(1).toString(), QDir(dir.filePath("dst")).absolutePath());
        QVERIFY(!QFileInfo::exists(dir.filePath("dst")));
    }

    void cloneFileReportsNotCapable()
    {
        QTemporaryDir dir;
        if (FS::canCloneOnFS(dir.path()))
            QSKIP("The temporary folder is on a file system that can clone");
        QVERIFY(writeFile(dir.filePath("a"), "content"));
        std::error_code error;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^clone/reflink not supported"));
        QVERIFY(!FS::clone_file(dir.filePath("a"), dir.filePath("b"), error));
        QCOMPARE(error, std::make_error_code(std::errc::operation_not_supported));
        QVERIFY(!QFileInfo::exists(dir.filePath("b")));
        // Hidden entries are listed too, so a temporary file left behind by the refused clone
        // would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"a"}));
    }

    void cloneFileNeedsOneVolume()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("a")));
        std::error_code error;
        // On Linux this test's error code and the one in cloneFileReportsNotCapable have the same
        // number, so it is the warning's text that tells the two refusals apart.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("must be to the same device and filesystem"));
        // /proc is a file system of its own, so source and target are on different ones wherever
        // the temporary folder lies.
        QVERIFY(!FS::clone_file(dir.filePath("a"), "/proc/clone-target", error));
        QCOMPARE(error, std::make_error_code(std::errc::not_supported));
    }

    void dryRunCountsOnly()
    {
        REQUIRE_XFS();
        const auto src = xfsFolder("src");
        for (const auto name : {"a", ".hidden", "sub/b", "sub/c", "d"})
            QVERIFY(writeFile(src + "/" + name));
        FS::clone cloner(src, xfsFolder("dst"));
        QSignalSpy cloned(&cloner, &FS::clone::fileCloned);
        // The second argument asks for a dry run: the five files are counted and signalled,
        // including the hidden one and those in "sub", but the destination stays empty.
        QVERIFY(cloner(QString(), true));
        QCOMPARE(cloner.clonedCount(), 5);
        QCOMPARE(cloned.size(), 5);
        QCOMPARE(entriesBelow(xfsFolder("dst")), QStringList());
    }

    void clonesShareTheirBlocks()
    {
        REQUIRE_XFS();
        const auto src = xfsFolder("src");
        const QByteArray big(8 * 1024 * 1024, 'q');
        QVERIFY(writeFile(src + "/big.bin", big));
        QVERIFY(writeFile(src + "/sub/.hidden", "hidden"));
        QVERIFY(writeFile(src + "/empty.txt", ""));
        // Set after writing, since it takes the write permission away. The unusual mode, read and
        // execute for the owner, makes a clone that merely got default permissions fail the
        // comparison below.
        QFile::setPermissions(src + "/big.bin", QFile::ReadOwner | QFile::ExeOwner);
        const auto dst = xfsFolder("dst");
        FS::clone cloner(src, dst);
        QVERIFY(cloner());
        // Counts the three files, the empty one included, but not the folder "sub", which appears
        // only in the listing.
        QCOMPARE(cloner.clonedCount(), 3);
        QCOMPARE(entriesBelow(dst), QStringList({"big.bin", "empty.txt", "sub", "sub/.hidden"}));
        QCOMPARE(readAt(dst + "/big.bin", 0, big.size()), big);
        QCOMPARE(readAt(dst + "/sub/.hidden", 0, 100), QByteArray("hidden"));
        // Equal content alone would also pass for an ordinary copy; shared extents prove that the
        // blocks were cloned.
        QVERIFY(allExtentsShared(dst + "/big.bin"));
        // An empty file has no extents, so allExtentsShared would return false for it; its size is
        // checked instead.
        QCOMPARE(QFileInfo(dst + "/empty.txt").size(), 0);
        QCOMPARE(QFile::permissions(dst + "/big.bin"), QFile::permissions(src + "/big.bin"));
        QCOMPARE(QFileInfo(dst + "/big.bin").lastModified(), QFileInfo(src + "/big.bin").lastModified());
    }

    // A link is cloned as a link, also one to a file on another volume, which could not be cloned.
    void linksStayLinks()
    {
        REQUIRE_XFS();
        const auto src = xfsFolder("src");
        QVERIFY(writeFile(src + "/mods/a.jar", "jar"));
        QVERIFY(writeFile(m_work.filePath("outside.jar"), "outside"));
        QVERIFY(QFile::link("a.jar", src + "/mods/linked.jar"));
        QVERIFY(QFile::link(m_work.filePath("outside.jar"), src + "/mods/outside.jar"));
        const auto dst = xfsFolder("dst");
        FS::clone cloner(src, dst);
        QSignalSpy cloned(&cloner, &FS::clone::fileCloned);
        QVERIFY(cloner());
        // One signal for a.jar and one for each of the two links.
        QCOMPARE(cloned.size(), 3);
        // The link stores just "a.jar", which resolves against the folder the link is in. In the
        // destination it therefore leads to the cloned a.jar, while the absolute link still leads
        // to the same outside file.
        QCOMPARE(QFile::symLinkTarget(dst + "/mods/linked.jar"), dst + "/mods/a.jar");
        QCOMPARE(QFile::symLinkTarget(dst + "/mods/outside.jar"), m_work.filePath("outside.jar"));
        QCOMPARE(readAt(dst + "/mods/linked.jar", 0, 100), QByteArray("jar"));
    }

    void filter_data()
    {
        QTest::addColumn<bool>("keepOnlyMatches");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("only saves") << true << QStringList({"saves", "saves/w", "saves/w/level.dat"});
        QTest::newRow("all but saves") << false << QStringList({"options.txt"});
    }
    void filter()
    {
        REQUIRE_XFS();
        QFETCH(bool, keepOnlyMatches);
        QFETCH(QStringList, expected);
        const auto src = xfsFolder("src");
        QVERIFY(writeFile(src + "/saves/w/level.dat"));
        QVERIFY(writeFile(src + "/options.txt"));
        const auto dst = xfsFolder("dst");
        FS::clone cloner(src, dst);
        // The filter sees paths relative to the source. "saves/w/level.dat" matches the prefix and
        // "options.txt" does not; keepOnlyMatches decides which side is cloned. In the second row
        // the folder "saves" is missing as well, because no file below it is cloned.
        cloner.setPathFilter(Filters::startsWith("saves"));
        cloner.setKeepOnlyMatches(keepOnlyMatches);
        QVERIFY(cloner());
        QCOMPARE(entriesBelow(dst), expected);
    }

    void offsetNamingAFile()
    {
        REQUIRE_XFS();
        const auto src = xfsFolder("src");
        QVERIFY(writeFile(src + "/mods/a.jar", "jar"));
        QVERIFY(writeFile(src + "/mods/b.jar", "other"));
        const auto dst = xfsFolder("dst");
        FS::clone cloner(src, dst);
        QSignalSpy cloned(&cloner, &FS::clone::fileCloned);
        // The offset may name a file instead of a folder. Its path below the source is kept, so
        // the clone lands in "mods", and its neighbour b.jar is left out.
        QVERIFY(cloner("mods/a.jar"));
        QCOMPARE(cloned.size(), 1);
        QCOMPARE(entriesBelow(dst), QStringList({"mods", "mods/a.jar"}));
    }

    void emptySource()
    {
        REQUIRE_XFS();
        FS::clone cloner(xfsFolder("src"), xfsFolder("dst"));
        QSignalSpy cloned(&cloner, &FS::clone::fileCloned);
        // Having nothing to clone counts as success.
        QVERIFY(cloner());
        QCOMPARE(cloner.clonedCount(), 0);
        QCOMPARE(cloned.size(), 0);
    }

    void existingDestinationFailsAlone()
    {
        REQUIRE_XFS();
        const auto src = xfsFolder("src");
        for (const auto name : {"a", "b", "c"})
            QVERIFY(writeFile(src + "/" + name, name));
        const auto dst = xfsFolder("dst");
        QVERIFY(writeFile(dst + "/b", "theirs"));
        FS::clone cloner(src, dst);
        QSignalSpy failed(&cloner, &FS::clone::cloneFailed);
        // The pattern names dst/b, so a warning about another file would not satisfy it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^clone/reflink not supported.*dst/b"));
        QVERIFY(!cloner());
        // One failure makes the run return false but does not end it: "a" and "c" are still
        // cloned, and the file that was in the way keeps its content.
        QCOMPARE(cloner.clonedCount(), 2);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(cloner.failedClones().size(), 1);
        QCOMPARE(cloner.failedClones().at(0).second, dst + "/b");
        QCOMPARE(readAt(dst + "/b", 0, 100), QByteArray("theirs"));
        QCOMPARE(readAt(dst + "/c", 0, 100), QByteArray("c"));
    }

    void largeFilesCloneInRanges()
    {
        REQUIRE_XFS();
        const auto src = xfsFolder("src");
        // 5 GiB, mostly a hole: data at the start, across the first range's end, and at the end.
        const qint64 size = qint64(5) << 30;
        // 4 GiB less 4096 bytes, that is 4294963200. Writing the six bytes of "across" from three
        // bytes before it puts "acr" on one side and "oss" on the other, so a gap or shift between
        // two ranges would damage the word.
        const qint64 boundary = (qint64(1) << 32) - 4096;
        {
            QFile file(src + "/huge.bin");
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Growing the empty file leaves a hole, so the 5 GiB need hardly any space, and the
            // write position stays at 0 for "start". The enclosing block closes the file, which
            // flushes it before the clone.
            QVERIFY(file.resize(size));
            file.write("start");
            QVERIFY(file.seek(boundary - 3));
            file.write("across");
            QVERIFY(file.seek(size - 3));
            file.write("end");
        }
        const auto dst = xfsFolder("dst");
        FS::clone cloner(src, dst);
        QVERIFY(cloner());
        QCOMPARE(QFileInfo(dst + "/huge.bin").size(), size);
        QCOMPARE(readAt(dst + "/huge.bin", 0, 5), QByteArray("start"));
        QCOMPARE(readAt(dst + "/huge.bin", boundary - 3, 6), QByteArray("across"));
        QCOMPARE(readAt(dst + "/huge.bin", size - 3, 3), QByteArray("end"));
    }
};

QTEST_GUILESS_MAIN(CloneTest)
#include "CloneTest.moc"
