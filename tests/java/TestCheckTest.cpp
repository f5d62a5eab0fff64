/*
 * Drives the Java test of the settings with a shell script in place of Java and scripted answers
 * in place of dialogs. The script logs its arguments to a file, so the tests can tell from the log
 * how often Java was started and with what, and from the recorded questions what the user was
 * told. Together they show the order of the check: the arguments and the probe program first, then
 * a bare run, then a run with the user's arguments and memory limits.
 */
#include "java/TestCheck.h"

#include "JavaTestSupport.h"
#include "ScriptedQuestions.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using JavaTests::TestJavaEnvironment;

namespace {

// A stand-in Java that appends its arguments to calls, and refuses -Xbad as a JVM would.
QString writeJava(const QString& folder)
{
    const QByteArray calls = (folder + "/calls").toUtf8();
    // "$*" puts the arguments of one start on one line, so lines count starts. The script looks at
    // its first argument alone: -Xbad ends it before the properties are printed, while -Dwarn adds
    // a line to stderr and still gives a good answer.
    return JavaTests::writeScript(folder + "/java",
                                  "echo \"$*\" >> '" + calls +
                                      "'\n"
                                      "if [ \"$1\" = -Xbad ]; then printf 'Unrecognized option: -Xbad\\nError: Could not create "
                                      "the Java Virtual Machine.\\n' >&2; exit 1; fi\n"
                                      "if [ \"$1\" = -Dwarn ]; then echo 'a <warning>' >&2; fi\n"
                                      "printf 'os.arch=amd64\\njava.version=17.0.2\\njava.vendor=V\\n'\n");
}

int calls(const QString& folder)
{
    // A script that was not started leaves no log, which counts as 0.
    return TestSupport::readFile(folder + "/calls").count('\n');
}

// Runs the test to its end; the questions asked, each as "title: text", after a line that says how often
// finished came (exactly once is right).
QStringList runTest(const QString& java, const QString& args)
{
    ScriptedQuestions questions;
    JavaCommon::TestCheck check(nullptr, java, args, 256, 1024);
    QSignalSpy finished(&check, &JavaCommon::TestCheck::finished);
    check.run();
    // The signal may already have come during run(); wait() looks for a new one and would then sit
    // out its 30 seconds.
    if (finished.isEmpty())
        finished.wait(30000);
    // A second finished would come later.
    QTest::qWait(50);
    QStringList asked{QStringLiteral("finished %1 times").arg(finished.count())};
    for (const UserQuestions::Question& question : questions.asked())
        asked.append(question.title + ": " + question.text);
    return asked;
}

}  // namespace

class TestCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workingJavaWithHarmlessArguments()
    {
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        const QString java = writeJava(dir.path());

        const QStringList asked = runTest(java, "-Dwarn");

        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0], "finished 1 times");
        // What Java wrote to stderr is shown as a warning, with its angle brackets escaped and its
        // line end turned into a break, so it cannot act as markup in the dialog.
        QCOMPARE(
            asked[1],
            "Java test success: Java test succeeded!<br />Platform reported: amd64<br />Java version reported: 17.0.2<br />Java vendor "
            "reported: V<br /><br />Warnings:<br /><font color=\"orange\">a &lt;warning&gt;<br /></font>");
        const QStringList lines = QString::fromUtf8(TestSupport::readFile(dir.filePath("calls"))).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The first start has neither the user's arguments nor memory limits. The second puts the
        // user's arguments before the 256 and 1024 that runTest() passes.
        QCOMPARE(lines[0], "-jar " + JavaTests::builtJavaCheck());
        QCOMPARE(lines[1], "-Dwarn -Xms256m -Xmx1024m -jar " + JavaTests::builtJavaCheck());
    }

    void argumentsThatBreakTheJava()
    {
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        const QStringList asked = runTest(writeJava(dir.path()), "-Xbad");
        QCOMPARE(
            asked,
            QStringList({"finished 1 times",
                         "Java test failure: The specified Java binary didn't work with the arguments you provided:<br /><font "
                         "color=\"red\">Unrecognized option: -Xbad<br />Error: Could not create the Java Virtual Machine.<br /></font>"}));
        // The bare start succeeds, as its first argument is -jar; the second, with -Xbad first,
        // fails. That is why the message blames the arguments and not the binary.
        QCOMPARE(calls(dir.path()), 2);
    }

    void brokenJavaIsNotTriedWithTheArguments()
    {
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        // Nothing exists at this path, so the bare start fails and the message speaks of the
        // binary alone, without mentioning arguments.
        const QStringList asked = runTest(dir.filePath("missing/java"), "-Dwarn");
        QCOMPARE(asked, QStringList(
                            {"finished 1 times",
                             "Java test failure: The specified Java binary didn't work.<br />You should press 'Detect', or set the path to "
                             "the Java executable.<br />"}));
    }

    void refusedArgumentsRunNoProbe()
    {
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        const QStringList asked = runTest(writeJava(dir.path()), "-Xmx2G");
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0], "finished 1 times");
        QVERIFY(asked[1].startsWith("JVM arguments warning: You tried to manually set a JVM memory option"));
        // No start at all, not even the bare one: the arguments are judged before Java is run.
        QCOMPARE(calls(dir.path()), 0);
    }

    void missingProbeProgram()
    {
        TestJavaEnvironment environment;
        // The environment is local to the test, so the emptied folder need not be put back.
        environment.jarFolder.clear();
        QTemporaryDir dir;
        const QStringList asked = runTest(writeJava(dir.path()), QString());
        QCOMPARE(asked, QStringList({"finished 1 times",
                                     "Java test failure: Java checker library could not be found. Please check your installation."}));
        QCOMPARE(calls(dir.path()), 0);
    }
};

QTEST_MAIN(TestCheckTest)
#include "TestCheckTest.moc"
