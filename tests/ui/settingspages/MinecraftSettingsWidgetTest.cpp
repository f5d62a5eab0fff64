/*
 * Exercises the game settings editor in both its forms: global, as MinecraftPage or with a null
 * instance, and bound to one instance. Each test starts on data prepared by init(), builds an
 * instance from configuration text and components where it needs one, and then constructs the
 * editor, which loads the values. Most changes reach the settings through saveSettings(), or
 * apply() on the page, but the data pack controls write at once. Reading a key through the
 * settings gives its effective value, whereas stores() is used to check whether the key is still
 * kept for the instance.
 */
#include "ui/settingspages/MinecraftSettingsWidget.h"

#include "GameSettingsSupport.h"
#include "accounts/AccountData.h"
#include "accounts/AccountList.h"
#include "accounts/MinecraftAccount.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/PageDialog.h"
#include "ui/settingspages/InstanceSettingsPage.h"
#include "ui/settingspages/MinecraftPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using SettingsPages::child;
using SettingsPages::stores;

namespace {

// Returns the labels in tab order, so a comparison checks the sequence as well as the names.
QStringList tabTexts(QWidget* editor)
{
    auto* tabs = child<QTabWidget>(editor, "settingsTabs");
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

// The loader boxes two per row, as "left / right".
QStringList loaderRows(QWidget* editor)
{
    auto* grid = qobject_cast<QGridLayout*>(child<QGroupBox>(editor, "loaderGroup")->layout());
    QStringList rows;
    // A grid can report rows that hold nothing, so rows without a box are left out of the result.
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < 2; ++column) {
            // An unfilled cell yields null. A row with just one box then gives a single name
            // without the separator.
            if (QLayoutItem* item = grid->itemAtPosition(row, column))
                texts.append(qobject_cast<QCheckBox*>(item->widget())->text());
        }
        if (!texts.isEmpty())
            rows.append(texts.join(QStringLiteral(" / ")));
    }
    return rows;
}

// Finds a box by its exact label and returns null when there is none. Callers use the result
// directly, so the name has to match letter for letter, as in Legacy Fabric.
QCheckBox* loaderBox(QWidget* editor, const QString& name)
{
    for (QCheckBox* box : child<QGroupBox>(editor, "loaderGroup")->findChildren<QCheckBox*>()) {
        if (box->text() == name)
            return box;
    }
    return nullptr;
}

QStringList tickedLoaders(QWidget* editor)
{
    QStringList names;
    for (QCheckBox* box : child<QGroupBox>(editor, "loaderGroup")->findChildren<QCheckBox*>()) {
        if (box->isChecked())
            names.append(box->text());
    }
    // Sorted so that the expected lists do not depend on the order in which the boxes were created
    // or ticked.
    names.sort();
    return names;
}

}  // namespace

class MinecraftSettingsWidgetTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

    SettingsObject* global() const { return m_data.settings(); }

private Q_SLOTS:
    // Runs before every test function and every data row, so settings and accounts changed by one
    // do not carry over into the next.
    void init() { QVERIFY(m_data.prepare()); }

    void globalModeShowsTheGlobalGroupsOnly()
    {
        MinecraftPage page;
        QCOMPARE(tabTexts(&page), (QStringList{"General", "Tweaks", "Custom Commands", "Environment Variables"}));
        // These controls make sense only for a single instance. The second argument of QVERIFY2
        // names the widget that failed, which the loop would otherwise conceal.
        for (const char* hidden : {"openGlobalSettingsButton", "instanceAccountGroupBox", "serverJoinGroupBox", "globalDataPacksGroupBox",
                                   "loaderGroup", "countGameTime", "latestMCVersionGroupBox", "perfomanceGroupBox"})
            QVERIFY2(child<QWidget>(&page, hidden)->isHidden(), hidden);
        // A group with a check box serves to override the global value for an instance. Global
        // mode has nothing to override, so a group must be either without a check box or hidden.
        for (QGroupBox* group : page.findChildren<QGroupBox*>())
            QVERIFY2(!group->isCheckable() || group->isHidden(), qPrintable(group->objectName()));
        QCOMPARE(page.id(), QStringLiteral("minecraft-settings"));
        QCOMPARE(page.helpPage(), QStringLiteral("Minecraft-settings"));
        // Compares class names through the meta-object system, so it confirms that the page is the
        // editor itself and not a container around it.
        QVERIFY(page.inherits("MinecraftSettingsWidget"));

        // One control from each of several areas is changed, so that a single apply() is seen to
        // collect number, flag and text values from across the tabs.
        child<QSpinBox>(&page, "windowWidthSpinBox")->setValue(1280);
        child<QCheckBox>(&page, "showGameTimeWithoutDays")->setChecked(true);
        child<QLineEdit>(&page, "wrapperCmdTextBox")->setText(QStringLiteral("gamemoderun"));
        child<QCheckBox>(&page, "onlineFixes")->setChecked(true);
        QVERIFY(page.apply());
        QCOMPARE(global()->get(QStringLiteral("MinecraftWinWidth")).toInt(), 1280);
        QVERIFY(global()->get(QStringLiteral("ShowGameTimeWithoutDays")).toBool());
        QCOMPARE(global()->get(QStringLiteral("WrapperCommand")).toString(), QStringLiteral("gamemoderun"));
        QVERIFY(global()->get(QStringLiteral("OnlineFixes")).toBool());
        QCOMPARE(child<QLineEdit>(&page, "lineEditSDLPath")->placeholderText(),
                 QStringLiteral("Path to %1 library file").arg(BuildConfig.sdlLibraryName));
    }

    // The first two checks expect neither tool to be found when the page is built. The rest covers
    // a different rule: the discrete GPU and Zink boxes exclude each other, and ticking either one
    // disables the other.
    void toolsThatAreMissingCannotBeTicked()
    {
        MinecraftPage page;
        QVERIFY(!child<QCheckBox>(&page, "enableFeralGamemodeCheck")->isEnabled());
        QCOMPARE(child<QCheckBox>(&page, "enableMangoHud")->toolTip(), QStringLiteral("MangoHud could not be found on your system."));
        auto* gpu = child<QCheckBox>(&page, "useDiscreteGpuCheck");
        auto* zink = child<QCheckBox>(&page, "useZink");
        zink->setChecked(true);
        QVERIFY(!gpu->isEnabled());
        // Zink is released before the other box is ticked, so the last check sees the lock working
        // in the opposite direction and not a leftover of the first.
        zink->setChecked(false);
        gpu->setChecked(true);
        QVERIFY(!zink->isEnabled());
    }

    void theMaximizedWarning_data()
    {
        QTest::addColumn<bool>("instanceMode");
        QTest::addColumn<QList<QByteArray>>("components");
        QTest::addColumn<bool>("shown");
        QTest::newRow("global") << false << QList<QByteArray>{} << true;
        QTest::newRow("instance") << true << QList<QByteArray>{} << true;
        // The legacyLaunch trait on a component is what makes the difference here: with it the
        // warning stays away although maximizing is on.
        QTest::newRow("legacy instance") << true << QList<QByteArray>{"{'uid': 'org.test.legacy', '+traits': ['legacyLaunch']}"} << false;
    }
    void theMaximizedWarning()
    {
        QFETCH(bool, instanceMode);
        QFETCH(QList<QByteArray>, components);
        QFETCH(bool, shown);
        // An instance is built in the global row too, but there the editor receives null and does
        // not use it.
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data, {}, components);
        QVERIFY(instance);
        // Set globally only. The instance row still shows the warning, because an instance without
        // its own window settings follows the global ones.
        global()->set(QStringLiteral("LaunchMaximized"), true);
        MinecraftSettingsWidget editor(instanceMode ? instance : nullptr);
        // The editor is never shown, so isVisible() would be false in any case. isVisibleTo() asks
        // whether the label would appear if the editor did, taking the widgets between them into
        // account.
        QCOMPARE(child<QLabel>(&editor, "maximizedWarning")->isVisibleTo(&editor), shown);
        child<QCheckBox>(&editor, "maximizedCheckBox")->setChecked(false);
        QVERIFY(!child<QLabel>(&editor, "maximizedWarning")->isVisibleTo(&editor));
    }

    // Walks the loader group through its states in order: following the instance, own choice
    // saved, unsaved change dropped by a reload, and own choice given up. Each step starts from
    // the one before, so they cannot be rearranged freely.
    void loaders()
    {
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data, {}, {"{'uid': 'org.quiltmc.quilt-loader', 'version': '0.21.0'}"});
        QVERIFY(instance);
        MinecraftSettingsWidget editor(instance);
        QCOMPARE(loaderRows(&editor), (QStringList{"NeoForge / Forge", "LiteLoader / Fabric", "Quilt / Babric",
                                                   "BTA (Babric) / Legacy Fabric", "Ornithe / Rift"}));
        // Unchecked, the boxes show what the instance's own loaders run.
        QCOMPARE(tickedLoaders(&editor), (QStringList{"Fabric", "Quilt"}));

        // Checking the group switches to the instance's own choice. All boxes are then cleared, so
        // that the saved list contains just what is ticked next.
        child<QGroupBox>(&editor, "loaderGroup")->setChecked(true);
        for (QCheckBox* box : child<QGroupBox>(&editor, "loaderGroup")->findChildren<QCheckBox*>())
            box->setChecked(false);
        // Quilt is ticked before Fabric, yet the stored list has fabric first: the order of
        // clicking has no influence on what is written.
        loaderBox(&editor, QStringLiteral("Quilt"))->setChecked(true);
        loaderBox(&editor, QStringLiteral("Fabric"))->setChecked(true);
        editor.saveSettings();
        QCOMPARE(instance->settings()->get(QStringLiteral("ModDownloadLoaders")).toString(), QStringLiteral(R"(["fabric","quilt"])"));

        // Rift is ticked but not saved, so loading again must discard it and bring back Fabric and
        // Quilt.
        loaderBox(&editor, QStringLiteral("Rift"))->setChecked(true);
        editor.loadSettings();
        QCOMPARE(tickedLoaders(&editor), (QStringList{"Fabric", "Quilt"}));
        // With the group unchecked, the tick on Forge counts for nothing. Saving removes the key
        // instead of writing a list, and the reload shows the loaders derived from the Quilt
        // component again.
        child<QGroupBox>(&editor, "loaderGroup")->setChecked(false);
        loaderBox(&editor, QStringLiteral("Forge"))->setChecked(true);
        editor.saveSettings();
        QVERIFY(!stores(m_data, QStringLiteral("ModDownloadLoaders")));
        editor.loadSettings();
        QCOMPARE(tickedLoaders(&editor), (QStringList{"Fabric", "Quilt"}));
    }

    void autoJoinWithQuickPlay()
    {
        // Both an address and a world are stored, which forces the editor to choose between them.
        MinecraftInstance* instance = SettingsPages::gameInstance(
            m_data, "JoinServerOnLaunch=true\nJoinServerOnLaunchAddress=mc.example.org\nJoinWorldOnLaunch=Second\n",
            {SettingsPages::quickPlay});
        QVERIFY(instance);
        // The worlds are written before the editor is built because it fills its list during
        // construction. A folder under saves with a level.dat is enough to be listed, even with a
        // single letter as content.
        for (const char* world : {"First", "Second"})
            QVERIFY(TestSupport::writeFile(
                QDir(instance->gameRoot()).filePath(QStringLiteral("saves/%1/level.dat").arg(QLatin1String(world))), "L"));
        MinecraftSettingsWidget editor(instance);
        auto* worlds = child<QComboBox>(&editor, "worldsCb");
        QCOMPARE(worlds->count(), 2);
        QCOMPARE(worlds->itemText(0), QStringLiteral("First"));
        // The stored address wins over the world.
        QVERIFY(child<QRadioButton>(&editor, "serverJoinAddressButton")->isChecked());
        QCOMPARE(child<QLineEdit>(&editor, "serverJoinAddress")->text(), QStringLiteral("mc.example.org"));
        QVERIFY(!worlds->isEnabled());

        child<QRadioButton>(&editor, "worldJoinButton")->setChecked(true);
        QVERIFY(worlds->isEnabled());
        worlds->setCurrentIndex(1);
        // Saving the world also removes the address. If the address stayed, it would win again at
        // the next load and the choice of world would be lost.
        editor.saveSettings();
        QCOMPARE(instance->settings()->get(QStringLiteral("JoinWorldOnLaunch")).toString(), QStringLiteral("Second"));
        QVERIFY(!stores(m_data, QStringLiteral("JoinServerOnLaunchAddress")));
        editor.loadSettings();
        QVERIFY(child<QRadioButton>(&editor, "worldJoinButton")->isChecked());
        QCOMPARE(worlds->currentText(), QStringLiteral("Second"));
    }

    // Without the quick play component an instance can join servers only. The stored world is
    // ignored, the address field is usable although no address was stored, and saving clears the
    // leftover world key.
    void autoJoinWithoutQuickPlay()
    {
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data, "JoinServerOnLaunch=true\nJoinWorldOnLaunch=Old World\n");
        QVERIFY(instance);
        MinecraftSettingsWidget editor(instance);
        QVERIFY(child<QComboBox>(&editor, "worldsCb")->isHidden());
        QVERIFY(child<QRadioButton>(&editor, "worldJoinButton")->isHidden());
        QVERIFY(child<QLineEdit>(&editor, "serverJoinAddress")->isEnabled());
        child<QLineEdit>(&editor, "serverJoinAddress")->setText(QStringLiteral("play.example.net"));
        editor.saveSettings();
        QCOMPARE(instance->settings()->get(QStringLiteral("JoinServerOnLaunchAddress")).toString(), QStringLiteral("play.example.net"));
        QVERIFY(!stores(m_data, QStringLiteral("JoinWorldOnLaunch")));
    }

    void uncheckedGroupsResetTheirKeys()
    {
        MinecraftInstance* instance =
            SettingsPages::gameInstance(m_data,
                                        "OverrideGameTime=true\nCountGameTime=false\nShowGameTime=false\n"
                                        "OverrideCommands=true\nPreLoadCommand=a\nPreLaunchCommand=b\nWrapperCommand=c\nPostExitCommand=d\n"
                                        "UseLatestMinecraftVersionType=snapshot\n");
        QVERIFY(instance);
        MinecraftSettingsWidget editor(instance);
        // The stored value snapshot ends up on the button for any version, and the last check
        // shows that saving then writes any in its place.
        QVERIFY(child<QRadioButton>(&editor, "anyRadioButton")->isChecked());
        QVERIFY(!child<QCheckBox>(&editor, "countGameTime")->isChecked());
        child<QGroupBox>(&editor, "gameTimeGroupBox")->setChecked(false);
        // The search starts at the custom commands panel, so that a box with the same object name
        // elsewhere in the editor cannot be picked by mistake.
        child<QCheckBox>(child<QWidget>(&editor, "customCommands"), "overrideCheckBox")->setChecked(false);
        editor.saveSettings();
        // Unchecking a group removes its keys rather than storing the values on display.
        // CountGameTime was false for this instance and reads as true afterwards, since the
        // inherited value applies again.
        for (const char* key : {"CountGameTime", "ShowGameTime", "PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand"})
            QVERIFY2(!stores(m_data, QLatin1String(key)), key);
        QVERIFY(instance->settings()->get(QStringLiteral("CountGameTime")).toBool());
        QCOMPARE(instance->settings()->get(QStringLiteral("UseLatestMinecraftVersionType")).toString(), QStringLiteral("any"));
    }

    void theAccountMenuListsEveryAccountAndStoresTheChosenOne()
    {
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data, "UseAccountForInstance=true\n");
        QVERIFY(instance);
        AccountList* accounts = launcherApplication()->accounts();
        for (const char* name : {"Alex", "Steve"})
            accounts->addAccount(MinecraftAccount::createOffline(QLatin1String(name)));
        // Relies on accounts being listed in the order they were added: index 1 is Steve. The id
        // is set before the editor is built so that the menu opens on that account and not on the
        // first.
        instance->settings()->set(QStringLiteral("InstanceAccountId"), accounts->at(1)->accountData()->profileId());
        MinecraftSettingsWidget editor(instance);
        auto* menu = child<QComboBox>(&editor, "instanceAccountSelector");
        QCOMPARE(menu->count(), accounts->count());
        QCOMPARE(menu->currentText(), QStringLiteral("Steve"));
        menu->setCurrentIndex(0);
        editor.saveSettings();
        QCOMPARE(instance->settings()->get(QStringLiteral("InstanceAccountId")).toString(), accounts->at(0)->accountData()->profileId());
        // Giving up the override has to remove the stored id; otherwise the instance would remain
        // tied to Alex.
        child<QGroupBox>(&editor, "instanceAccountGroupBox")->setChecked(false);
        editor.saveSettings();
        QVERIFY(!stores(m_data, QStringLiteral("InstanceAccountId")));
    }

    void theNewestVersionGroupFollowsTheSetting()
    {
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data);
        QVERIFY(instance);
        MinecraftSettingsWidget editor(instance);
        auto* group = child<QGroupBox>(&editor, "latestMCVersionGroupBox");
        QVERIFY(!group->isChecked());
        // Changed behind the editor's back, with no call to loadSettings(). The group has to react
        // to the setting itself while the editor is open.
        instance->settings()->set(QStringLiteral("UseLatestMinecraftVersion"), true);
        QVERIFY(group->isChecked());
    }

    void dataPacksAreWrittenAtOnce()
    {
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data, "GlobalDataPacksEnabled=true\n");
        QVERIFY(instance);
        MinecraftSettingsWidget editor(instance);
        auto* path = child<QLineEdit>(&editor, "dataPacksPathEdit");
        path->setText(QStringLiteral("a\\b"));
        // Setting the text from code does not emit editingFinished(), so the test emits it, as
        // leaving the field would. The path is then stored without saveSettings(), with
        // backslashes turned into slashes: a\b becomes a/b.
        emit path->editingFinished();
        QCOMPARE(path->text(), QStringLiteral("a/b"));
        QCOMPARE(instance->settings()->get(QStringLiteral("GlobalDataPacksPath")).toString(), QStringLiteral("a/b"));
        QVERIFY(stores(m_data, QStringLiteral("GlobalDataPacksPath")));
        // Typed folders are kept as they are, whether they exist or not.
        path->setText(QStringLiteral("/no/such/folder"));
        emit path->editingFinished();
        QCOMPARE(instance->settings()->get(QStringLiteral("GlobalDataPacksPath")).toString(), QStringLiteral("/no/such/folder"));

        // Unchecking takes effect at once as well. The path key is removed and the enabled flag
        // turns false without a save.
        child<QGroupBox>(&editor, "globalDataPacksGroupBox")->setChecked(false);
        QVERIFY(!stores(m_data, QStringLiteral("GlobalDataPacksPath")));
        QVERIFY(!instance->settings()->get(QStringLiteral("GlobalDataPacksEnabled")).toBool());
    }

    // Paths are stored relative to the game folder, not the instance folder. With the game folder
    // at minecraft, minecraft/config/packs becomes config/packs, and datapacks next to it is
    // reached as ../datapacks.
    void aFolderChosenInsideTheInstanceIsStoredRelative_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("stored");
        QTest::newRow("inside the game folder") << "minecraft/config/packs"
                                                << "config/packs";
        QTest::newRow("beside the game folder") << "datapacks"
                                                << "../datapacks";
    }
    void aFolderChosenInsideTheInstanceIsStoredRelative()
    {
        QFETCH(QString, folder);
        QFETCH(QString, stored);
        MinecraftInstance* instance = SettingsPages::gameInstance(m_data, "GlobalDataPacksEnabled=true\n");
        QVERIFY(instance);
        const QString chosen = QDir(instance->instanceRoot()).filePath(folder);
        QVERIFY(QDir().mkpath(chosen));
        QVERIFY(QDir().mkpath(instance->gameRoot()));
        MinecraftSettingsWidget editor(instance);
        // Moves the dialog into the chosen folder and accepts it there. The slot is called by name
        // because accept() is protected in QFileDialog, and the lambda copies the path because it
        // runs later, inside selectDataPacksFolder().
        ModalAnswers answers({[chosen](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog->setDirectory(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        }});
        editor.selectDataPacksFolder();
        // Exactly one dialog may have opened. The checks after it need no saveSettings(), as
        // picking a folder stores it immediately.
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(instance->settings()->get(QStringLiteral("GlobalDataPacksPath")).toString(), stored);
        QCOMPARE(child<QLineEdit>(&editor, "dataPacksPathEdit")->text(), stored);
    }
};

// The application is created first because the widgets and the launcher's account list depend on
// it, and the result of qExec() becomes the exit code.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    MinecraftSettingsWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MinecraftSettingsWidgetTest.moc"
