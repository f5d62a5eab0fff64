/*
 * Drives the settings page of one instance over a real game version on disk, and checks both what
 * reaches "instance.cfg" and what the page shows afterwards. A test writes the instance with
 * gameInstance(), which restarts the services, and so builds its page on the pointer returned from
 * there. It then changes child widgets found by object name, and either applies the page or clicks
 * through to the global settings dialog. The answer to that dialog is queued in ModalAnswers
 * before the click. The last slot takes pictures instead of comparing values.
 */
#include "ui/settingspages/InstanceSettingsPage.h"

#include "../../tasks/LogCapture.h"
#include "GameSettingsSupport.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/PageDialog.h"
#include "ui/settingspages/MinecraftPage.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using SettingsPages::child;
using SettingsPages::stores;

namespace {

// The id of the page the global settings dialog opened at, after which the handler goes on.
ModalAnswers::Handler notingPage(QString* id, std::function<void(PageDialog*)> then)
{
    // The string is captured as an address and must outlive the handler. The page id is taken
    // before then() runs, because then() closes the dialog.
    return [id, then](QWidget* widget) {
        auto* dialog = qobject_cast<PageDialog*>(widget);
        QVERIFY(dialog);
        *id = dialog->findChild<PageContainer*>()->selectedPage()->id();
        then(dialog);
    };
}

// For tests that ask just where the dialog opened: reject() leaves it without accepting any global
// value.
void cancel(PageDialog* dialog)
{
    dialog->reject();
}

// Serves the instance page and the global Minecraft page alike, since both name their tab widget
// "settingsTabs".
QTabWidget* tabs(QWidget* page)
{
    return child<QTabWidget>(page, "settingsTabs");
}

}  // namespace

class InstanceSettingsPageTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

    // Asked anew at each use instead of being kept, as gameInstance() restarts the services in the
    // middle of a slot.
    SettingsObject* global() const { return m_data.settings(); }

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    // One group box stands for two stored switches. The file starts with OverrideWindow off and
    // OverrideMiscellaneous on, and the box shows checked, so one of them being on is enough.
    // Unchecking it and applying must turn both off and drop the five values that belong to them.
    void windowOverrideAppliedOffResetsTheWindowKeysInOneWrite()
    {
        MinecraftInstance* instance = SettingsPages::gameInstance(
            m_data,
            "OverrideWindow=false\nOverrideMiscellaneous=true\nLaunchMaximized=true\nMinecraftWinWidth=1000\nMinecraftWinHeight=700\n"
            "CloseAfterLaunch=true\nQuitAfterGameStop=true\n");
        QVERIFY(instance);
        InstanceSettingsPage page(instance);
        QCOMPARE(page.id(), QStringLiteral("settings"));
        QCOMPARE(page.helpPage(), QStringLiteral("Instance-settings"));
        QCOMPARE(tabs(&page)->count(), 5);
        auto* window = child<QGroupBox>(&page, "windowSizeGroupBox");
        QVERIFY(window->isCheckable() && window->isChecked());

        window->setChecked(false);
        // A second, unrelated group changes in the same apply(), so the single write expected
        // below has to carry the removal of the window keys and the new console value together.
        child<QGroupBox>(&page, "consoleSettingsBox")->setChecked(true);
        child<QCheckBox>(&page, "showConsoleCheck")->setChecked(true);
        // Capturing starts after the widgets are changed, so the count covers the writes of
        // apply() alone.
        LogCapture log;
        QVERIFY(page.apply());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Saving INI settings to")), 1);
        const QString file = SettingsPages::instanceFile(m_data);
        QVERIFY(file.contains(QStringLiteral("OverrideWindow=false")));
        QVERIFY(file.contains(QStringLiteral("OverrideMiscellaneous=false")));
        QVERIFY(file.contains(QStringLiteral("ShowConsole=true")));
        // A key missing from the file is what makes the instance fall back to the global value; a
        // key left behind with an old value would fail here. The message names the key that is
        // still stored.
        for (const char* key : {"LaunchMaximized", "MinecraftWinWidth", "MinecraftWinHeight", "CloseAfterLaunch", "QuitAfterGameStop"})
            QVERIFY2(!stores(m_data, QLatin1String(key)), key);

        // A group that does not override follows a later global change.
        global()->set(QStringLiteral("MinecraftWinWidth"), 1600);
        // Setting the global value does not refresh an open page by itself, so the box still shows
        // 854. The globalSettingsApplied() signal makes the page read again, and then 1600
        // appears.
        QCOMPARE(child<QSpinBox>(&page, "windowWidthSpinBox")->value(), 854);
        emit launcherApplication()->globalSettingsApplied();
        QCOMPARE(child<QSpinBox>(&page, "windowWidthSpinBox")->value(), 1600);
        QVERIFY(!window->isChecked());
    }

    // The first column holds the object name of a tab's page, which child() looks up, while the
    // row name is just a label. Two different tabs lead to the same global page,
    // "minecraft-settings".
    void theGlobalSettingsOpenAtTheTabsPage_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("pageId");
        QTest::newRow("Java") << "javaPage"
                              << "java-settings";
        QTest::newRow("General") << "generalPage"
                                 << "minecraft-settings";
        QTest::newRow("Environment Variables") << "environmentVariablesPage"
                                               << "minecraft-settings";
    }
    void theGlobalSettingsOpenAtTheTabsPage()
    {
        QFETCH(QString, tab);
        QFETCH(QString, pageId);
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data);
        QVERIFY(instance);
        InstanceSettingsPage page(instance);
        // The tab has to be current before the click, because it decides which global page opens.
        tabs(&page)->setCurrentWidget(child<QWidget>(&page, qPrintable(tab)));
        child<QGroupBox>(&page, "legacySettingsGroupBox")->setChecked(true);
        child<QCheckBox>(&page, "onlineFixes")->setChecked(true);
        QString opened;
        bool savedFirst = false;
        // The file is read while the dialog is still open. A look after the click could not tell a
        // save made before the dialog from one made on its way out.
        ModalAnswers answers({notingPage(&opened, [&](PageDialog* dialog) {
            savedFirst = stores(m_data, QStringLiteral("OnlineFixes"));
            cancel(dialog);
        })});
        child<QCommandLinkButton>(&page, "openGlobalSettingsButton")->click();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(opened, pageId);
        QVERIFY(savedFirst);
    }

    // As a player would: override memory and one variable, change a global value from there, and find the
    // page following it where it does not override.
    void theInstancePageFollowsTheGlobalDialog()
    {
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data);
        QVERIFY(instance);
        InstanceSettingsPage page(instance);
        // Nothing here calls apply(). The click on the global settings button has to save these
        // edits, as the checks at the end of the slot show.
        child<QGroupBox>(&page, "memoryGroupBox")->setChecked(true);
        child<QSpinBox>(&page, "maxMemSpinBox")->setValue(3072);
        auto* environment = child<QWidget>(&page, "environmentVariables");
        child<QCheckBox>(environment, "overrideCheckBox")->setChecked(true);
        // A new row starts as ENV_VAR with the text "value", which is why the stored JSON below
        // holds exactly that pair.
        child<QPushButton>(environment, "add")->click();

        QString opened;
        ModalAnswers answers({notingPage(&opened, [](PageDialog* dialog) {
            auto* minecraft = dialog->findChild<MinecraftPage*>();
            child<QSpinBox>(minecraft, "windowWidthSpinBox")->setValue(1920);
            child<QLineEdit>(minecraft, "wrapperCmdTextBox")->setText(QStringLiteral("prime-run"));
            // Called by its name through the meta-object, so it does not matter whether PageDialog
            // makes accept() public. Within one thread the call is direct: the dialog is accepted
            // before the handler returns.
            QMetaObject::invokeMethod(dialog, "accept");
        })});
        child<QCommandLinkButton>(&page, "openGlobalSettingsButton")->click();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(global()->get(QStringLiteral("MinecraftWinWidth")).toInt(), 1920);
        QVERIFY(m_data.settingsFileText().contains("WrapperCommand=prime-run"));
        // The window group and the wrapper command are not overridden by this instance, so both
        // take over the new global values, while the memory box below keeps 3072.
        QCOMPARE(child<QSpinBox>(&page, "windowWidthSpinBox")->value(), 1920);
        QCOMPARE(child<QLineEdit>(&page, "wrapperCmdTextBox")->text(), QStringLiteral("prime-run"));
        // Its own values were saved first and stay.
        QCOMPARE(child<QSpinBox>(&page, "maxMemSpinBox")->value(), 3072);
        QCOMPARE(instance->settings()->get(QStringLiteral("Env")).toString(), QStringLiteral(R"({"ENV_VAR":"value"})"));
        QCOMPARE(child<QTreeWidget>(environment, "list")->topLevelItemCount(), 1);
    }

    void screenshots()
    {
        MinecraftPage global;
        QTabWidget* globalTabs = tabs(&global);
        TestSupport::grabToPng(&global, QStringLiteral("settings-minecraft-general"), QSize(720, 760), SettingsPages::reviewFolder());
        globalTabs->setCurrentIndex(1);
        TestSupport::grabToPng(&global, QStringLiteral("settings-minecraft-tweaks"), QSize(720, 520), SettingsPages::reviewFolder());

        // The overrides are switched on in the file, so the page loads with these groups in use
        // and their values filled in.
        MinecraftInstance* instance = SettingsPages::gameInstance(
            m_data,
            "OverrideConsole=true\nShowConsole=true\nJoinServerOnLaunch=true\nJoinServerOnLaunchAddress=mc.example.org\n"
            "OverrideNativeWorkarounds=true\nUseNativeGLFW=true\nOverrideMemory=true\nMaxMemAlloc=6144\n"
            "OverrideCommands=true\nWrapperCommand=gamemoderun\nOverrideEnv=true\n",
            {SettingsPages::quickPlay, "{'uid': 'org.quiltmc.quilt-loader', 'version': '0.21.0'}"});
        QVERIFY(instance);
        // The world folder and the variables are in place before the page is built, so it can find
        // them when it first loads.
        QVERIFY(QDir().mkpath(QDir(instance->gameRoot()).filePath(QStringLiteral("saves/New World"))));
        instance->settings()->set(QStringLiteral("Env"),
                                  QStringLiteral(R"({"MESA_GL_VERSION_OVERRIDE": "4.5", "__GL_THREADED_OPTIMIZATIONS": "1"})"));
        InstanceSettingsPage page(instance);
        // One name for each tab, in tab order: index 0 gives "instance-settings-general". A sixth
        // tab would run past the end of this list, so it has to grow with the tabs.
        const QStringList names{"general", "java", "tweaks", "commands", "environment"};
        for (int i = 0; i < tabs(&page)->count(); ++i) {
            tabs(&page)->setCurrentIndex(i);
            TestSupport::grabToPng(&page, QStringLiteral("instance-settings-") + names.at(i), QSize(720, 820),
                                   SettingsPages::reviewFolder());
        }
    }
};

// The launcher's own Application takes the place of the plain one that QTEST_MAIN would create, as
// the tests reach their services through launcherApplication(). It is built before the test object
// and therefore outlives it and its data folder.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    InstanceSettingsPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstanceSettingsPageTest.moc"
