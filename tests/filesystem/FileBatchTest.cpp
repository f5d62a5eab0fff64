/*
 * Tests writing many files in one batch, where each file is staged, synced and then put in place
 * of its target. Every file has its own result, at the same position as in the input, and one
 * failure must not affect the others. Two helpers bring about conditions that are hard to get
 * otherwise: a disk error at the sync and a low limit of open files. Most tests end by listing the
 * folder, where a leftover staged file would show.
 */
#include "filesystem/FileBatch.h"

#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <cerrno>

namespace {

// What a failing disk gives at the sync of the chosen files.
class FailingSync : public FS::FileBatch {
public:
    // Takes the positions, in the list of descriptors given to sync, that are to fail.
    explicit FailingSync(QList<int> failing) : m_failing(std::move(failing)) {}

protected:
    QList<std::error_code> sync(const QList<int>& descriptors) override
    {
        // The real sync runs first and supplies a result for each descriptor; the chosen ones are
        // then replaced by an I/O error. The positions have to lie inside that list.
        QList<std::error_code> results = FS::FileBatch::sync(descriptors);
        for (const int index : std::as_const(m_failing))
            results[index] = std::error_code(EIO, std::generic_category());
        return results;
    }

private:
    QList<int> m_failing;
};

// Fewer open files than a batch holds staged, while it is in place.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_previous);
        // Lowers the soft limit only, so that the destructor can put the old value back without
        // privileges.
        rlimit limited = m_previous;
        limited.rlim_cur = files;
        ::setrlimit(RLIMIT_NOFILE, &limited);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_previous); }

private:
    rlimit m_previous{};
};

// Everything in the folder, hidden files too: a staged file left behind shows up here.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class FileBatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replacesAndCreatesInPlace()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath("existing.toml");
        QVERIFY(TestSupport::writeFile(existing, "old"));
        // Access for the owner alone is narrower than usual defaults, so a replacement made with
        // default permissions would be noticed.
        QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner));
        // The folder "sub" does not exist yet; the batch has to make it.
        const QString created = dir.filePath("sub/created.toml");

        const auto results = FS::FileBatch().write({{existing, "new"}, {created, "made"}});
        QCOMPARE(results.size(), 2);
        QVERIFY(results.at(0));
        QVERIFY(results.at(1));
        QCOMPARE(TestSupport::readFile(existing), QByteArray("new"));
        QCOMPARE(TestSupport::readFile(created), QByteArray("made"));
        // A replaced file keeps who may read it.
        QCOMPARE(QFileInfo(existing).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(entries(dir.path()), (QStringList{"existing.toml", "sub"}));
        QCOMPARE(entries(dir.filePath("sub")), QStringList{"created.toml"});
    }

    // Renamed over its target, a file whose data is not known to be on the disk could leave an empty file in
    // place of a whole one after a crash.
    void aFailedSyncKeepsThatTargetAndTheOthersGoOn()
    {
        QTemporaryDir dir;
        QList<FS::FileBatch::File> files;
        for (int i = 0; i < 3; ++i) {
            const QString path = dir.filePath(QStringLiteral("file%1").arg(i));
            QVERIFY(TestSupport::writeFile(path, "old"));
            files.append({path, "new"});
        }

        // Only the file at position 1 fails: its target keeps "old", its staged file is removed,
        // and the files before and after it are replaced.
        const auto results = FailingSync({1}).write(files);
        QVERIFY(results.at(0));
        QVERIFY(results.at(2));
        QVERIFY(!results.at(1));
        QCOMPARE(results.at(1).error(), QStringLiteral("Error while committing data to %1: Input/output error").arg(files.at(1).first));
        QCOMPARE(TestSupport::readFile(files.at(0).first), QByteArray("new"));
        QCOMPARE(TestSupport::readFile(files.at(1).first), QByteArray("old"));
        QCOMPARE(TestSupport::readFile(files.at(2).first), QByteArray("new"));
        QCOMPARE(entries(dir.path()), (QStringList{"file0", "file1", "file2"}));
    }

    void aFileThatCannotBeWrittenFailsAlone_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("reason");
        // "plain" is a regular file, so no folder can be made under that name and the failure
        // comes before any data is written.
        QTest::newRow("its folder is a file") << "plain/file.toml"
                                              << "Unable to create folder plain";
        // A file cannot be renamed over a folder, so this one gets as far as the commit and fails
        // there.
        QTest::newRow("its name is a folder") << "folder"
                                              << "Error while committing data to";
    }
    void aFileThatCannotBeWrittenFailsAlone()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("plain")));
        QVERIFY(QDir(dir.path()).mkpath("folder/inside"));

        // The blocked file stands in the middle, which shows that files both before and after it
        // are still written.
        const auto results =
            FS::FileBatch().write({{dir.filePath("first"), "1"}, {dir.filePath(blocked), "2"}, {dir.filePath("last"), "3"}});
        QVERIFY(results.at(0));
        QVERIFY(!results.at(1));
        QVERIFY2(results.at(1).error().startsWith(reason), qPrintable(results.at(1).error()));
        QVERIFY(results.at(2));
        QCOMPARE(TestSupport::readFile(dir.filePath("last")), QByteArray("3"));
        QCOMPARE(entries(dir.path()), (QStringList{"first", "folder", "last", "plain"}));
    }

    // Each staged file is open until the batch's sync.
    void moreFilesThanMayBeOpenAtOnce()
    {
        QTemporaryDir dir;
        QList<FS::FileBatch::File> files;
        // Numbers are padded to three digits, so 7 becomes "007.toml".
        for (int i = 0; i < 600; ++i)
            files.append({dir.filePath(QStringLiteral("%1.toml").arg(i, 3, 10, QLatin1Char('0'))), QByteArray::number(i)});
        QList<std::expected<void, QString>> results;
        {
            // The limit also counts the descriptors the process already has open, so fewer than
            // 300 of the 600 files can be staged at a time and the batch has to work in several
            // rounds. The block ends before the results are read back, which restores the old
            // limit.
            OpenFileLimit limit(300);
            results = FS::FileBatch().write(files);
        }
        QCOMPARE(results.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            QVERIFY2(results.at(i), qPrintable(results.at(i).error()));
            QCOMPARE(TestSupport::readFile(files.at(i).first), QByteArray::number(i));
        }
        QCOMPARE(entries(dir.path()).size(), 600);
    }

    // As the single write does: the file a link leads to is replaced, and the link stays.
    void aLinkIsFollowed()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("target"), "old"));
        QVERIFY(QFile::link(dir.filePath("target"), dir.filePath("link")));
        const auto results = FS::FileBatch().write({{dir.filePath("link"), "new"}});
        QVERIFY(results.at(0));
        QVERIFY(QFileInfo(dir.filePath("link")).isSymLink());
        QCOMPARE(TestSupport::readFile(dir.filePath("target")), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(FileBatchTest)
#include "FileBatchTest.moc"
