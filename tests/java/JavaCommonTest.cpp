/*
 * Checks which message boxes follow from JVM arguments and from the outcome of a Java test, and
 * their exact text. A ScriptedQuestions object is created before the call and records the
 * questions asked, so no window opens and the parent can be null. The tests then read the title,
 * text, icon and modality of the recorded questions in the order of the calls.
 */
#include "java/JavaCommon.h"

#include "ScriptedQuestions.h"

#include <QTest>

namespace {

const QString memoryWarning = QStringLiteral(
    "You tried to manually set a JVM memory option (using \"-XX:PermSize\", \"-XX-MaxHeapSize\", \"-XX:InitialHeapSize\", \"-Xmx\" or "
    "\"-Xms\").\n"
    "There are dedicated boxes for these in the settings (Java tab, in the Memory group at the top).\n"
    "This message will be displayed until you remove them from the JVM arguments.");
const QString versionWarning = QStringLiteral(
    "You tried to pass required Java version argument to the JVM (using \"-version:xxx\"). This is not safe and will not be allowed.\n"
    "This message will be displayed until you remove this from the JVM arguments.");

// A successful probe without any standard error. Tests take it as a base and change the one or two
// fields they are about.
JavaChecker::Result validResult()
{
    JavaChecker::Result result;
    result.validity = JavaChecker::Result::Validity::Valid;
    result.architecture = "amd64";
    result.version = QStringLiteral("17.0.2");
    result.vendor = "Eclipse Adoptium";
    return result;
}

}  // namespace

class JavaCommonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A null warning marks arguments that must pass without a question. It has to be QString() and
    // not an empty text, because the test asks isNull().
    void checkJVMArgs_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("heap size with colon") << "-XX:MaxHeapSize=1g" << QString();
        QTest::newRow("harmless") << "-Dfile.encoding=UTF-8 -XX:+UseG1GC" << QString();
        QTest::newRow("maximum heap") << "-Xmx2G" << memoryWarning;
        // The option is found as a piece of text anywhere in the arguments, even inside the value
        // of another option.
        QTest::newRow("initial heap inside an option") << "-Dx=-Xms1" << memoryWarning;
        QTest::newRow("perm size") << "-XX:PermSize=1" << memoryWarning;
        QTest::newRow("max heap with dash") << "-XX-MaxHeapSize=1g" << memoryWarning;
        QTest::newRow("initial heap size") << "-XX:InitialHeapSize=1g" << memoryWarning;
        QTest::newRow("version") << "-version:1.8" << versionWarning;
        // Both checks would match here, and the version even stands first, but just the memory
        // warning is shown.
        QTest::newRow("memory warned before version") << "-version:1.8 -Xmx1G" << memoryWarning;
    }

    void checkJVMArgs()
    {
        QFETCH(QString, args);
        QFETCH(QString, warning);
        ScriptedQuestions questions;

        // True means that the arguments were accepted, so the return value must agree with whether
        // a question was asked.
        QCOMPARE(JavaCommon::checkJVMArgs(args, nullptr), warning.isNull());

        if (warning.isNull()) {
            QVERIFY(questions.asked().isEmpty());
            // Leaves before first() is called, which must not happen on an empty list.
            return;
        }
        // One box per check, even where two warnings would apply.
        QCOMPARE(questions.asked().size(), 1);
        const UserQuestions::Question& asked = questions.asked().first();
        QCOMPARE(asked.title, "JVM arguments warning");
        QCOMPARE(asked.text, warning);
        QCOMPARE(asked.icon, UserQuestions::Icon::Warning);
        QVERIFY(asked.modal);
    }

    void successShowsWhatTheProbeReported()
    {
        ScriptedQuestions questions;
        JavaCommon::javaWasOk(nullptr, validResult());
        JavaChecker::Result warned = validResult();
        // Holds angle brackets and a line break, the two things that need converting before the
        // text can go into an HTML message.
        warned.standardError = "Picked up <options>\nsecond line";
        JavaCommon::javaWasOk(nullptr, warned);

        QCOMPARE(questions.asked().size(), 2);
        const QString lines =
            "Java test succeeded!<br />Platform reported: amd64<br />Java version reported: 17.0.2<br />"
            "Java vendor reported: Eclipse Adoptium<br />";
        QCOMPARE(questions.asked()[0].title, "Java test success");
        QCOMPARE(questions.asked()[0].icon, UserQuestions::Icon::Information);
        QVERIFY(!questions.asked()[0].modal);
        QCOMPARE(questions.asked()[0].text, lines);
        // The warnings are added after the unchanged report. "<options>" turns into
        // "&lt;options&gt;" and the line break into "<br />"; without standard error, as in the
        // first box, the whole part is left out.
        QCOMPARE(questions.asked()[1].text,
                 lines + "<br />Warnings:<br /><font color=\"orange\">Picked up &lt;options&gt;<br />second line</font>");
    }

    // The values come from the output of a foreign program and are put into HTML, so markup in
    // them must show as plain characters. The line breaks of the message itself stay real tags.
    void outsideTextIsEscaped()
    {
        ScriptedQuestions questions;
        JavaChecker::Result result = validResult();
        result.vendor = "<b>Vendor</b> & Co";
        result.version = QStringLiteral("17<script>");
        JavaCommon::javaWasOk(nullptr, result);
        QVERIFY(questions.asked()[0].text.contains("Java version reported: 17&lt;script&gt;<br />"));
        QVERIFY(questions.asked()[0].text.contains("Java vendor reported: &lt;b&gt;Vendor&lt;/b&gt; &amp; Co<br />"));
    }

    // The three failures share title, icon and being non-modal but differ in what they tell. Just
    // the box about bad arguments shows the standard error; the one about a bad binary receives
    // the same result and leaves it out.
    void failureBoxes()
    {
        ScriptedQuestions questions;
        JavaChecker::Result failed;
        failed.standardError = "Unrecognized option: -Xbad\nError: <none>";
        JavaCommon::javaArgsWereBad(nullptr, failed);
        JavaCommon::javaBinaryWasBad(nullptr, failed);
        JavaCommon::javaCheckNotFound(nullptr);

        QCOMPARE(questions.asked().size(), 3);
        for (const UserQuestions::Question& asked : questions.asked()) {
            QCOMPARE(asked.title, "Java test failure");
            QCOMPARE(asked.icon, UserQuestions::Icon::Warning);
            QVERIFY(!asked.modal);
        }
        QCOMPARE(questions.asked()[0].text,
                 "The specified Java binary didn't work with the arguments you provided:<br />"
                 "<font color=\"red\">Unrecognized option: -Xbad<br />Error: &lt;none&gt;</font>");
        QCOMPARE(questions.asked()[1].text,
                 "The specified Java binary didn't work.<br />You should press 'Detect', or set the path to the Java executable.<br />");
        QCOMPARE(questions.asked()[2].text, "Java checker library could not be found. Please check your installation.");
    }
};

QTEST_GUILESS_MAIN(JavaCommonTest)
#include "JavaCommonTest.moc"
