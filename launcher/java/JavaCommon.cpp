/*
 * Screens the JVM arguments a user typed and turns the outcome of a Java test into a message box.
 * Each public function chooses a title, a text and an icon and leaves the rest to show, which
 * builds one question and passes it to askCurrent. The argument warnings are modal, the test
 * reports are not. The texts are rich text where probe output goes in, so that output passes
 * through asRichText first.
 */
#include "java/JavaCommon.h"

#include "utils/UserQuestions.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Free functions have no QObject::tr, so the context is named here; translations are looked up
// under "JavaCommon".
QString tr(const char* text)
{
    return QCoreApplication::translate("JavaCommon", text);
}

void show(QWidget* parent, const QString& title, const QString& text, UserQuestions::Icon icon, bool modal)
{
    UserQuestions::Question question;
    question.parent = parent;
    question.title = title;
    question.text = text;
    question.icon = icon;
    question.modal = modal;
    UserQuestions::askCurrent(question);
}

// What the probe or the runtime printed, shown as written inside the box's rich text.
QString asRichText(const QString& text)
{
    // Escaping must come first: done after the replacement, it would turn the inserted line breaks
    // into visible text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br />"));
}

}  // namespace

namespace JavaCommon {

// Searches the whole text, case-sensitively, and stops at the first kind of match, so one call
// shows at most one box. "-Xmx4G" is refused by the memory check even between other arguments,
// while "-Xmn" passes it.
bool checkJVMArgs(const QString& jvmargs, QWidget* parent)
{
    static const QRegularExpression memoryOption(QStringLiteral("-Xm[sx]"));
    static const QRegularExpression versionOption(QStringLiteral("-version:.*"));
    if (jvmargs.contains(QLatin1String("-XX:PermSize=")) || jvmargs.contains(memoryOption) ||
        jvmargs.contains(QLatin1String("-XX-MaxHeapSize")) || jvmargs.contains(QLatin1String("-XX:InitialHeapSize"))) {
        show(parent, tr("JVM arguments warning"),
             tr("You tried to manually set a JVM memory option (using \"-XX:PermSize\", \"-XX-MaxHeapSize\", \"-XX:InitialHeapSize\", "
                "\"-Xmx\" "
                "or \"-Xms\").\n"
                "There are dedicated boxes for these in the settings (Java tab, in the Memory group at the top).\n"
                "This message will be displayed until you remove them from the JVM arguments."),
             UserQuestions::Icon::Warning, true);
        return false;
    }
    // Needs the colon: a plain "-version" does not match.
    if (jvmargs.contains(versionOption)) {
        show(parent, tr("JVM arguments warning"),
             tr("You tried to pass required Java version argument to the JVM (using \"-version:xxx\"). This is not safe and will not be "
                "allowed.\n"
                "This message will be displayed until you remove this from the JVM arguments."),
             UserQuestions::Icon::Warning, true);
        return false;
    }
    return true;
}

void javaWasOk(QWidget* parent, const JavaChecker::Result& result)
{
    // One arg call fills the three places in a single pass, so a "%2" inside the reported
    // architecture is not taken for a place to fill.
    QString text = tr("Java test succeeded!<br />Platform reported: %1<br />Java version reported: %2<br />Java vendor reported: %3<br />")
                       .arg(asRichText(result.architecture), asRichText(result.version.toString()), asRichText(result.vendor));
    // A Java that passed may still have written to its error output; that is added as warnings.
    if (!result.standardError.isEmpty())
        text += tr("<br />Warnings:<br /><font color=\"orange\">%1</font>").arg(asRichText(result.standardError));
    show(parent, tr("Java test success"), text, UserQuestions::Icon::Information, false);
}

void javaArgsWereBad(QWidget* parent, const JavaChecker::Result& result)
{
    const QString text = tr("The specified Java binary didn't work with the arguments you provided:<br />") +
                         QStringLiteral("<font color=\"red\">%1</font>").arg(asRichText(result.standardError));
    show(parent, tr("Java test failure"), text, UserQuestions::Icon::Warning, false);
}

void javaBinaryWasBad(QWidget* parent, const JavaChecker::Result&)
{
    show(parent, tr("Java test failure"),
         tr("The specified Java binary didn't work.<br />You should press 'Detect', or set the path to the Java executable.<br />"),
         UserQuestions::Icon::Warning, false);
}

void javaCheckNotFound(QWidget* parent)
{
    show(parent, tr("Java test failure"), tr("Java checker library could not be found. Please check your installation."),
         UserQuestions::Icon::Warning, false);
}

}  // namespace JavaCommon
