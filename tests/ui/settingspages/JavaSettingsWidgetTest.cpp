/*
 * Checks the Java editor in its two forms: without an instance it edits the global settings, with
 * one it edits the overrides of that instance. The tests fill settings first and build the editor
 * afterwards, because it loads them on construction; they then change child widgets and compare
 * what is stored, in most cases after saveSettings(). The amount of system memory comes from a
 * replaceable static source, so the memory notices do not depend on the machine. Runtimes to be
 * probed are small shell scripts that leave traces in the data folder, from which the tests see
 * how often a probe started and whether it still runs.
 */
#include "ui/settingspages/JavaSettingsWidget.h"

#include "../../java/JavaTestSupport.h"
#include "SettingsPagesSupport.h"
#include "TestHttpServer.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "ui/mainwindow/InstanceWindow.h"
#include "ui/settingspages/JavaPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

using SettingsPages::child;
using Reply = TestHttpServer::Reply;

namespace {

// The notice is compared with its markup, so a right text in the wrong colour fails too.
const QString yellow = QStringLiteral("<span style='color:#f5c211'>%1</span>");
const QString red = QStringLiteral("<span style='color:red'>%1</span>");

// All entries share one release time and type, so the ids alone can decide which rows appear.
QByteArray javaList(const QStringList& ids)
{
    QJsonArray versions;
    for (const QString& id : ids)
        versions.append(QJsonObject{{"version", id}, {"releaseTime", "2024-01-01T00:00:00Z"}, {"type", "release"}});
    return QJsonDocument(QJsonObject{{"formatVersion", 1}, {"uid", "net.minecraft.java"}, {"versions", versions}}).toJson();
}

// The majors of the pinned rows and their texts, top to bottom.
QList<std::pair<int, QString>> pinnedRows(JavaSettingsWidget& editor)
{
    QList<std::pair<int, QString>> rows;
    // A pinned row is a label whose buddy is a line edit, and other labels in the group are passed
    // over. From "Java 17:" mid(5) leaves "17:" and chopped(1) leaves "17".
    auto* group = child<QGroupBox>(&editor, "pinnedJavaGroupBox");
    for (QLabel* label : group->findChildren<QLabel*>()) {
        if (auto* edit = qobject_cast<QLineEdit*>(label->buddy()))
            rows.append({label->text().mid(5).chopped(1).toInt(), edit->text()});
    }
    // Orders the rows by major, so the comparisons do not depend on the order in which the labels
    // were created.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Null when no row has this major, so the tests compare majors() first and then use the result
// directly.
QLineEdit* pinnedRow(JavaSettingsWidget& editor, int major)
{
    for (QLabel* label : child<QGroupBox>(&editor, "pinnedJavaGroupBox")->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Java %1:").arg(major))
            return qobject_cast<QLineEdit*>(label->buddy());
    }
    return nullptr;
}

// A major with two rows would appear twice, so comparing this list also shows that each has a
// single row.
QList<int> majors(JavaSettingsWidget& editor)
{
    QList<int> list;
    for (const auto& [major, text] : pinnedRows(editor))
        list.append(major);
    return list;
}

// A process that is gone has no stat file. For one that exists, the state letter follows the
// program name in brackets, as in "123 (sleep) Z 1", which is what the search for ") Z " relies
// on.
bool processRuns(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // A zombie has ended too.
    return !status.readAll().contains(") Z ");
}

}  // namespace

class JavaSettingsWidgetTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;
    TestHttpServer m_meta;
    // Fetched again by init() after each restart of the services; the tests never delete it.
    MinecraftInstance* m_instance = nullptr;

    SettingsObject* global() const { return m_data.settings(); }
    QString instanceConfig() const { return QString::fromUtf8(m_data.read(QStringLiteral("instances/Game/instance.cfg"))); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_meta.start());
        // The source is static and holds for all editors. With 16000 as the total, notices begin
        // above 14400. memoryNotice() swaps it for its own rows and puts this one back.
        JavaSettingsWidget::setTotalMemorySource([] { return quint64(16000); });
    }
    void init()
    {
        QVERIFY(m_data.prepare());
        // The settings file has to exist before the restart, after which the instance list is
        // asked for "Game". Its name alone is enough here, as the editor needs no component list.
        QVERIFY(m_data.write(QStringLiteral("instances/Game/instance.cfg"), "name=Game\n"));
        QVERIFY(m_data.restart());
        // Set before any editor is built, so metadata requests go to the loopback server.
        global()->set(QStringLiteral("MetaURLOverride"), m_meta.url(QStringLiteral("/")).toString());
        m_instance = qobject_cast<MinecraftInstance*>(launcherApplication()->instances()->getInstanceById(QStringLiteral("Game")));
        QVERIFY(m_instance);
    }

    void reversedBoundsAreSwapped_data()
    {
        QTest::addColumn<int>("storedMin");
        QTest::addColumn<int>("storedMax");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("reversed") << 4096 << 1024 << 1024 << 4096;
        QTest::newRow("equal") << 2048 << 2048 << 2048 << 2048;
        // The value stored by hand exceeds what the box can hold. It shows its largest value,
        // 1048576, and saving writes that back.
        QTest::newRow("above the largest") << 512 << 2000000 << 512 << 1048576;
    }
    void reversedBoundsAreSwapped()
    {
        QFETCH(int, storedMin);
        QFETCH(int, storedMax);
        QFETCH(int, min);
        QFETCH(int, max);
        global()->set(QStringLiteral("MinMemAlloc"), storedMin);
        global()->set(QStringLiteral("MaxMemAlloc"), storedMax);
        JavaSettingsWidget editor;
        QCOMPARE(child<QSpinBox>(&editor, "minMemSpinBox")->value(), min);
        QCOMPARE(child<QSpinBox>(&editor, "maxMemSpinBox")->value(), max);
        // Saved without any edit: 4096 and 1024 in the store become 1024 and 4096, because the
        // boxes already show them in order.
        editor.saveSettings();
        QCOMPARE(global()->get(QStringLiteral("MinMemAlloc")).toInt(), min);
        QCOMPARE(global()->get(QStringLiteral("MaxMemAlloc")).toInt(), max);
        // Typed the wrong way round, saved the right way round.
        child<QSpinBox>(&editor, "minMemSpinBox")->setValue(3072);
        // The minimum of 3072 is above the maximum of 1024 at this moment. Typing may pass through
        // such a state; the order is put right in what saveSettings() stores.
        child<QSpinBox>(&editor, "maxMemSpinBox")->setValue(1024);
        editor.saveSettings();
        QCOMPARE(global()->get(QStringLiteral("MinMemAlloc")).toInt(), 1024);
        QCOMPARE(global()->get(QStringLiteral("MaxMemAlloc")).toInt(), 3072);
    }

    void memoryNotice_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("notice");
        const QString close = QStringLiteral("Your maximum memory allocation is close to your system memory capacity.");
        const QString exceeds = QStringLiteral("Your maximum memory allocation exceeds your system memory capacity.");
        // Nine tenths of 16000 is 14400, and that value itself still gives no notice. The next
        // row, 14401, is the first that does.
        QTest::newRow("90 % of the memory") << quint64(16000) << 512 << 14400 << QString();
        QTest::newRow("just above 90 %") << quint64(16000) << 512 << 14401 << yellow.arg(close);
        // A maximum equal to the total already counts as exceeding it, not as being close to it.
        QTest::newRow("all of it") << quint64(16000) << 512 << 16000 << red.arg(exceeds);
        // 1024 is far from the limit of 14400, so the notice comes from the minimum of 2048 alone.
        QTest::newRow("below the minimum") << quint64(16000) << 2048 << 1024
                                           << yellow.arg(
                                                  QStringLiteral("Your maximum memory allocation is below the minimum memory allocation."));
        // An unknown total is given as 0, and any maximum reaches that, so even 1024 counts as
        // exceeding.
        QTest::newRow("memory unknown") << quint64(0) << 512 << 1024 << red.arg(exceeds);
    }
    void memoryNotice()
    {
        QFETCH(quint64, total);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, notice);
        // The number is captured by value, since the static source is kept beyond the scope of
        // this statement.
        JavaSettingsWidget::setTotalMemorySource([total] { return total; });
        JavaSettingsWidget editor;
        child<QSpinBox>(&editor, "minMemSpinBox")->setValue(min);
        child<QSpinBox>(&editor, "maxMemSpinBox")->setValue(max);
        auto* label = child<QLabel>(&editor, "labelMaxMemNotice");
        // The editor is never shown, so isVisible() would be false in all rows. isVisibleTo()
        // tells whether the label would appear along with the editor.
        QCOMPARE(label->isVisibleTo(&editor), !notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(label->text(), notice);
        JavaSettingsWidget::setTotalMemorySource([] { return quint64(16000); });
    }

    // Text that names no major gives no row and is gone after the next save.
    void storedPinsGiveRowsAndOnlyRealOnesAreSaved()
    {
        const QString missing = QStringLiteral("/nowhere/java11/bin/java");
        global()->set(QStringLiteral("PinnedJavaPaths"),
                      QStringLiteral(R"({"11": "%1", "x": "/a", "0": "/b", "08": "/d", "99999999999": "/c"})").arg(missing));
        JavaSettingsWidget editor;
        // 8, 17, 21 and 25 are there without any pin, and 11 joins them from the store. "x" is no
        // number, "0" no major, "08" not the plain form of one, and the long one does not fit into
        // an int.
        QCOMPARE(majors(editor), (QList<int>{8, 11, 17, 21, 25}));
        QCOMPARE(pinnedRow(editor, 11)->text(), missing);
        // The row for 8 is one of the defaults and stays empty: "08" is not read as another
        // spelling of it.
        QCOMPARE(pinnedRow(editor, 8)->text(), QString());
        // Blanks count as no path, so 17 must be missing from what is saved.
        pinnedRow(editor, 17)->setText(QStringLiteral("   "));
        // The box opens during saveSettings(), so its answer has to be queued first. It names the
        // pin for Java 11, the one row with a real text, and that pin is stored all the same.
        SettingsPages::BoxSeen seen;
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::Ok, &seen)});
        editor.saveSettings();
        QCOMPARE(global()->get(QStringLiteral("PinnedJavaPaths")).toString(), QStringLiteral(R"({"11":"%1"})").arg(missing));
        QCOMPARE(seen.title, QStringLiteral("Pinned Java Installations"));
        QVERIFY(seen.text.endsWith(QStringLiteral("\n\nJava 11: ") + missing));
    }

    // Valid JSON of the wrong kind is treated like an empty store. The next save replaces the
    // array with an empty object.
    void aStoredValueThatIsNoObjectGivesTheDefaultRows()
    {
        global()->set(QStringLiteral("PinnedJavaPaths"), QStringLiteral(R"(["/usr/bin/java"])"));
        JavaSettingsWidget editor;
        QCOMPARE(majors(editor), (QList<int>{8, 17, 21, 25}));
        editor.saveSettings();
        QCOMPARE(global()->get(QStringLiteral("PinnedJavaPaths")).toString(), QStringLiteral("{}"));
    }

    // Runs last among the global editors: once loaded, the metadata stays loaded.
    void zMetadataMajorsJoinTheRowsKeepingTheirTexts()
    {
        m_meta.serve("/index.json", Reply::ok(R"({"formatVersion": 1, "packages": [{"uid": "net.minecraft.java"}]})"));
        // Of these ids 8 and 17 have rows already and 16 is new. "java08", "foo" and "java0" must
        // give none, by the same rule as for stored pins.
        m_meta.serve("/net.minecraft.java/index.json", Reply::ok(javaList({"java8", "java16", "java17", "java08", "foo", "java0"})));
        global()->set(QStringLiteral("PinnedJavaPaths"), QStringLiteral(R"({"21": "/usr/bin/java"})"));
        JavaSettingsWidget editor;
        // No metadata has arrived at this point, so the rows are the defaults, with 21 holding its
        // stored path.
        QCOMPARE(majors(editor), (QList<int>{8, 17, 21, 25}));
        // Typed but not saved, so the text lives in the widget alone. Rebuilding the rows from the
        // store would lose it.
        pinnedRow(editor, 8)->setText(QStringLiteral("typed before the list came"));
        // A load that an earlier editor left running may fail this one's; the list is loaded here for sure.
        Meta::VersionList::Ptr list = launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft.java"));
        // The metadata outlives the restarts between tests, the network does not: a load that an earlier test
        // left on the replaced network never ends and would be joined by every new one.
        for (Meta::BaseEntity* entity :
             {static_cast<Meta::BaseEntity*>(launcherApplication()->metadataIndex()), static_cast<Meta::BaseEntity*>(list.get())}) {
            if (const Task::Ptr stale = entity->loadTask(); stale->isRunning())
                stale->abort();
        }
        // Up to three loads of at most ten seconds each, ending as soon as the list is there. The
        // shared pointer keeps the task alive while the spy waits for it.
        for (int attempt = 0; attempt < 3 && !list->isLoaded(); ++attempt) {
            const Task::Ptr load = list->getLoadTask(false);
            QSignalSpy done(load.get(), &Task::finished);
            load->start();
            done.wait(10000);
        }
        QVERIFY(list->isLoaded());
        // Called directly, so the rows are renewed whether or not the editor's own load got
        // through. 16 is then added with no text, while the typed text in 8 and the stored path in
        // 21 both stay.
        editor.loadSettings();
        QCOMPARE(majors(editor), (QList<int>{8, 16, 17, 21, 25}));
        QCOMPARE(pinnedRow(editor, 8)->text(), QStringLiteral("typed before the list came"));
        QCOMPARE(pinnedRow(editor, 16)->text(), QString());
        QCOMPARE(pinnedRow(editor, 21)->text(), QStringLiteral("/usr/bin/java"));
    }

    // The box allows several lines, but the stored value has one: the line break becomes a single
    // space between the arguments.
    void jvmArgumentsAreSavedOnOneLine()
    {
        JavaSettingsWidget editor;
        child<QPlainTextEdit>(&editor, "jvmArgsTextBox")->setPlainText(QStringLiteral("-Da=1\n-Db=2"));
        editor.saveSettings();
        QCOMPARE(global()->get(QStringLiteral("JvmArgs")).toString(), QStringLiteral("-Da=1 -Db=2"));
    }

    void theDownloaderSwitchDecidesTheAutomaticOptions_data()
    {
        QTest::addColumn<bool>("downloader");
        QTest::newRow("with the downloader") << true;
        QTest::newRow("without it") << false;
    }
    void theDownloaderSwitchDecidesTheAutomaticOptions()
    {
        QFETCH(bool, downloader);
        // Both options start switched on, so the test can tell a box that was cleared from one
        // that was never set.
        global()->set(QStringLiteral("AutomaticJavaSwitch"), true);
        global()->set(QStringLiteral("AutomaticJavaDownload"), true);
        JavaSettingsWidget editor(nullptr, nullptr, downloader);
        auto* detect = child<QCheckBox>(&editor, "autodetectJavaCheckBox");
        auto* download = child<QCheckBox>(&editor, "autodownloadJavaCheckBox");
        auto* update = child<QCheckBox>(&editor, "autoupdateJavaCheckBox");
        // The global editor hides its download button in both rows; the instance editor further
        // down shows it when there is a downloader.
        QVERIFY(child<QPushButton>(&editor, "javaDownloadBtn")->isHidden());
        QCOMPARE(download->isHidden(), !downloader);
        QCOMPARE(update->isHidden(), !downloader);
        detect->setChecked(false);
        QVERIFY(!child<QGroupBox>(&editor, "pinnedJavaGroupBox")->isEnabled());
        // With the downloader, downloading depends on detection: switching detection off clears
        // and disables it. Without the downloader the hidden box is left alone and stays checked.
        QCOMPARE(download->isChecked(), !downloader);
        QCOMPARE(download->isEnabled(), !downloader);
        JavaSettingsWidget instanceEditor(m_instance, nullptr, downloader);
        QCOMPARE(child<QPushButton>(&instanceEditor, "javaDownloadBtn")->isHidden(), !downloader);
        // Pins belong to the global settings, so the instance editor hides their group with or
        // without the downloader.
        QVERIFY(child<QGroupBox>(&instanceEditor, "pinnedJavaGroupBox")->isHidden());
    }

    void aTypedPathClearsTheAutomaticChoiceAtOnce()
    {
        m_instance->settings()->set(QStringLiteral("OverrideJavaLocation"), true);
        m_instance->settings()->set(QStringLiteral("JavaPath"), QStringLiteral("/auto/java"));
        m_instance->settings()->set(QStringLiteral("AutomaticJava"), true);
        JavaSettingsWidget editor(m_instance);
        // Loading fills the path box as well, and that must not count as typing: the automatic
        // choice is still on after construction.
        QVERIFY(m_instance->settings()->get(QStringLiteral("AutomaticJava")).toBool());
        // What the automatic selection writes shows at once and is still automatic.
        m_instance->settings()->set(QStringLiteral("JavaPath"), QStringLiteral("/auto/other"));
        QCOMPARE(child<QLineEdit>(&editor, "javaPathTextBox")->text(), QStringLiteral("/auto/other"));
        QVERIFY(m_instance->settings()->get(QStringLiteral("AutomaticJava")).toBool());
        // A key press and not setText(), because QLineEdit tells edits by the user apart from
        // texts set by the program. Just the former may end the automatic choice.
        QTest::keyClick(child<QLineEdit>(&editor, "javaPathTextBox"), Qt::Key_X);
        QVERIFY(!m_instance->settings()->get(QStringLiteral("AutomaticJava")).toBool());
        // The file has changed although saveSettings() was not called.
        QVERIFY(instanceConfig().contains(QStringLiteral("AutomaticJava=false")));
    }

    void anUncheckedMemoryGroupFollowsTheGlobalValues()
    {
        m_instance->settings()->set(QStringLiteral("OverrideMemory"), true);
        m_instance->settings()->set(QStringLiteral("MaxMemAlloc"), 3000);
        JavaSettingsWidget editor(m_instance);
        auto* memory = child<QGroupBox>(&editor, "memoryGroupBox");
        QVERIFY(memory->isCheckable() && memory->isChecked());
        memory->setChecked(false);
        editor.saveSettings();
        // The key is removed and not overwritten with the global number. The instance therefore
        // goes on following the global value when that changes later.
        QVERIFY(!instanceConfig().contains(QStringLiteral("MaxMemAlloc")));
        QCOMPARE(m_instance->settings()->get(QStringLiteral("MaxMemAlloc")), global()->get(QStringLiteral("MaxMemAlloc")));
    }

    // The test button refuses memory arguments with the warning instead of starting a probe. The
    // check is polled, as the box may come after the click has returned.
    void memoryArgumentsAreRefusedByTheTest()
    {
        JavaSettingsWidget editor;
        child<QPlainTextEdit>(&editor, "jvmArgsTextBox")->setPlainText(QStringLiteral("-Xmx1G"));
        SettingsPages::BoxSeen seen;
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::Ok, &seen)});
        child<QPushButton>(&editor, "javaTestBtn")->click();
        QTRY_COMPARE(seen.title, QStringLiteral("JVM arguments warning"));
    }

    void withoutTheProbeProgramTheTestSaysSo()
    {
        // Replaces the Java environment for this slot with one that has no folder for the probe
        // program.
        JavaTests::TestJavaEnvironment noJars;
        noJars.jarFolder.clear();
        JavaSettingsWidget editor;
        SettingsPages::BoxSeen test;
        SettingsPages::BoxSeen detect;
        // The answers are used in order, the first for the test button and the second for
        // detection. Waiting for the first text before the second click keeps them from being
        // mixed up.
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::Ok, &test), SettingsPages::pressKeeping(QMessageBox::Ok, &detect)});
        child<QPushButton>(&editor, "javaTestBtn")->click();
        QTRY_COMPARE(test.text, QStringLiteral("Java checker library could not be found. Please check your installation."));
        child<QPushButton>(&editor, "javaDetectBtn")->click();
        QTRY_COMPARE(detect.text, test.text);
    }

    void twoQuickClicksStartOneProbe()
    {
        JavaTests::TestJavaEnvironment jars;
        const QString starts = m_data.path(QStringLiteral("starts"));
        // Each run adds one line to "starts" and then sleeps five seconds, so the first probe is
        // still busy at the second click. A second probe would leave "start" there twice.
        const QString java =
            JavaTests::writeScript(m_data.path(QStringLiteral("slow-java")), "echo start >> '" + starts.toUtf8() + "'\nexec sleep 5\n");
        JavaSettingsWidget editor;
        child<QLineEdit>(&editor, "javaPathTextBox")->setText(java);
        child<QPushButton>(&editor, "javaTestBtn")->click();
        child<QPushButton>(&editor, "javaTestBtn")->click();
        QTRY_VERIFY(QFileInfo::exists(starts));
        // Time for a wrongly started second probe to write its line too.
        QTest::qWait(200);
        QCOMPARE(m_data.read(QStringLiteral("starts")), QByteArray("start\n"));
    }

    // The probe's answer would open boxes over a window that is gone.
    void aTestStillRunningEndsSilentlyWithItsWindow()
    {
        JavaTests::TestJavaEnvironment jars;
        const QString pidFile = m_data.path(QStringLiteral("probe.pid"));
        // The shell writes its own process id and then becomes sleep through exec, which keeps the
        // id. The number in the file is therefore that of the process the editor started, and
        // without intervention it would run for thirty seconds.
        const QString java =
            JavaTests::writeScript(m_data.path(QStringLiteral("sleepy-java")), "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 30\n");
        m_instance->settings()->set(QStringLiteral("OverrideJavaLocation"), true);
        m_instance->settings()->set(QStringLiteral("JavaPath"), java);
        // A QPointer turns null once the window is deleted, which is how the test sees its end
        // below.
        QPointer<InstanceWindow> window = launcherApplication()->showInstanceWindow(m_instance, QStringLiteral("settings"));
        QVERIFY(window);
        auto* editor = window->findChild<JavaSettingsWidget*>();
        QVERIFY(editor);
        child<QPushButton>(editor, "javaTestBtn")->click();
        // The shell creates the file before it writes the number, so the test waits for content
        // and not for the file.
        QTRY_VERIFY(!m_data.read(QStringLiteral("probe.pid")).trimmed().isEmpty());
        const qint64 pid = m_data.read(QStringLiteral("probe.pid")).trimmed().toLongLong();
        QVERIFY(processRuns(pid));
        // Would close any box that opened, so a failure shows as a count and does not leave the
        // test stuck behind a modal box.
        ModalAnswers answers({[](QWidget* box) { qobject_cast<QDialog*>(box)->reject(); }});
        window->close();
        // Deletion and the end of the process may both come some time after close(), so each is
        // polled. Then a short wait gives a late box its chance to appear.
        QTRY_VERIFY(!window);
        QTRY_VERIFY(!processRuns(pid));
        QTest::qWait(100);
        QCOMPARE(answers.answered(), 0);
    }

    // The wheel over a memory box scrolls the page until the box has the focus; only then it changes the value.
    void theWheelScrollsThePageUntilABoxIsFocused()
    {
        global()->set(QStringLiteral("MinMemAlloc"), 512);
        JavaPage page(nullptr, false);
        // Low enough that the content does not fit, since without a scroll range there would be
        // nothing to observe.
        page.resize(640, 300);
        page.show();
        page.activateWindow();
        // The box can take the keyboard focus below only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* box = child<QSpinBox>(&page, "minMemSpinBox");
        QScrollArea* area = nullptr;
        // Climbs from the box to the nearest scroll area around it, which is the one that receives
        // a wheel event the box ignores.
        for (QWidget* parent = box->parentWidget(); parent && !area; parent = parent->parentWidget())
            area = qobject_cast<QScrollArea*>(parent);
        QVERIFY(area);
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        area->ensureWidgetVisible(box);
        const int scrolledTo = bar->value();
        // The wheel turns downwards, so there has to be room left below the starting position.
        QVERIFY(scrolledTo < bar->maximum());
        // Like the mouse, it aims at the innermost widget under the pointer, for instance the line
        // edit inside the spin box, and maps the position into that widget. The delta of -120 is
        // one notch downwards.
        const auto wheelOverTheBox = [box] {
            QWidget* under = box->childAt(box->rect().center());
            QWidget* target = under ? under : box;
            const QPointF at = target->mapFrom(box, QPointF(box->rect().center()));
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // As from the mouse, as QTest sends its events: only such a wheel goes on to the parents when ignored.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(target, &wheel);
        };

        wheelOverTheBox();
        QCOMPARE(box->value(), 512);
        QVERIFY(!box->hasFocus());
        QVERIFY2(bar->value() > scrolledTo, qPrintable(QStringLiteral("%1 -> %2").arg(scrolledTo).arg(bar->value())));

        box->setFocus(Qt::MouseFocusReason);
        QVERIFY(box->hasFocus());
        wheelOverTheBox();
        // One notch now lowers the value by a single step of 128: 512 becomes 384.
        QCOMPARE(box->value(), 384);
    }

    void screenshots()
    {
        global()->set(QStringLiteral("PinnedJavaPaths"), QStringLiteral(R"({"17": "/usr/lib/jvm/java-17-openjdk-amd64/bin/java"})"));
        global()->set(QStringLiteral("AutomaticJavaSwitch"), true);
        JavaPage page(nullptr, false);
        TestSupport::grabToPng(&page, QStringLiteral("java-page-pinned"), QSize(720, 900), SettingsPages::reviewFolder());

        // 15000 lies between the limit of 14400 and the total of 16000, which gives the yellow
        // notice; 20000 further down is above the total and gives the red one. Each picture has
        // its own editor, built after the value is set.
        m_instance->settings()->set(QStringLiteral("OverrideMemory"), true);
        m_instance->settings()->set(QStringLiteral("MaxMemAlloc"), 15000);
        JavaSettingsWidget yellowNotice(m_instance);
        TestSupport::grabToPng(&yellowNotice, QStringLiteral("instance-java-close-to-memory"), QSize(640, 620),
                               SettingsPages::reviewFolder());
        m_instance->settings()->set(QStringLiteral("MaxMemAlloc"), 20000);
        JavaSettingsWidget redNotice(m_instance);
        TestSupport::grabToPng(&redNotice, QStringLiteral("instance-java-above-memory"), QSize(640, 620), SettingsPages::reviewFolder());
    }
};

// Built by hand because the editor and the instance window work on the services of the launcher's
// Application. It exists before the test object's members and outlives them.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    JavaSettingsWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "JavaSettingsWidgetTest.moc"
