/*
 * Checks that shortcuts written as desktop entry files keep a program path and its arguments
 * intact, first by testing the quoting alone and then by writing real entries. The tests that
 * write an entry follow one path: put a program file in a temporary folder, call createShortcut,
 * then parse the result with readEntry, unescapeValue and splitExec and compare it with what went
 * in. Other cases cover isShortcutTo, which has to accept an intact entry and reject near misses,
 * and the failures that return an empty path. No state is shared between the tests.
 */
#include "filesystem/Shortcuts.h"

#include "DesktopEntryReading.h"
#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::writeFile;

using namespace DesktopEntryReading;

class ShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    void quoting_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "--launch"
                               << "--launch";
        QTest::newRow("space") << "My Pack"
                               << "\"My Pack\"";
        QTest::newRow("tab") << "a\tb"
                             << "\"a\tb\"";
        QTest::newRow("double quote") << "say \"hi\""
                                      << "\"say \\\"hi\\\"\"";
        // Without the pair of quotes an empty argument would vanish from the command line and
        // shift the ones after it.
        QTest::newRow("empty") << ""
                               << "\"\"";
        // A dollar sign keeps its special meaning inside double quotes, so it needs a backslash as
        // well as the quotes.
        QTest::newRow("dollar") << "$HOME"
                                << "\"\\$HOME\"";
        QTest::newRow("backslash") << "C:\\x"
                                   << "\"C:\\\\x\"";
        // Exec uses the percent sign for field codes, so a literal one is doubled. That needs no
        // quotes: 100% becomes 100%%.
        QTest::newRow("percent") << "100%"
                                 << "100%%";
        QTest::newRow("single quote") << "it's"
                                      << "\"it's\"";
    }
    void quoting()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(FS::quoteShortcutArgs({argument}), quoted);
    }

    void severalArguments() { QCOMPARE(FS::quoteShortcutArgs({"word", "a b", "x\"y", ""}), QString("word \"a b\" \"x\\\"y\" \"\"")); }

    // An empty destination selects the desktop folder and takes the file name from the shortcut's
    // name. The colon becomes a dash in the file name only; the Name key keeps it.
    void shortcutOnTheDesktop()
    {
        QTemporaryDir dir;
        const auto program = dir.filePath("bin/quorlauncher");
        QVERIFY(writeFile(program));
        const auto path = FS::createShortcut(QString(), program, {"--launch", "My Instance"}, "My:Instance", dir.filePath("icon.png"));
        QCOMPARE(path, FS::getDesktopDir() + "/My-Instance.desktop");
        QVERIFY(QFileInfo(path).isExecutable());
        const auto entry = readEntry(path);
        QCOMPARE(entry.value("Type"), QString("Application"));
        QCOMPARE(entry.value("Name"), QString("My:Instance"));
        QCOMPARE(entry.value("Icon"), dir.filePath("icon.png"));
        QCOMPARE(entry.value("Path"), QFileInfo(program).absolutePath());
        QCOMPARE(splitExec(unescapeValue(entry.value("Exec"))),
                 QStringList({QFileInfo(program).absoluteFilePath(), "--launch", "My Instance"}));
        // The entry lies in the desktop folder, which the temporary folder's cleanup does not
        // reach.
        QVERIFY(QFile::remove(path));
    }

    void argumentsSurviveTheEntry()
    {
        QTemporaryDir dir;
        const auto program = dir.filePath("odd folder/$x/quor\"launcher");
        QVERIFY(writeFile(program));
        // Each argument strains a different rule: backslash and quotes, emptiness, backticks,
        // percent, line break, tab and semicolon.
        const QStringList arguments = {"--launch", "we\\ird \"one\"", "", "`cmd`", "50% off", "line\nbreak", "tab\there", "semi;colon"};
        const auto path = FS::createShortcut(dir.filePath("apps/entry"), program, arguments, "Odd", QString());
        QCOMPARE(path, dir.filePath("apps/entry.desktop"));
        const auto entry = readEntry(path);
        QVERIFY(!entry.contains("Icon"));
        const QStringList expected = QStringList({QFileInfo(program).absoluteFilePath()}) + arguments;
        // Unescaping comes before splitting because the value escapes wrap the finished Exec
        // quoting; the other order would split on text that is still escaped.
        QCOMPARE(splitExec(unescapeValue(entry.value("Exec"))), expected);
    }

    // Only a file that createShortcut could have written, starting that program with those arguments.
    void recognisesItsOwnShortcuts_data()
    {
        QTest::addColumn<QString>("arrangement");
        QTest::addColumn<QStringList>("firstArgs");
        QTest::addColumn<bool>("recognised");
        const QStringList odd{"--launch", "we\\ird \"one\" 50%"};
        // The entry holds four arguments and only the first two are asked for, so a matching
        // beginning is enough.
        QTest::newRow("its own") << "entry" << odd << true;
        QTest::newRow("other arguments") << "entry" << QStringList{"--launch", "other"} << false;
        // The third argument asked for, --world, meets --server in the entry, so the beginning no
        // longer matches.
        QTest::newRow("fewer arguments than asked") << "entry" << (odd + QStringList{"--world"}) << false;
        QTest::newRow("a link to it") << "link" << odd << false;
        QTest::newRow("another ending") << "renamed" << odd << false;
        QTest::newRow("a folder") << "folder" << odd << false;
        QTest::newRow("broken quoting") << "broken" << QStringList{"--launch"} << false;
    }
    void recognisesItsOwnShortcuts()
    {
        QFETCH(QString, arrangement);
        QFETCH(QStringList, firstArgs);
        QFETCH(bool, recognised);
        QTemporaryDir dir;
        const auto program = dir.filePath("odd folder/$x/quorlauncher");
        QVERIFY(writeFile(program));
        const auto entry =
            FS::createShortcut(dir.filePath("entry"), program, {"--launch", "we\\ird \"one\" 50%", "--server", "s"}, "E", "");
        QVERIFY(!entry.isEmpty());
        QString path = entry;
        if (arrangement == "link") {
            path = dir.filePath("link.desktop");
            QVERIFY(QFile::link(entry, path));
        } else if (arrangement == "renamed") {
            path = dir.filePath("entry.txt");
            QVERIFY(QFile::rename(entry, path));
        } else if (arrangement == "folder") {
            path = dir.filePath("folder.desktop");
            QVERIFY(QDir().mkpath(path));
        } else if (arrangement == "broken") {
            // The quote opened before the program path is never closed, so the command cannot be
            // split even though the program and --launch both appear in it.
            QVERIFY(writeFile(path, "[Desktop Entry]\nExec=\"" + QFile::encodeName(program) + " --launch\n"));
        }
        QCOMPARE(FS::isShortcutTo(path, program, firstArgs), recognised);
    }

    void nameCannotAddKeys()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("program")));
        const auto path = FS::createShortcut(dir.filePath("entry"), dir.filePath("program"), {}, "Nice\nExec=rm -rf ~", QString());
        QVERIFY(!path.isEmpty());
        const auto entry = readEntry(path);
        // The line break is stored as a backslash and an n, which keeps the whole name on one
        // line; a raw break would start a second Exec key.
        QCOMPARE(entry.value("Name"), QString("Nice\\nExec=rm -rf ~"));
        QCOMPARE(splitExec(unescapeValue(entry.value("Exec"))), QStringList({QFileInfo(dir.filePath("program")).absoluteFilePath()}));
    }

    void failures()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("program")));
        QVERIFY(writeFile(dir.filePath("a-file")));

        // Each expected message is registered before its call, and QTest fails the test if it does
        // not arrive, so the reason for a failure is checked along with the empty result.
        QTest::ignoreMessage(QtWarningMsg, "Target file does not exist!");
        QCOMPARE(FS::createShortcut(dir.filePath("x/" + QString(5000, 'n')), dir.filePath("missing"), {}, "x", ""), QString());

        QTest::ignoreMessage(QtWarningMsg, "Destination path can't be created!");
        QCOMPARE(FS::createShortcut(dir.filePath("a-file/entry"), dir.filePath("program"), {}, "x", ""), QString());

        QTest::ignoreMessage(QtWarningMsg, "Icon path is too long!");
        QCOMPARE(FS::createShortcut(dir.filePath("entry"), dir.filePath("program"), {}, "x", "/" + QString(4100, 'i')), QString());

        // The folder can be made, but the entry's path with its suffix is too long for the system.
        QString deep = dir.path();
        // Each round adds 201 bytes, so the folder ends between 3850 and 4050 bytes. The slash,
        // the 240 letters and ".desktop" add 249, giving at least 4099, over Linux's path limit of
        // 4096, while each single name stays below 255.
        while (QFile::encodeName(deep).size() < 3850)
            deep += "/" + QString(200, 'd');
        QTest::ignoreMessage(QtWarningMsg, "Destination path is too long!");
        QCOMPARE(FS::createShortcut(deep + "/" + QString(240, 'e'), dir.filePath("program"), {}, "x", ""), QString());
        // The overlong icon path was refused before an entry was written to this destination.
        QVERIFY(!QFileInfo::exists(dir.filePath("entry.desktop")));
    }

    void standardFolders()
    {
        QCOMPARE(FS::getDesktopDir(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        QCOMPARE(FS::getApplicationsDir(), QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
        QVERIFY(FS::getApplicationsDir().endsWith("/applications"));
    }
};

QTEST_GUILESS_MAIN(ShortcutsTest)
#include "ShortcutsTest.moc"
