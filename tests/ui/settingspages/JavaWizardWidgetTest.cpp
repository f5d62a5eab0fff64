/*
 * Drives JavaWizardWidget, and the wizard page built around it, through their child controls, and
 * checks the status icon, the memory verdict, the message boxes and the stored settings. Small
 * shell scripts in a temporary folder play the Java runtime, so a test chooses the reported
 * architecture, the delay or the failure; a few tests use a real Java and skip without one. Probes
 * run in the background, so a test types a path and then waits on the status icon, while a log
 * capture made before the typing counts the probes started. The helpers find controls by object
 * name and so work on the widget and the page alike.
 */
#include "ui/settingspages/JavaWizardWidget.h"

#include "../../java/JavaTestSupport.h"
#include "../../tasks/LogCapture.h"
#include "SettingsPagesSupport.h"
#include "UrlSpy.h"
#include "app/JavaWizardPage.h"
#include "java/JavaInstallList.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/VersionSelectWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using SettingsPages::child;

namespace {

// In the same unit as the heap sizes. The heaps set along with it go up to 4096, far below 90 % of
// it (about 58982), so the system memory verdicts stay out of the way and only the 32-bit limit
// can turn the icon bad.
const quint64 plentyOfMemory = 65536;

// Types the path as the user would, ending with its last keystroke.
void type(QWidget* widget, const QString& path)
{
    // For "true" this sets "tru" and then sends the key "e", so the widget gets one real keystroke
    // that completes the path. The path must not be empty.
    auto* edit = child<QLineEdit>(widget, "javaPathTextBox");
    edit->setText(path.chopped(1));
    // A key event inserts at the cursor and replaces a selection, so the cursor has to stand at
    // the end with nothing selected.
    edit->end(false);
    QTest::keyClicks(edit, path.right(1));
}

// QIcon::name() returns the theme name the icon was made from, so the state can be compared
// without looking at pixels.
QString statusIcon(QWidget* widget)
{
    return child<QToolButton>(widget, "javaStatusBtn")->icon().name();
}

// Whether the memory verdict shows the themed icon of that name.
bool verdictShows(QWidget* widget, const QString& iconName)
{
    // A label keeps only a pixmap, without the icon's name, so the expected icon is rendered at
    // the same logical size and compared pixel by pixel. The null check matters: with no pixmap on
    // the label and an icon missing from the theme, two null images would compare equal.
    auto* label = child<QLabel>(widget, "labelMaxMemIcon");
    const QImage shown = label->pixmap().toImage();
    const QImage expected = QIcon::fromTheme(iconName).pixmap(label->pixmap().deviceIndependentSize().toSize()).toImage();
    return !shown.isNull() && shown == expected;
}

// The explanation of the verdict sits in the tool tip of its icon, and is empty when the verdict
// is good.
QString verdictText(QWidget* widget)
{
    return child<QLabel>(widget, "labelMaxMemIcon")->toolTip();
}

// The box the widget left open with that title; null when there is none.
QMessageBox* openBox(const QString& title)
{
    // topLevelWidgets() lists hidden windows too, so the visibility check keeps a box that was
    // closed but still exists from being found.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->windowTitle() == title)
            return box;
    }
    return nullptr;
}

// The path is matched with its quotes, so a longer path that merely begins the same is not
// counted.
int probesOf(const LogCapture& log, const QString& path)
{
    return log.count(QtDebugMsg, QStringLiteral("Running java checker: \"%1\"").arg(path));
}

}  // namespace

class JavaWizardWidgetTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;
    // Holds the scripts for the whole run, as init() does not empty it. Tests therefore use folder
    // names of their own, or one would overwrite another's script.
    QTemporaryDir m_fakes;
    // Stays empty when the machine has no Java; the tests that need one then skip.
    QString m_jdk;

    // The script is always called "java" inside a folder of the given name, for example "64/java",
    // because a text that names no Java is not probed.
    QString fake(const QString& name, const QByteArray& body) const
    {
        return JavaTests::writeScript(m_fakes.filePath(name + QStringLiteral("/java")), body);
    }
    // A 64-bit Java that answers after the delay.
    QString slowJava(const QString& name, const QByteArray& delay = "1") const
    {
        // The doubled backslashes leave "\n" for printf to turn into line ends, while the single
        // ones end the shell commands. With the default delay the script sleeps one second and
        // then prints three key=value lines.
        return fake(name, "sleep " + delay + "\nprintf 'os.arch=amd64\\njava.version=17.0.1\\njava.vendor=V\\n'\n");
    }

    void setMemory(QWidget* widget, int min, int max)
    {
        // The widget can see two changes, the first pairing the new minimum with the old maximum,
        // so a caller that looks at the verdict has to wait for it to settle.
        child<QSpinBox>(widget, "minMemSpinBox")->setValue(min);
        child<QSpinBox>(widget, "maxMemSpinBox")->setValue(max);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QStringList javas = JavaTests::realJavas();
        if (!javas.isEmpty())
            m_jdk = javas.first();
    }
    void init()
    {
        QVERIFY(m_data.prepare());
        // The hook of browsingPutsThePathInAndProbesIt() captures that test's locals by reference,
        // so it must be gone before another test could open a chooser.
        GuiUtil::setFileChooserHook({});
    }
    void cleanup()
    {
        // This runs after a failed test as well, so a box left behind by an early return cannot be
        // taken by openBox() for one of the next test.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
        }
    }

    void aPathThatNamesNoJavaStartsNoProbe()
    {
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        LogCapture log;
        type(&widget, QStringLiteral("true"));
        QCOMPARE(statusIcon(&widget), QStringLiteral("status-yellow"));
        // An absence cannot be waited for with QTRY, so a fixed pause gives a probe that starts
        // late the time to show up in the log.
        QTest::qWait(100);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Running java checker")), 0);
    }

    void theMachinesJavaIsGoodAndAccepted()
    {
        if (m_jdk.isEmpty())
            QSKIP("no Java runtime on this machine");
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        type(&widget, m_jdk);
        // Read before the event loop turns, so the probe's answer cannot have been handled yet and
        // the icon must still show the waiting state.
        QCOMPARE(statusIcon(&widget), QStringLiteral("status-yellow"));
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-good"), 30000);
        // If a question came up after all, it would be answered with No and counted, instead of
        // blocking the test in a modal box. A count of 0 shows that validate() asked nothing.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No)});
        QCOMPARE(widget.validate(), JavaWizardWidget::AllOK);
        QCOMPARE(answers.answered(), 0);

        child<QToolButton>(&widget, "javaStatusBtn")->click();
        QMessageBox* box = openBox(QStringLiteral("Java test success"));
        QVERIFY(box);
        QVERIFY2(box->text().startsWith(QStringLiteral("Java test succeeded!<br />Platform reported: ")), qPrintable(box->text()));
        // Being non-modal lets click() return while the box is still open, which is how openBox()
        // can find it.
        QVERIFY(!box->isModal());
    }

    void aRunningProbeRefusesWithoutAQuestion()
    {
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        type(&widget, slowJava(QStringLiteral("slow")));
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        // The script sleeps for a second, so the probe is still running here. Yes to a question
        // would give JavaBad, as theQuestionForABadJava_data() shows, so Bad with no answer used
        // means the refusal came without asking.
        QCOMPARE(widget.validate(), JavaWizardWidget::Bad);
        QCOMPARE(answers.answered(), 0);
        // Typing what names no Java while it runs changes nothing.
        type(&widget, QStringLiteral("true"));
        // The probe of the slow script goes on although the text now reads "true", and its answer
        // still turns the icon good.
        QCOMPARE(statusIcon(&widget), QStringLiteral("status-yellow"));
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-good"), 10000);
    }

    void pathsTypedDuringAProbeProbeOnlyTheLast()
    {
        const QString running = slowJava(QStringLiteral("first"));
        // Without a delay this script would answer at once if it were ever started.
        const QString skipped = slowJava(QStringLiteral("second"), "0");
        const QString last = fake(QStringLiteral("third"), "printf 'os.arch=amd64\\njava.version=21\\njava.vendor=V\\n'\n");
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        LogCapture log;
        type(&widget, running);
        type(&widget, skipped);
        type(&widget, last);
        // Only the first path starts a probe at once. The second waits for it and is replaced by
        // the third before the first has answered.
        QCOMPARE(probesOf(log, running), 1);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Running java checker")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(probesOf(log, last), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-good"), 10000);
        // Looked at only after the last probe has answered, so a late start of the second script
        // would be in the log by now. The total of 2 is the first path and the last.
        QCOMPARE(probesOf(log, skipped), 0);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Running java checker")), 2);
    }

    void aMissingJavaIsCheckedThenReportedByTheStatusButton()
    {
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        // The path ends in "java" and so counts as naming one, but nothing is ever written there.
        type(&widget, m_fakes.filePath(QStringLiteral("none/bin/java")));
        QCOMPARE(statusIcon(&widget), QStringLiteral("status-yellow"));
        auto* status = child<QToolButton>(&widget, "javaStatusBtn");
        // With no result yet, the first click only makes the check and turns the icon bad, without
        // a box. The second click finds a result and reports it.
        status->click();
        QCOMPARE(statusIcon(&widget), QStringLiteral("status-bad"));
        QVERIFY(!openBox(QStringLiteral("Java test failure")));
        status->click();
        QMessageBox* box = openBox(QStringLiteral("Java test failure"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("The specified file either doesn't exist or is not a proper executable."));
    }

    // What the runtime printed shows as text, never as markup of the box.
    void theProbesOutputIsShownLiterally_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("shown");
        // The script's "<b>x</b>" must come out as "&lt;b&gt;x&lt;/b&gt;" and each line end as
        // "<br />", so two echoed lines end in two breaks. The exit code 1 selects the message
        // about the failed start.
        QTest::newRow("standard error of a failed start") << QByteArray("echo '<b>x</b>' >&2\necho 'second & line' >&2\nexit 1\n")
                                                          << "The specified Java binary didn't start properly.<br />"
                                                          << "<font color=\"red\">&lt;b&gt;x&lt;/b&gt;<br />second &amp; line<br /></font>";
        // This script ends with success but prints no key=value line, which selects the other
        // message.
        QTest::newRow("unusable output") << QByteArray("echo '<i>y</i>'\n")
                                         << "The specified Java binary returned unexpected results:<br />"
                                         << "<font color=\"red\">&lt;i&gt;y&lt;/i&gt;<br /></font>";
    }
    void theProbesOutputIsShownLiterally()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, start);
        QFETCH(QString, shown);
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        // The row's name serves as the folder name, so each row has its own script. The names
        // contain spaces, so a path with spaces is run as well.
        type(&widget, fake(QString::fromLatin1(QTest::currentDataTag()), body));
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-bad"), 10000);
        child<QToolButton>(&widget, "javaStatusBtn")->click();
        QMessageBox* box = openBox(QStringLiteral("Java test failure"));
        QVERIFY(box);
        // The box interprets markup, which is why the runtime's output has to be escaped before it
        // goes in.
        QCOMPARE(box->textFormat(), Qt::RichText);
        QCOMPARE(box->text(), start + shown);
    }

    void theMemoryVerdict_data()
    {
        QTest::addColumn<quint64>("ram");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        const QString smaller = "Your maximum memory allocation is smaller than the minimum value";
        const QString exceeds = "Your maximum memory allocation exceeds your system memory capacity.";
        const QString approaches = "Your maximum memory allocation approaches your system memory capacity.";
        const QString bits32 = "You are exceeding the maximum allocation supported by 32-bit installations of Java.";
        QTest::newRow("maximum below minimum") << quint64(16384) << 2048 << 1024 << "status-yellow" << smaller;
        // A maximum equal to the memory already counts as exceeding it.
        QTest::newRow("maximum at the memory") << quint64(8192) << 512 << 8192 << "status-bad" << exceeds;
        // With 0 as the memory, 512 lies above it, so an unknown size gives the same verdict as a
        // heap that is too large.
        QTest::newRow("memory unknown") << quint64(0) << 256 << 512 << "status-bad" << exceeds;
        // 90 % of 8192 is 7372.8, so 7500 is above that mark but below the memory itself. It is
        // also past the 32-bit limit, so the row shows that the system memory verdict takes
        // precedence.
        QTest::newRow("above 90 %") << quint64(8192) << 512 << 7500 << "status-yellow" << approaches;
        // 90 % of 10240 is exactly 9216. The mark itself does not count as approaching, so the
        // verdict falls through to the 32-bit limit, which applies as no probe has found a 64-bit
        // Java.
        QTest::newRow("at 90 %") << quint64(10240) << 512 << 9216 << "status-bad" << bits32;
        QTest::newRow("32-bit limit before a probe") << quint64(16384) << 512 << 4096 << "status-bad" << bits32;
        QTest::newRow("within the 32-bit limit") << quint64(16384) << 512 << 2048 << "status-good"
                                                 << "";
    }
    void theMemoryVerdict()
    {
        QFETCH(quint64, ram);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        JavaWizardWidget widget(nullptr, false, ram);
        setMemory(&widget, min, max);
        // The verdict waits until the values have settled.
        QTRY_VERIFY(verdictShows(&widget, icon));
        QCOMPARE(verdictText(&widget), text);
        // The getters put the two values in order, whatever the spin boxes hold: 2048 and 1024 are
        // reported as a minimum of 1024 and a maximum of 2048.
        QCOMPARE(widget.minHeapSize(), std::min(min, max));
        QCOMPARE(widget.maxHeapSize(), std::max(min, max));
    }

    void a64BitProbeLiftsThe32BitLimit()
    {
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        // Until a probe reports a 64-bit Java, 4096 is judged by the 32-bit limit.
        setMemory(&widget, 512, 4096);
        QTRY_VERIFY(verdictShows(&widget, QStringLiteral("status-bad")));
        LogCapture log;
        const QString java = fake(QStringLiteral("64"), "printf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'\n");
        type(&widget, java);
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-good"), 10000);
        // Checked without waiting: the verdict has to be renewed together with the status icon
        // when the probe answers.
        QVERIFY(verdictShows(&widget, QStringLiteral("status-good")));
        QCOMPARE(verdictText(&widget), QString());
        // The probe runs with the chosen heap as its arguments, so the log line tells which values
        // were tried.
        QVERIFY2(log.count(QtDebugMsg, QStringLiteral("-Xms512m -Xmx4096m")) == 1,
                 qPrintable(log.matching(QtDebugMsg, QStringLiteral("Running")).join(u'\n')));
        // A new maximum probes the Java again with it.
        setMemory(&widget, 512, 3072);
        QTRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("-Xms512m -Xmx3072m")), 1);
    }

    // The question when the Java does not work: the answer, the outcome and the help page opened.
    void theQuestionForABadJava_data()
    {
        QTest::addColumn<bool>("probe32Bit");
        // The enum values travel as int, so these columns need no metatype of their own.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("helpOpened");
        // Only Yes lets the user go on with the Java that does not work, as JavaBad; No and Help
        // both keep the user on the page with Bad.
        QTest::newRow("Yes") << false << int(QMessageBox::Yes) << int(JavaWizardWidget::JavaBad) << "No Java version selected" << false;
        QTest::newRow("No") << false << int(QMessageBox::No) << int(JavaWizardWidget::Bad) << "No Java version selected" << false;
        QTest::newRow("Help") << false << int(QMessageBox::Help) << int(JavaWizardWidget::Bad) << "No Java version selected" << true;
        // The path is changed after this probe, yet its 32-bit answer still decides the title of
        // the question.
        QTest::newRow("after a 32-bit probe") << true << int(QMessageBox::Yes) << int(JavaWizardWidget::JavaBad) << "32-bit Java detected"
                                              << false;
    }
    void theQuestionForABadJava()
    {
        QFETCH(bool, probe32Bit);
        QFETCH(int, answer);
        QFETCH(int, outcome);
        QFETCH(QString, title);
        QFETCH(bool, helpOpened);
        // No and Help give the same outcome, so the links opened are what tells them apart.
        UrlSpy links({QStringLiteral("https"), QStringLiteral("http")});
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        setMemory(&widget, 512, 4096);
        QTRY_VERIFY(verdictShows(&widget, QStringLiteral("status-bad")));
        if (probe32Bit) {
            type(&widget, fake(QStringLiteral("32"), "printf 'os.arch=x86\\njava.version=1.8.0\\njava.vendor=V\\n'\n"));
            QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-good"), 10000);
            // Good is accepted as it is, even a 32-bit Java with more than it can hold.
            QCOMPARE(widget.validate(), JavaWizardWidget::AllOK);
        }
        // Nothing is ever written at this path. Typing it takes back the good result of the 32-bit
        // probe, so validate() has to ask.
        type(&widget, m_fakes.filePath(QStringLiteral("gone/java")));

        SettingsPages::BoxSeen seen;
        // The answer must be arranged first, because validate() does not return until its question
        // is answered.
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::StandardButton(answer), &seen)});
        QCOMPARE(int(widget.validate()), outcome);
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(seen.title, title);
        QVERIFY2(seen.text.contains(QStringLiteral("%1 will not be able to start Minecraft.").arg(BuildConfig.launcherDisplayName)),
                 qPrintable(seen.text));
        const QList<QUrl> expected{QUrl(BuildConfig.helpPageUrl.arg(QStringLiteral("java-wizard")))};
        QCOMPARE(links.opened, helpOpened ? expected : QList<QUrl>{});
    }

    void browsingPutsThePathInAndProbesIt()
    {
        const QString java = fake(QStringLiteral("browsed"), "printf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'\n");
        GuiUtil::FileChooserRequest asked;
        // Takes the place of the file dialog: it keeps the request for the checks below and
        // answers with the script and its folder. It is called within click(), while the captured
        // locals are still alive.
        GuiUtil::setFileChooserHook([&](const GuiUtil::FileChooserRequest& request) {
            asked = request;
            return GuiUtil::FileChooserAnswer{{java}, QFileInfo(java).path()};
        });
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        child<QPushButton>(&widget, "javaBrowseBtn")->click();
        QCOMPARE(asked.caption, QStringLiteral("Find Java executable"));
        QCOMPARE(asked.filter, QStringLiteral("Java (java)"));
        QCOMPARE(child<QLineEdit>(&widget, "javaPathTextBox")->text(), java);
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-good"), 10000);
    }

    void autoDownloadTakesThePlaceOfTheManualChoice()
    {
        JavaWizardWidget widget(nullptr, true, plentyOfMemory);
        widget.show();
        auto* detect = child<QCheckBox>(&widget, "autodetectJavaCheckBox");
        auto* download = child<QCheckBox>(&widget, "autodownloadCheckBox");
        QVERIFY(download);
        // The box is ticked by initialize(), not by the constructor.
        QVERIFY(!download->isChecked());
        widget.initialize();
        QVERIFY(download->isChecked());
        const QList<QWidget*> manual{child<QLineEdit>(&widget, "javaPathTextBox"), child<QPushButton>(&widget, "javaBrowseBtn"),
                                     child<QToolButton>(&widget, "javaStatusBtn"), widget.findChild<VersionSelectWidget*>(),
                                     child<QPushButton>(&widget, "javaDownloadBtn")};
        // isHidden() tells whether the control itself was hidden, regardless of its parents. The
        // null checks keep a control that was not found from crashing the test and name it
        // "missing" instead.
        for (QWidget* control : manual)
            QVERIFY2(control && control->isHidden(), control ? control->objectName().toLatin1().constData() : "missing");
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No)});
        // JavaBad comes without a question here, unlike in the manual choice, and
        // autoDownloadJava() tells the caller that a download was chosen.
        QCOMPARE(widget.validate(), JavaWizardWidget::JavaBad);
        QCOMPARE(answers.answered(), 0);
        QVERIFY(widget.autoDownloadJava());

        // Turning detection off unticks and disables the download and brings the manual controls
        // back. Turning it on again only enables the box; it does not tick it.
        detect->setChecked(false);
        QVERIFY(!download->isChecked());
        QVERIFY(!download->isEnabled());
        for (QWidget* control : manual)
            QVERIFY(!control->isHidden());
        detect->setChecked(true);
        QVERIFY(download->isEnabled());
        QVERIFY(!download->isChecked());
    }

    void withoutTheDownloaderThereIsNoAutoDownload()
    {
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        widget.initialize();
        // child() gives null for a control that does not exist, so these lines check that the
        // controls were never made, not merely hidden.
        QVERIFY(!child<QCheckBox>(&widget, "autodownloadCheckBox"));
        QVERIFY(!child<QPushButton>(&widget, "javaDownloadBtn"));
        QVERIFY(!widget.autoDownloadJava());
        QVERIFY(!widget.findChild<VersionSelectWidget*>()->isHidden());
    }

    void initializeTakesTheStoredMemory()
    {
        // Stored before initialize() reads them. 3072 is past the 32-bit limit and nothing has
        // been probed, so the expected verdict is bad.
        m_data.settings()->set(QStringLiteral("MinMemAlloc"), 1024);
        m_data.settings()->set(QStringLiteral("MaxMemAlloc"), 3072);
        JavaWizardWidget widget(nullptr, false, plentyOfMemory);
        widget.initialize();
        QCOMPARE(child<QSpinBox>(&widget, "minMemSpinBox")->value(), 1024);
        QCOMPARE(child<QSpinBox>(&widget, "maxMemSpinBox")->value(), 3072);
        // The verdict of the stored values comes at once.
        QVERIFY(verdictShows(&widget, QStringLiteral("status-bad")));
        // Initializing must not store a Java path on its own.
        QCOMPARE(m_data.settingsFileText().contains("JavaPath"), false);
    }

    // The wizard's page stores what the widget reports: the machine's Java, as good, with its memory.
    void theWizardPageStoresTheProbedJava()
    {
        if (m_jdk.isEmpty())
            QSKIP("no Java runtime on this machine");
        JavaWizardPage page;
        page.initializePage();
        // The list picks a runtime of its own once loaded.
        QTRY_VERIFY_WITH_TIMEOUT(launcherApplication()->javalist()->isLoaded(), 30000);
        // The box exists only where the downloader is available, and while it is ticked the path
        // and its status are hidden.
        if (auto* download = page.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox")))
            download->setChecked(false);
        setMemory(&page, 768, 1536);
        // Typed only after the list has loaded, or the list's own pick could replace the path.
        type(&page, m_jdk);
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&page), QStringLiteral("status-good"), 30000);
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No)});
        QVERIFY(page.validatePage());
        QCOMPARE(answers.answered(), 0);
        QCOMPARE(m_data.settings()->get(QStringLiteral("JavaPath")).toString(), m_jdk);
        QCOMPARE(m_data.settings()->get(QStringLiteral("MinMemAlloc")).toInt(), 768);
        QCOMPARE(m_data.settings()->get(QStringLiteral("MaxMemAlloc")).toInt(), 1536);
    }

    void pictures()
    {
        if (m_jdk.isEmpty())
            QSKIP("no Java runtime on this machine");
        // With 16384 of memory, 4096 is fine for a 64-bit Java, while 16384 reaches the memory
        // itself and turns the verdict bad.
        JavaWizardWidget widget(nullptr, true, 16384);
        widget.initialize();
        child<QCheckBox>(&widget, "autodownloadCheckBox")->setChecked(false);
        setMemory(&widget, 512, 4096);
        type(&widget, m_jdk);
        QTRY_COMPARE_WITH_TIMEOUT(statusIcon(&widget), QStringLiteral("status-good"), 30000);
        QTRY_VERIFY(verdictShows(&widget, QStringLiteral("status-good")));
        TestSupport::grabToPng(&widget, QStringLiteral("JavaWizardWidget-good"), QSize(600, 500));
        // Whether the runtime starts with so large a heap depends on the machine, so the wait
        // below accepts any status but yellow.
        setMemory(&widget, 512, 16384);
        QTRY_VERIFY(verdictShows(&widget, QStringLiteral("status-bad")));
        // The runtime is probed again with the new heap; the picture shows its answer.
        QTRY_VERIFY_WITH_TIMEOUT(statusIcon(&widget) != QStringLiteral("status-yellow"), 30000);
        TestSupport::grabToPng(&widget, QStringLiteral("JavaWizardWidget-memory-red"), QSize(600, 500));
    }
};

int main(int argc, char** argv)
{
    // The application has to exist before any widget is made and, being declared first, is
    // destroyed after the test object.
    Application app(argc, argv);
    JavaWizardWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "JavaWizardWidgetTest.moc"
