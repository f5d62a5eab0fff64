/*
 * Checks reading, saving and trimming of component version files against real files on disk. Each
 * test that touches the disk makes its own temporary folder, so no state passes from one test to
 * the next. Broken input is run through tables of content and expected message: the parser must
 * hand back a usable object carrying the problem, not a null pointer. The last test works in
 * memory on a stored vendor version file and counts its libraries before and after the removal.
 */
#include "components/ProfileUtils.h"

#include "versionfiles/MojangVersionFormat.h"

#include "../versionfiles/ComponentsTestSupport.h"
#include "FileFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ComponentsTestSupport;

namespace {

// Returns the full path of the new file. A failed write ends the whole program through qFatal,
// since QVERIFY returns without a value and so does not fit a function that returns a string.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    // The namespace is needed: the plain name would find this three-argument function first.
    if (!TestSupport::writeFile(path, data))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace

// Qt Test calls the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name then runs once for each row.
class ProfileUtilsTest : public QObject {
    Q_OBJECT

private slots:
    void readsAComponentFile()
    {
        QTemporaryDir dir;
        const QString path =
            writeFile(dir, "org.example.json", json("{'uid':'org.example','version':'1','order':3,'libraries':[{'name':'a:b:1'}]}"));
        const VersionFile::Ptr file = ProfileUtils::parseJsonFile(QFileInfo(path), true);
        QCOMPARE(file->uid, "org.example");
        QCOMPARE(file->order, 3);
        QCOMPARE(file->libraries.size(), 1);
        QVERIFY(file->getProblems().isEmpty());
    }

    // Every file that cannot be used still gives a version file, named after the file, that says why.
    void unusableFilesBecomeErrorFiles_data()
    {
        QTest::addColumn<QByteArray>("content");  // "-" for no file at all
        QTest::addColumn<QString>("problem");     // a prefix of the one problem

        QTest::newRow("missing") << QByteArray("-") << "Unable to open the version file net.minecraft.json: ";
        QTest::newRow("syntax error on line 2")
            << QByteArray("{\n  \"uid\" \"net.minecraft\"\n}") << "Unable to process the version file net.minecraft.json: ";
        QTest::newRow("empty file") << QByteArray("") << "Unable to process the version file net.minecraft.json: ";
        // The message starts with the absolute path of the file. The folder does not exist yet
        // when the table is built, so %1 holds its place until the test fills it in.
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "%1 is not an object";
        QTest::newRow("unsupported format") << QByteArray("{\"formatVersion\": 3}") << "format version is not supported";
        // The uid is valid here, so the failure comes from a later field. The result must still be
        // an error file and not a half-read one.
        QTest::newRow("wrong kind") << QByteArray("{\"uid\": \"net.minecraft\", \"mainClass\": []}") << "Value is not a string";
    }

    void unusableFilesBecomeErrorFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // For "-" only the path is built and nothing is written, so opening the file fails. An
        // empty content does create a file, which opens but does not parse.
        const QString path = content == "-" ? dir.filePath("net.minecraft.json") : writeFile(dir, "net.minecraft.json", content);
        const VersionFile::Ptr file = ProfileUtils::parseJsonFile(QFileInfo(path), false);
        QVERIFY(file);
        // Most rows have no readable uid, so both values have to come from the file name without
        // its ".json" ending.
        QCOMPARE(file->uid, "net.minecraft");
        QCOMPARE(file->name, "net.minecraft");
        QVERIFY(file->libraries.isEmpty());
        QCOMPARE(file->minimumLauncherVersion, -1);
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::Error);
        const QStringList problems = descriptions(*file);
        // Exactly one problem, so a single cause is not reported twice. Only its start is
        // compared, because the rest can be text from the system or the JSON parser.
        QCOMPARE(problems.size(), 1);
        const QString expected = problem.contains("%1") ? problem.arg(QFileInfo(path).absoluteFilePath()) : problem;
        QVERIFY2(problems[0].startsWith(expected), qPrintable(problems[0]));
    }

    // The position is counted over the bytes before the offset the JSON parser reports.
    void syntaxErrorsGiveLineAndColumn_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("position");
        // Column 9 counts the bytes passed since the line break: two spaces, five for "uid" with
        // its quotes, one space and the quote that opens "a".
        QTest::newRow("second line") << QByteArray("{\n  \"uid\" \"a\"\n}") << " at line 2 column 9.";
        QTest::newRow("first line") << QByteArray("{\"uid\": tru}") << " at line 1 column 9.";
        QTest::newRow("after the end") << QByteArray("{}\n{}") << " at line 2 column 0.";
    }

    void syntaxErrorsGiveLineAndColumn()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, position);
        QTemporaryDir dir;
        const VersionFile::Ptr file = ProfileUtils::parseJsonFile(QFileInfo(writeFile(dir, "a.json", content)), false);
        // value(0) gives an empty string when there is no problem, so the check below fails with a
        // message instead of reading past the end of the list.
        const QString problem = descriptions(*file).value(0);
        QVERIFY2(problem.endsWith(position), qPrintable(problem));
    }

    void savesIndentedAndOnlyWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("org.example.json");
        const QJsonDocument document(object("{'uid':'org.example','formatVersion':1}"));
        QVERIFY(ProfileUtils::saveJsonFile(document, path));
        QCOMPARE(TestSupport::readFile(path), document.toJson(QJsonDocument::Indented));

        // No folder is created for the file; the old file of a failed save stays.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Couldn't open .* for writing:"));
        // The warning announced above has to appear during this call. Qt Test also fails a test
        // when an announced message never comes.
        QVERIFY(!ProfileUtils::saveJsonFile(document, dir.filePath("missing/org.example.json")));
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    }

    void removesLwjglOnly()
    {
        auto file = MojangVersionFormat::versionFileFromJson(QJsonDocument::fromJson(vendorFixture("1.12.2")), "1.12.2");
        QVERIFY(file);
        // Taken before the removal, which changes the same object in place.
        const int before = (*file)->libraries.size();
        ProfileUtils::removeLwjglFromPatch(*file);
        QStringList left;
        // The prefix leaves out the version, so two versions of one artifact give the same text
        // twice. The count below notices if just one of them was removed, and the name checks then
        // show that neither is left.
        for (const Library::Ptr& library : (*file)->libraries)
            left.append(library->name().artifactPrefix());
        // Three lwjgl artifacts in two versions each, jinput, jinput-platform and jutils.
        QCOMPARE(left.size(), before - 9);
        for (const char* removed : {"org.lwjgl.lwjgl:lwjgl", "org.lwjgl.lwjgl:lwjgl_util", "org.lwjgl.lwjgl:lwjgl-platform",
                                    "net.java.jinput:jinput", "net.java.jinput:jinput-platform", "net.java.jutils:jutils"})
            QVERIFY2(!left.contains(removed), removed);
        // Libraries outside the removed families stay, and the first one keeps its place.
        QCOMPARE(left.first(), "com.mojang:patchy");
        QVERIFY(left.contains("com.mojang:text2speech"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(ProfileUtilsTest)
#include "ProfileUtilsTest.moc"
