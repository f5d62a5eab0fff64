/*
 * Checks where the launcher looks for its data, its jars, its instance folders and its log files,
 * mostly against real folders. Most tests are table-driven: a slot ending in _data fills the rows,
 * and QTest runs the slot of the same name once per row. Tests that need files build them in a
 * QTemporaryDir, which goes away at the end of the row, so no row sees the files of another. The
 * current directory, the application name and the environment belong to the whole process, so the
 * tests that depend on them set them first.
 */
#include "app/LauncherPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates an empty file. QVERIFY returns from this helper only, so after a failure the caller goes
// on with the test already marked as failed.
void touch(const QString& path)
{
    // Opening a QFile for writing creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Files ("portable.txt") and folders ("UserData/") beside the program.
void placeBesideProgram(const QString& program, const QStringList& entries)
{
    // Made even for an empty list, so that the rows with nothing beside the program still have a
    // program folder.
    QDir().mkpath(program);
    for (const QString& entry : entries) {
        // Only the trailing slash tells the two kinds apart: "UserData/" makes a folder,
        // "UserData" an empty file of that name.
        if (entry.endsWith(QLatin1Char('/')))
            QDir().mkpath(QDir(program).filePath(entry));
        else
            touch(QDir(program).filePath(entry));
    }
}

}  // namespace

class LauncherPathsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sources rank from top to bottom: option, environment, UserData folder, portable.txt,
    // per-user folder. The rows "option wins", "environment" and "user data beats portable" also
    // fill in the sources ranked below the winner, so they fail if two of these change places.
    void choosesTheDataDirectory_data()
    {
        QTest::addColumn<QString>("dirOption");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QStringList>("besideProgram");  // files ("portable.txt") and folders ("UserData/") beside the program
        QTest::addColumn<QString>("expected");           // relative to the test folder; "<program>" and "<user>" stand for those folders
        QTest::addColumn<QString>("reason");
        // True only when the data lies with the program. A folder given by option or environment
        // is not portable, even with portable.txt present.
        QTest::addColumn<bool>("portable");

        const QStringList both{"UserData/", "portable.txt"};
        QTest::newRow("option wins") << "chosen"
                                     << "fromenv" << both << "chosen"
                                     << "Command line" << false;
        // The empty expectation resolves to the start folder itself, which is the current
        // directory while the choice is made.
        QTest::newRow("dot is the start folder") << "."
                                                 << "" << QStringList{} << ""
                                                 << "Command line" << false;
        QTest::newRow("environment") << ""
                                     << "fromenv" << both << "fromenv"
                                     << "System environment" << false;
        QTest::newRow("user data beats portable") << ""
                                                  << "" << both << "<program>/UserData"
                                                  << "Portable user data path" << true;
        QTest::newRow("portable") << ""
                                  << "" << QStringList{"portable.txt"} << "<program>"
                                  << "Portable data path" << true;
        // Without the slash this makes a plain file called UserData. It must not count as a data
        // folder, so the choice falls through to the per-user one.
        QTest::newRow("user data file is no folder") << ""
                                                     << "" << QStringList{"UserData"} << "<user>"
                                                     << "Persistent data path" << false;
        QTest::newRow("per user") << ""
                                  << "" << QStringList{} << "<user>"
                                  << "Persistent data path" << false;
    }
    // Builds the program folder inside a temporary start folder, asks for the choice from there
    // and compares path, reason and portable flag. The user folder is not created here, so the
    // rows that expect it must pass without it existing beforehand.
    void choosesTheDataDirectory()
    {
        QFETCH(QString, dirOption);
        QFETCH(QString, environment);
        QFETCH(QStringList, besideProgram);
        QFETCH(QString, expected);
        QFETCH(QString, reason);
        QFETCH(bool, portable);

        QTemporaryDir start;
        const QString program = start.filePath(QStringLiteral("program"));
        const QString user = start.filePath(QStringLiteral("user"));
        placeBesideProgram(program, besideProgram);
        const QString previous = QDir::currentPath();
        // A relative option such as "chosen" is expected below the start folder, so the process
        // has to stand there during the call.
        QVERIFY(QDir::setCurrent(start.path()));
        const auto choice = LauncherPaths::chooseDataDirectory(dirOption, environment, program, user);
        // Goes back before the first comparison, because a failing QCOMPARE leaves the function at
        // once and the process would stay in a folder that is being deleted.
        QDir::setCurrent(previous);

        // The temporary folder has a new name in each run, so the rows can only hold placeholders.
        // "<program>/UserData" becomes an absolute path, which absoluteFilePath() below leaves
        // alone, while "chosen" gets the start folder put in front.
        expected.replace(QStringLiteral("<program>"), program).replace(QStringLiteral("<user>"), user);
        QCOMPARE(choice.path, QDir::cleanPath(QDir(start.path()).absoluteFilePath(expected)));
        QCOMPARE(choice.reason, reason);
        QCOMPARE(choice.portable, portable);
    }

    // A shortcut names its data folder unless a start without "--dir" opens that folder anyway.
    void dataFolderArgumentsForShortcuts_data()
    {
        QTest::addColumn<QString>("data");  // "<program>" and "<user>" stand for those folders
        QTest::addColumn<QStringList>("besideProgram");
        QTest::addColumn<bool>("named");
        QTest::newRow("per-user folder") << "<user>" << QStringList{} << false;
        // The same folder by a detour, so comparing the two paths as plain text would wrongly name
        // it.
        QTest::newRow("per-user folder, spelt otherwise") << "<user>/../user/" << QStringList{} << false;
        QTest::newRow("a folder of its own") << "elsewhere" << QStringList{} << true;
        QTest::newRow("portable folder") << "<program>" << QStringList{"portable.txt"} << false;
        // With portable.txt present a plain start opens the program folder, so here even the
        // per-user folder has to be named.
        QTest::newRow("per-user folder of a portable program") << "<user>" << QStringList{"portable.txt"} << true;
        QTest::newRow("user data beside the program") << "<program>/UserData" << QStringList{"UserData/"} << false;
    }
    // Expects either no arguments or exactly two, "--dir" and the folder's absolute path.
    void dataFolderArgumentsForShortcuts()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, besideProgram);
        QFETCH(bool, named);
        QTemporaryDir start;
        const QString program = start.filePath(QStringLiteral("program"));
        const QString user = start.filePath(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(user) && QDir().mkpath(start.filePath(QStringLiteral("elsewhere"))));
        placeBesideProgram(program, besideProgram);
        data.replace(QStringLiteral("<program>"), program).replace(QStringLiteral("<user>"), user);
        const QString dataPath = QDir(start.path()).absoluteFilePath(data);
        const QStringList arguments = LauncherPaths::dataFolderArguments(dataPath, program, user);
        // absolutePath() gives the path without redundant parts, so the shortcut must carry the
        // folder in that form.
        const QStringList expected = named ? QStringList{QStringLiteral("--dir"), QDir(dataPath).absolutePath()} : QStringList();
        QCOMPARE(arguments, expected);
    }

    // Organization and application are both set, yet the name may appear only once below the
    // generic data folder. Qt's AppDataLocation would append both and end in
    // QuorLauncher/QuorLauncher.
    void perUserFolderIsNamedAfterTheProgram()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QuorLauncher"));
        QCoreApplication::setApplicationName(QStringLiteral("QuorLauncher"));
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QCOMPARE(LauncherPaths::perUserDataPath(), QDir(dataHome).filePath(QStringLiteral("QuorLauncher")));
    }

    // The common folder counts only when both variables have a value; if either is empty, the
    // usual per-user folder is expected.
    void perUserFolderOfASnapPackage_data()
    {
        QTest::addColumn<QByteArray>("snap");
        QTest::addColumn<QByteArray>("snapUserCommon");
        QTest::addColumn<QString>("expected");  // "<common>" the common folder, "<data>" the usual per-user folder

        QTest::newRow("inside a snap") << QByteArray("/snap/quorlauncher/12") << QByteArray("<common>") << "<common>";
        QTest::newRow("snap without its common folder") << QByteArray("/snap/quorlauncher/12") << QByteArray() << "<data>";
        QTest::newRow("common folder outside a snap") << QByteArray() << QByteArray("<common>") << "<data>";
    }

    void perUserFolderOfASnapPackage()
    {
        QFETCH(QByteArray, snap);
        QFETCH(QByteArray, snapUserCommon);
        QFETCH(QString, expected);

        QCoreApplication::setOrganizationName(QStringLiteral("QuorLauncher"));
        QCoreApplication::setApplicationName(QStringLiteral("QuorLauncher"));
        QTemporaryDir common;
        const QString data =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("QuorLauncher"));
        // Environment values are bytes, so the path goes in with the encoding that Qt uses for
        // file names.
        snapUserCommon.replace("<common>", QFile::encodeName(common.path()));
        const QByteArray oldSnap = qgetenv("SNAP");
        const QByteArray oldCommon = qgetenv("SNAP_USER_COMMON");
        // In the rows with an empty byte array the variable is set but empty, so an empty value
        // must count like a missing one.
        qputenv("SNAP", snap);
        qputenv("SNAP_USER_COMMON", snapUserCommon);
        const QString path = LauncherPaths::perUserDataPath();
        // The old values return before the comparison, as a failing QCOMPARE would skip these
        // lines and later tests would see the snap variables.
        qputenv("SNAP", oldSnap);
        qputenv("SNAP_USER_COMMON", oldCommon);

        QCOMPARE(path, expected == QLatin1String("<common>") ? common.path() : data);
    }

    // Three places are searched for a "jars" folder: the root path, the program folder and the
    // folder above it. Each row places one jar at most, so the table shows that a place is
    // searched, not which one wins when several have the jar.
    void findsJarsBesideOrAboveTheProgram_data()
    {
        QTest::addColumn<QString>("jarAt");  // relative to the test folder; program in "bin", root path "root"
        QTest::addColumn<QString>("found");

        QTest::newRow("root path first") << "root/jars/JavaCheck.jar"
                                         << "root/jars/JavaCheck.jar";
        QTest::newRow("program folder") << "bin/jars/JavaCheck.jar"
                                        << "bin/jars/JavaCheck.jar";
        QTest::newRow("one level above the program") << "jars/JavaCheck.jar"
                                                     << "jars/JavaCheck.jar";
        // The slash makes a folder named JavaCheck.jar, so the lookup has to ask for a file and
        // not just for something that exists.
        QTest::newRow("a folder of that name is no jar") << "jars/JavaCheck.jar/"
                                                         << "";
        QTest::newRow("missing") << ""
                                 << "";
    }
    void findsJarsBesideOrAboveTheProgram()
    {
        QFETCH(QString, jarAt);
        QFETCH(QString, found);

        QTemporaryDir dir;
        // "bin" and "root" lie side by side, which makes the test folder the one directly above
        // the program.
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        QDir().mkpath(dir.filePath(QStringLiteral("root")));
        if (jarAt.endsWith(QLatin1Char('/')))
            QDir().mkpath(dir.filePath(jarAt));
        else if (!jarAt.isEmpty())
            touch(dir.filePath(jarAt));
        const QString result = LauncherPaths::findJar(dir.filePath(QStringLiteral("root")), dir.filePath(QStringLiteral("bin")),
                                                      QStringLiteral("JavaCheck.jar"));
        // The empty case is kept apart because filePath() of an empty name returns the test
        // folder, not an empty string.
        QCOMPARE(result, found.isEmpty() ? QString() : dir.filePath(found));
    }

    // The additional folders come as the text of a JSON array. The main folder is listed first,
    // then each new name in the order it appears.
    void listsInstanceFoldersOnce_data()
    {
        QTest::addColumn<QString>("additional");
        QTest::addColumn<QStringList>("folders");

        QTest::newRow("none") << "[]" << QStringList{"instances"};
        // The empty entry is dropped, the first "more" is kept, the second is a repeat and
        // "instances" is the main folder, which leaves two.
        QTest::newRow("empty entry, twice and main again") << R"(["", "more", "more", "instances"])" << QStringList{"instances", "more"};
        // Names that differ only in case stay separate folders.
        QTest::newRow("case differs") << R"(["Instances"])" << QStringList{"instances", "Instances"};
        // Without quotes and brackets this is no JSON; such text must still leave the main folder
        // in the list.
        QTest::newRow("not json") << "more" << QStringList{"instances"};
        QTest::newRow("not strings") << "[1, {}]" << QStringList{"instances"};
    }
    void listsInstanceFoldersOnce()
    {
        QFETCH(QString, additional);
        QFETCH(QStringList, folders);
        QCOMPARE(LauncherPaths::instanceFolders(QStringLiteral("instances"), additional), folders);
    }

    void namesLogFiles()
    {
        QCOMPARE(LauncherPaths::logFilePath(QStringLiteral("logs"), 0), QStringLiteral("logs/QuorLauncher-0.log"));
        // With no folder the result is the bare file name; a leading slash would place the log in
        // the root of the file system.
        QCOMPARE(LauncherPaths::logFilePath(QString(), 4), QStringLiteral("QuorLauncher-4.log"));
    }
};

QTEST_GUILESS_MAIN(LauncherPathsTest)
#include "LauncherPathsTest.moc"
