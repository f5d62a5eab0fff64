/*
 * Checks that a folder's files can be written out as a text list of relative paths and that such a
 * list reads back correctly. init() gives each test its own temporary directory, the test builds
 * its input there through path(), and the result is compared as file bytes, entries or captured
 * log messages. The list name plus .txt is the file name. A list that was read ends in an empty
 * entry, so the expected values carry a closing "".
 */
#include "components/Override.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The list's lines in sorted order, each with its line feed; the walk's order is the file system's.
QStringList sortedLines(const QByteArray& content)
{
    QStringList lines;
    for (const QByteArray& line : content.split('\n'))
        lines.append(QString::fromUtf8(line));
    // "b\na\n" splits into "b", "a" and "". The last piece stays out of the sort and goes back to
    // the end, so a missing final line feed still shows up as a non-empty last element. Splitting
    // empty content gives one empty piece, so last() is valid there too.
    QStringList sorted = lines.mid(0, lines.size() - 1);
    sorted.sort();
    sorted.append(lines.last());
    return sorted;
}

}  // namespace

class OverrideTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& relative) const { return m_dir->filePath(relative); }

private Q_SLOTS:
    // QtTest runs this before each test function and data row. Assigning the new directory
    // destroys the old one with its contents, so no file carries over.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void writesOneLinePerFileAndReadsThemBack()
    {
        QVERIFY(TestSupport::writeFile(path("pack/overrides/config/a.cfg")));
        QVERIFY(TestSupport::writeFile(path("pack/overrides/mods/b.jar")));
        // A folder without files must add no line to the list.
        QVERIFY(QDir().mkpath(path("pack/overrides/empty-folder")));

        // instance/flame does not exist yet, so the call has to create the missing folders as
        // well.
        Override::createOverrides("overrides", path("instance/flame"), path("pack/overrides"));
        const QByteArray written = TestSupport::readFile(path("instance/flame/overrides.txt"));
        QCOMPARE(sortedLines(written), (QStringList{"config/a.cfg", "mods/b.jar", ""}));

        QStringList read = Override::readOverrides("overrides", path("instance/flame"));
        // Two lines give three entries. The empty one is last as read, but first after sort(),
        // since an empty string orders before the others.
        QCOMPARE(read.size(), 3);
        QCOMPARE(read.last(), QString());
        read.sort();
        QCOMPARE(read, (QStringList{"", "config/a.cfg", "mods/b.jar"}));
    }

    void emptyFolderGivesAnEmptyList()
    {
        QVERIFY(QDir().mkpath(path("pack/overrides")));
        Override::createOverrides("client-overrides", path("mrpack"), path("pack/overrides"));
        // A folder without files still gets a list file of zero bytes, which reads as one empty
        // entry. A missing list reads as no entries.
        QVERIFY(QFileInfo(path("mrpack/client-overrides.txt")).isFile());
        QCOMPARE(TestSupport::readFile(path("mrpack/client-overrides.txt")), QByteArray());
        QCOMPARE(Override::readOverrides("client-overrides", path("mrpack")), QStringList{QString()});
    }

    // Hidden entries, special files and what linked folders hold are not the pack's files; a link to a
    // file is listed as a file.
    void listsRegularFilesOnly()
    {
        QVERIFY(TestSupport::writeFile(path("pack/overrides/config/a.cfg")));
        QVERIFY(TestSupport::writeFile(path("pack/overrides/.hidden")));
        QVERIFY(TestSupport::writeFile(path("pack/overrides/.git/config")));
        QVERIFY(TestSupport::writeFile(path("elsewhere/secret.txt")));
        // The first argument is the target, the second the link that is created. Following
        // linked-folder would list secret.txt below it, and dangling has no target that could
        // count as a file.
        QVERIFY(QFile::link(path("elsewhere"), path("pack/overrides/linked-folder")));
        QVERIFY(QFile::link(path("elsewhere/secret.txt"), path("pack/overrides/linked.txt")));
        QVERIFY(QFile::link(path("missing"), path("pack/overrides/dangling")));

        Override::createOverrides("overrides", path("flame"), path("pack/overrides"));
        QCOMPARE(sortedLines(TestSupport::readFile(path("flame/overrides.txt"))), (QStringList{"config/a.cfg", "linked.txt", ""}));
    }

    void secondListReplacesTheFirst()
    {
        QVERIFY(TestSupport::writeFile(path("v1/overrides/old.cfg")));
        QVERIFY(TestSupport::writeFile(path("v2/overrides/new.cfg")));
        Override::createOverrides("overrides", path("flame"), path("v1/overrides"));
        Override::createOverrides("overrides", path("flame"), path("v2/overrides"));
        // Compares the exact bytes, so an appended or merged list with old.cfg in it would fail.
        QCOMPARE(TestSupport::readFile(path("flame/overrides.txt")), "new.cfg\n");
    }

    void readTrimsEveryLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("spaces") << QByteArray("  config/a.cfg \n\tmods/b.jar\n") << QStringList{"config/a.cfg", "mods/b.jar", ""};
        QTest::newRow("Windows line ends") << QByteArray("config/a.cfg\r\nmods/b.jar\r\n") << QStringList{"config/a.cfg", "mods/b.jar", ""};
        QTest::newRow("blank line") << QByteArray("a.cfg\n\nb.cfg\n") << QStringList{"a.cfg", "", "b.cfg", ""};
        // The closing empty entry appears even when the content has no line feed at its end.
        QTest::newRow("no final line feed") << QByteArray("a.cfg") << QStringList{"a.cfg", ""};
        QTest::newRow("UTF-8") << QByteArray("config/\xc3\xa9t\xc3\xa9.cfg\n")
                               << QStringList{QString::fromUtf8("config/\xc3\xa9t\xc3\xa9.cfg"), ""};
    }
    void readTrimsEveryLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);
        QVERIFY(TestSupport::writeFile(path("flame/overrides.txt"), content));
        QCOMPARE(Override::readOverrides("overrides", path("flame")), entries);
    }

    // The list names files to delete from the game folder on an update: a list brought by an imported
    // instance must not name anything outside it.
    void readRefusesEntriesOutsideTheGameFolder_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("parent") << QByteArray("../options.txt");
        // One step down and three up ends two levels above the game folder, although the path
        // starts with an ordinary folder name.
        QTest::newRow("climbing inside") << QByteArray("mods/../../../.ssh/authorized_keys");
        QTest::newRow("only parent") << QByteArray("..");
        QTest::newRow("absolute") << QByteArray("/home/user/.bashrc");
        QTest::newRow("Windows parent") << QByteArray("mods\\..\\..\\evil.dll");
        QTest::newRow("drive") << QByteArray("C:/Windows/evil.dll");
        QTest::newRow("root with backslash") << QByteArray("\\\\server\\share\\evil.dll");
    }
    void readRefusesEntriesOutsideTheGameFolder()
    {
        QFETCH(QByteArray, line);
        // The refused line stands between two good ones to show that reading goes on after it.
        // mods/..b.jar merely has two dots in a file name, so a plain search for ".." would drop
        // it wrongly.
        QVERIFY(TestSupport::writeFile(path("flame/overrides.txt"), "config/a.cfg\n" + line + "\nmods/..b.jar\n"));
        LogCapture log;
        QCOMPARE(Override::readOverrides("overrides", path("flame")), (QStringList{"config/a.cfg", "mods/..b.jar", ""}));
        QCOMPARE(log.count(QtWarningMsg, "Ignoring the override entry"), 1);
    }

    void missingListReadsAsEmptySilently()
    {
        LogCapture log;
        QCOMPARE(Override::readOverrides("overrides", path("flame")), QStringList());
        QCOMPARE(log.entries().size(), 0);
    }

    void unreadableListReadsAsEmpty()
    {
        // A folder under the list's name exists but cannot be opened as a file. That sets this
        // case apart from a missing list, which logs nothing.
        QVERIFY(QDir().mkpath(path("flame/overrides.txt")));
        LogCapture log;
        QCOMPARE(Override::readOverrides("overrides", path("flame")), QStringList());
        QCOMPARE(log.count(QtWarningMsg, "Failed to open file"), 1);
    }

    void unwritableListIsLogged()
    {
        QVERIFY(TestSupport::writeFile(path("pack/overrides/new.cfg")));
        // A file where the list's folder must go.
        QVERIFY(TestSupport::writeFile(path("blocked"), "a file"));
        LogCapture log;
        Override::createOverrides("overrides", path("blocked/flame"), path("pack/overrides"));
        QCOMPARE(log.count(QtWarningMsg, "Failed to write the override list"), 1);
        // The file in the way must survive, not be cleared to make room for the folder.
        QCOMPARE(TestSupport::readFile(path("blocked")), "a file");
    }
};

QTEST_GUILESS_MAIN(OverrideTest)
#include "OverrideTest.moc"
