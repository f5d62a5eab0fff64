/*
 * Drives the launcher settings page through its named child widgets and checks what lands in the
 * settings or in the updater. The page reads stored values while it is being constructed, so a
 * test seeds the settings or the fake updater first, then builds the page, works its widgets and
 * calls apply() to write back. Folder choosers are answered by a hook and message boxes by
 * ModalAnswers, both put in place before the click that opens them. A slot whose name ends in
 * _data feeds the slot of the same name, which then runs once per row.
 */
#include "ui/settingspages/LauncherPage.h"

#include "ModalAnswers.h"
#include "SettingsPagesSupport.h"
#include "instances/InstanceList.h"
#include "services/ExternalUpdater.h"
#include "ui/framework/GuiUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// The updater's two values, as the real one keeps them.
class FakeUpdater : public ExternalUpdater {
public:
    void checkForUpdates() override {}
    bool getAutomaticallyChecksForUpdates() override { return automatic; }
    double getUpdateCheckInterval() override { return interval; }
    bool getBetaAllowed() override { return false; }
    void setAutomaticallyChecksForUpdates(bool check) override { automatic = check; }
    void setUpdateCheckInterval(double seconds) override { interval = seconds; }
    void setBetaAllowed(bool) override {}

    // Public so that a test can seed both values before the page is built and read them back after
    // apply(). The interval is in seconds: 86400 is 24 hours.
    bool automatic = true;
    double interval = 86400;
};

using SettingsPages::child;

// Every folder chooser answers with the path, as if the user had picked it.
void chooseFolder(const QString& path)
{
    // The lambda keeps its own copy of the path because the hook outlives this call. It stays in
    // force until the next chooseFolder() or until cleanup() clears it.
    GuiUtil::setFileChooserHook([path](const GuiUtil::FileChooserRequest&) { return GuiUtil::FileChooserAnswer{{path}, path}; });
}

}  // namespace

class LauncherPageTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

    // Tests with a fetched local that is also called stored have to write this->stored to reach
    // this method.
    QString stored(const char* key) const { return m_data.settings()->get(QLatin1String(key)).toString(); }

    // Reads the rows shown in the widget from top to bottom, so it also sees additions and
    // removals that apply() has not written yet.
    QStringList listed(LauncherPage& page) const
    {
        QStringList items;
        auto* list = child<QListWidget>(&page, "additionalInstDirsList");
        for (int row = 0; row < list->count(); ++row)
            items.append(list->item(row)->text());
        return items;
    }

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, so a folder chosen in one
    // cannot answer a chooser opened in the next.
    void cleanup() { GuiUtil::setFileChooserHook({}); }

    // Each row gives the seeded text, the combo box index it leads to and the text apply() leaves
    // behind. Index 0 stands for an empty list, 1 for release alone and 2 for release with beta.
    void theModUpdateChannel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << "[]" << 0 << "[]";
        // Letter case is ignored on reading, and the value goes back in lower case.
        QTest::newRow("Release, capital R") << R"(["Release"])" << 1 << R"(["release"])";
        // The order of the stored types does not matter. They are written back release first, and
        // the space after the comma counts because the texts are compared exactly.
        QTest::newRow("beta, then release") << R"(["beta","release"])" << 2 << R"(["release", "beta"])";
        // Two entries are not enough for index 2; they have to be the two different types. This
        // list, like the two below, falls back to index 0, and apply() then replaces it with an
        // empty one.
        QTest::newRow("release twice") << R"(["release","release"])" << 0 << "[]";
        QTest::newRow("three types") << R"(["release","beta","alpha"])" << 0 << "[]";
        QTest::newRow("not a list") << "release" << 0 << "[]";
    }
    void theModUpdateChannel()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        QFETCH(QString, written);
        QVERIFY(m_data.prepare());
        m_data.settings()->set(QStringLiteral("ModUpdateReleaseTypes"), stored);
        LauncherPage page;
        QCOMPARE(child<QComboBox>(&page, "modUpdateChannelComboBox")->currentIndex(), shown);
        page.apply();
        QCOMPARE(this->stored("ModUpdateReleaseTypes"), written);
    }

    void theSortMode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("written");
        QTest::newRow("by last launch") << "LastLaunch"
                                        << "sortLastLaunchedBtn"
                                        << "LastLaunch";
        QTest::newRow("by play time") << "Playtime"
                                      << "sortByPlaytimeBtn"
                                      << "Playtime";
        // Unlike the update channel, the sort mode is matched with its letter case. A value that
        // matches nothing selects sorting by name, and apply() overwrites it with Name.
        QTest::newRow("lower case") << "lastlaunch"
                                    << "sortByNameBtn"
                                    << "Name";
    }
    void theSortMode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, checked);
        QFETCH(QString, written);
        QVERIFY(m_data.prepare());
        m_data.settings()->set(QStringLiteral("InstSortMode"), stored);
        LauncherPage page;
        QVERIFY(page.findChild<QRadioButton*>(checked)->isChecked());
        page.apply();
        QCOMPARE(this->stored("InstSortMode"), written);
    }

    // The renaming mode treats unknown values differently from the sort mode: no button is chosen
    // for the user, and with none checked apply() leaves the stored text alone.
    void anUnknownRenamingModeChecksNothingAndStays()
    {
        QVERIFY(m_data.prepare());
        m_data.settings()->set(QStringLiteral("InstRenamingMode"), QStringLiteral("Sometimes"));
        LauncherPage page;
        for (const char* button : {"askToRenameDirBtn", "alwaysRenameDirBtn", "neverRenameDirBtn"})
            QVERIFY(!child<QRadioButton>(&page, button)->isChecked());
        page.apply();
        QCOMPARE(stored("InstRenamingMode"), QStringLiteral("Sometimes"));
    }

    // The shown column is also the value expected after apply(). A stored 5000 lines is raised to
    // 10000 by the spin box, and that 10000 is then written, so opening and applying the page is
    // enough to bring a setting into range. The last row shows that 0 passes unchanged where the
    // range includes it.
    void spinBoxesHoldTheirRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("console lines below") << "ConsoleMaxLines"
                                             << "lineLimitSpinBox" << 5000 << 10000;
        QTest::newRow("time-out above") << "RequestTimeout"
                                        << "timeoutSecondsSpinBox" << 120 << 99;
        QTest::newRow("tasks below") << "NumberOfConcurrentTasks"
                                     << "numberOfConcurrentTasksSpinBox" << 0 << 1;
        QTest::newRow("retries in range") << "NetworkRetryLimit"
                                          << "networkRetryLimitSpinBox" << 0 << 0;
    }
    void spinBoxesHoldTheirRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, box);
        QFETCH(int, stored);
        QFETCH(int, shown);
        QVERIFY(m_data.prepare());
        m_data.settings()->set(key, stored);
        LauncherPage page;
        QCOMPARE(page.findChild<QSpinBox*>(box)->value(), shown);
        page.apply();
        QCOMPARE(m_data.settings()->get(key).toInt(), shown);
    }

    // The updater counts seconds and the page whole hours. 5400 seconds are 1.5 hours, shown as 1
    // and written as 3600. 700000 seconds are about 194 hours, cut to 168, which is 604800
    // seconds. So apply() can change the interval even when nobody touched the box.
    void theUpdaterInterval_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("written");
        QTest::newRow("an hour and a half") << 5400.0 << "Every 1 hours" << 3600.0;
        QTest::newRow("on launch") << 0.0 << "On Launch" << 0.0;
        QTest::newRow("more than a week") << 700000.0 << "Every 168 hours" << 604800.0;
    }
    void theUpdaterInterval()
    {
        QFETCH(double, seconds);
        QFETCH(QString, shown);
        QFETCH(double, written);
        QVERIFY(m_data.prepare());
        FakeUpdater updater;
        updater.interval = seconds;
        // Starts as false so that the true expected at the end can come only from ticking the box.
        updater.automatic = false;
        LauncherPage page(&updater, nullptr);
        // The page is never shown in this test, so isVisible() would be false for all its widgets.
        // isHidden() reports whether this group itself was hidden.
        QVERIFY(!child<QGroupBox>(&page, "updateSettingsBox")->isHidden());
        QCOMPARE(child<QSpinBox>(&page, "updateIntervalSpinBox")->text(), shown);
        QVERIFY(!child<QCheckBox>(&page, "autoUpdateCheckBox")->isChecked());
        child<QCheckBox>(&page, "autoUpdateCheckBox")->setChecked(true);
        page.apply();
        QCOMPARE(updater.interval, written);
        QVERIFY(updater.automatic);
    }

    // With no updater passed in, apply() has nowhere to put the update values and must not create
    // the updater's configuration file as a side effect.
    void withoutAnUpdaterItsGroupIsHiddenAndItsFileUntouched()
    {
        QVERIFY(m_data.prepare());
        LauncherPage page;
        QVERIFY(child<QGroupBox>(&page, "updateSettingsBox")->isHidden());
        page.apply();
        QVERIFY(!QFile::exists(m_data.path(QStringLiteral("zelthlauncher_update.cfg"))));
    }

    void theMetadataWarningFollowsTheBox()
    {
        QVERIFY(m_data.prepare());
        LauncherPage page;
        page.show();
        auto* warning = child<QLabel>(&page, "metadataWarningLabel");
        QVERIFY(warning->isHidden());
        // A single click brings up the warning before anything is saved. The key is the negative
        // of what the box offers, so apply() stores true for it.
        child<QCheckBox>(&page, "metadataEnableBtn")->click();
        QVERIFY(!warning->isHidden());
        page.apply();
        QCOMPARE(m_data.settings()->get(QStringLiteral("ModMetadataDisabled")).toBool(), true);
    }

    // The chooser hands over absolute paths, and folders below the data folder are listed by their
    // relative names. The stored list has no space after the comma, unlike the one for the update
    // channel, and the comparison is exact.
    void additionalFoldersAreStoredRelativeAndCompact()
    {
        QVERIFY(m_data.prepare());
        QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("a"))));
        QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("b"))));
        LauncherPage page;
        for (const char* folder : {"a", "b"}) {
            chooseFolder(m_data.path(QLatin1String(folder)));
            child<QPushButton>(&page, "addInstDirBtn")->click();
        }
        QCOMPARE(listed(page), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        page.apply();
        QCOMPARE(stored("AdditionalInstanceDirs"), QStringLiteral(R"(["a","b"])"));

        auto* list = child<QListWidget>(&page, "additionalInstDirsList");
        // The remove button works on the selection, so row 0 is selected first. The check that
        // follows looks at the widget alone, as apply() is not called again.
        list->item(0)->setSelected(true);
        child<QPushButton>(&page, "removeInstDirBtn")->click();
        QCOMPARE(listed(page), QStringList({QStringLiteral("b")}));
    }

    void browseButtonsNormaliseTheChosenFolder()
    {
        QVERIFY(m_data.prepare());
        const QString inside = m_data.path(QStringLiteral("my-mods"));
        // Lies next to the data folder instead of below it. Such a path is expected to stay
        // absolute in the text box, while my-mods is shortened to its name.
        const QString outside = QDir(m_data.path(QStringLiteral(".."))).absoluteFilePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(inside));
        QVERIFY(QDir().mkpath(outside));
        LauncherPage page;
        chooseFolder(inside);
        child<QPushButton>(&page, "modsDirBrowseBtn")->click();
        QCOMPARE(child<QLineEdit>(&page, "modsDirTextBox")->text(), QStringLiteral("my-mods"));
        chooseFolder(outside);
        child<QPushButton>(&page, "skinsDirBrowseBtn")->click();
        QCOMPARE(child<QLineEdit>(&page, "skinsDirTextBox")->text(), outside);
        // Cancelled, and a folder that does not exist: nothing changes.
        chooseFolder(QString());
        child<QPushButton>(&page, "skinsDirBrowseBtn")->click();
        // This folder is deliberately not created, unlike the two above. The text box still holds
        // the earlier choice, so an unwanted change would show.
        chooseFolder(m_data.path(QStringLiteral("gone")));
        child<QPushButton>(&page, "skinsDirBrowseBtn")->click();
        QCOMPARE(child<QLineEdit>(&page, "skinsDirTextBox")->text(), outside);
    }

    void typedFoldersAreStoredAsTyped()
    {
        QVERIFY(m_data.prepare());
        LauncherPage page;
        // Cleaning this path would give place!, so the exact comparison proves that typed text is
        // neither normalised nor checked for existence. The exclamation mark raises no question
        // here either; that belongs to the browse buttons.
        const QString typed = QStringLiteral("./no such/../place!");
        child<QLineEdit>(&page, "instDirTextBox")->setText(typed);
        child<QLineEdit>(&page, "javaDirTextBox")->setText(QString());
        page.apply();
        QCOMPARE(stored("InstanceDir"), typed);
        QCOMPARE(stored("JavaDir"), QString());
    }

    // An empty first folder means that nothing is added beforehand, so the second one clashes with
    // the primary folder. In the other row Extra is added first and extra is refused, which shows
    // that the comparison ignores letter case.
    void duplicateFoldersAreRefused_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("warning");
        QTest::newRow("the primary folder") << ""
                                            << "instances"
                                            << "This is already your primary instance directory.";
        QTest::newRow("other letter case") << "Extra"
                                           << "extra"
                                           << "This directory has already been added.";
    }
    void duplicateFoldersAreRefused()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, warning);
        QVERIFY(m_data.prepare());
        for (const QString& folder : {first, second})
            QVERIFY(QDir().mkpath(m_data.path(folder)));
        LauncherPage page;
        if (!first.isEmpty()) {
            chooseFolder(m_data.path(first));
            child<QPushButton>(&page, "addInstDirBtn")->click();
        }
        SettingsPages::BoxSeen seen;
        // Has to be in place before the click, since the box opens and is answered inside click().
        // The variable seen is declared first so that it outlives the answer that writes to it.
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::Ok, &seen)});
        chooseFolder(m_data.path(second));
        child<QPushButton>(&page, "addInstDirBtn")->click();
        QCOMPARE(seen.title, QStringLiteral("Duplicate directory"));
        QCOMPARE(seen.text, warning);
        QCOMPARE(seen.format, Qt::PlainText);
        // The refused folder must leave no trace: the list holds the first folder, or nothing if
        // there was none.
        QCOMPARE(listed(page), first.isEmpty() ? QStringList() : QStringList(first));
    }

    // Both buttons are tried with both answers. The answer travels as an int to fit the column and
    // is cast back to a button before use.
    void aFolderWithAnExclamationMarkIsAskedFor_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("instances, No") << "instDirBrowseBtn" << int(QMessageBox::No);
        QTest::newRow("instances, Yes") << "instDirBrowseBtn" << int(QMessageBox::Yes);
        QTest::newRow("additional, No") << "addInstDirBtn" << int(QMessageBox::No);
        QTest::newRow("additional, Yes") << "addInstDirBtn" << int(QMessageBox::Yes);
    }
    void aFolderWithAnExclamationMarkIsAskedFor()
    {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QVERIFY(m_data.prepare());
        // The exclamation mark triggers the question. The <b> would be taken for formatting if the
        // box showed its text as rich text, which is why the format is checked below.
        const QString folder = QStringLiteral("<b>bang!");
        QVERIFY(QDir().mkpath(m_data.path(folder)));
        LauncherPage page;
        SettingsPages::BoxSeen seen;
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::StandardButton(answer), &seen)});
        chooseFolder(m_data.path(folder));
        page.findChild<QPushButton*>(button)->click();
        QVERIFY(seen.text.startsWith(QStringLiteral("The selected folder contains an exclamation mark ('!') in its path.")));
        QCOMPARE(seen.informativeText, QStringLiteral("Do you want to use this folder anyway?"));
        QCOMPARE(seen.format, Qt::PlainText);

        // After No the primary folder stays at instances and the additional list stays empty.
        // After Yes the folder's relative name appears in the text box or the list.
        const bool taken = answer == QMessageBox::Yes;
        if (button == QLatin1String("instDirBrowseBtn"))
            QCOMPARE(child<QLineEdit>(&page, "instDirTextBox")->text(), taken ? folder : QStringLiteral("instances"));
        else
            QCOMPARE(listed(page), taken ? QStringList(folder) : QStringList());
    }

    void aNewInstanceFolderRepointsTheInstanceList()
    {
        QVERIFY(m_data.prepare());
        QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("elsewhere/moved"))));
        QVERIFY(m_data.write(QStringLiteral("elsewhere/moved/instance.cfg"), "InstanceType=OneSix\nname=Moved\n"));
        InstanceList* instances = launcherApplication()->instances();
        // Connected before apply() so that no signal is missed. The count of exactly 1 also rules
        // out a repeated notification for one change of folder.
        QSignalSpy changed(instances, &InstanceList::instancesChanged);
        LauncherPage page;
        chooseFolder(m_data.path(QStringLiteral("elsewhere")));
        child<QPushButton>(&page, "instDirBrowseBtn")->click();
        page.apply();
        QCOMPARE(stored("InstanceDir"), QStringLiteral("elsewhere"));
        QCOMPARE(changed.count(), 1);
        // The new folder is read here explicitly before the lookup. The id is the folder name
        // moved, not the name Moved from the configuration file.
        instances->loadList();
        QVERIFY(instances->getInstanceById(QStringLiteral("moved")));
    }

    void page()
    {
        QVERIFY(m_data.prepare());
        FakeUpdater updater;
        // The updater is declared before the page, so the page is destroyed first and never holds
        // a pointer to a dead updater.
        LauncherPage page(&updater, nullptr);
        QCOMPARE(page.id(), QStringLiteral("launcher-settings"));
        TestSupport::grabToPng(&page, QStringLiteral("LauncherPage"), QSize(700, 900));
        // One image of 700 by 900 may not reach the end of the page, so the second is taken after
        // scrolling to the tasks group.
        child<QScrollArea>(&page, "scrollArea")->ensureWidgetVisible(child<QWidget>(&page, "tasksBox"));
        TestSupport::grabToPng(&page, QStringLiteral("LauncherPage-end"), QSize(700, 900));
    }
};

// The application object has to exist before any widget is made, and it is destroyed after the
// test object. The exit code is the result of qExec(), which is 0 when all tests pass.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    LauncherPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LauncherPageTest.moc"
