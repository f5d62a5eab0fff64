/*
 * Runs the launcher application on a temporary data folder and checks which pages an instance
 * offers, which of them its window shows, and how they react to changes. The setup starts a local
 * metadata server and writes four instances to disk, then starts the application on that folder.
 * The tests drive the real windows: they trigger actions by object name, answer modal dialogs
 * through prepared handlers and read the result from the side list, the component list or the
 * files. The application and its instances are shared by all tests, so each test has to put back
 * what it changes in an instance that others compare. After each test the instance windows are
 * closed.
 */
#include "ui/instancepages/InstancePageProvider.h"

#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "ResourcePagesSupport.h"
#include "Screenshot.h"
#include "ServerEntries.h"
#include "StatusServer.h"
#include "WorldFixtures.h"
#include "components/PackProfile.h"
#include "ui/dialogs/InstallLoaderDialog.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/PageDialog.h"
#include "ui/framework/PageView.h"
#include "ui/instancepages/ServersModel.h"
#include "ui/mainwindow/InstanceWindow.h"
#include "ui/settingspages/MinecraftPage.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

namespace {

const QString forge = QStringLiteral("net.minecraftforge");

// Written with single quotes, so that the test data needs no escaping.
QByteArray componentsFile(const QByteArray& entries)
{
    // The replacement runs over the finished text, entries included, so an apostrophe inside a
    // value would turn into a double quote and break the JSON.
    return QByteArray("{'formatVersion': 1, 'components': [" + entries + "]}").replace('\'', '"');
}

// The cached version repeats the version, so the entry already describes itself completely.
// Several entries are joined by the caller with a comma, as the modded instance does to put Forge
// after the game.
QByteArray gameEntry(const QByteArray& version)
{
    return "{'uid': 'net.minecraft', 'version': '" + version + "', 'cachedName': 'Minecraft', 'cachedVersion': '" + version +
           "', 'important': true}";
}

// A Forge version of the metadata service that needs that game version.
QJsonObject forgeVersion(const QString& id, const QString& game)
{
    return QJsonObject{{"formatVersion", 1},
                       {"uid", forge},
                       {"version", id},
                       {"name", "Forge"},
                       {"type", "release"},
                       {"releaseTime", "2023-07-01T12:00:00+00:00"},
                       {"requires", QJsonArray{QJsonObject{{"uid", "net.minecraft"}, {"equals", game}}}}};
}

// Builds the text of a mods.toml. The values go in unescaped, so they must not contain a double
// quote, and the description must not contain three single quotes in a row. The name serves twice:
// "JourneyMap" also gives the authors "The JourneyMap team".
QByteArray forgeMod(const QByteArray& id, const QByteArray& name, const QByteArray& version, const QByteArray& description)
{
    return "modLoader=\"javafml\"\nloaderVersion=\"[47,)\"\nlicense=\"MIT\"\n\n[[mods]]\nmodId=\"" + id + "\"\nversion=\"" + version +
           "\"\ndisplayName=\"" + name + "\"\nauthors=\"The " + name + " team\"\ndescription='''\n" + description + "\n'''\n";
}

QStringList ids(const QList<BasePage*>& pages)
{
    QStringList list;
    for (const BasePage* page : pages)
        list.append(page->id());
    return list;
}

// The search goes through the whole widget tree of the window and yields null if there is no
// container. The window keeps ownership.
PageContainer* container(InstanceWindow& window)
{
    return window.findChild<PageContainer*>();
}

// The names of the side list, which leaves out the pages that are not shown.
QStringList shownTitles(InstanceWindow& window)
{
    // The titles are read from the model that the view itself uses, not from the container's
    // pages, so hidden pages are absent here although getPages() still lists them.
    QAbstractItemModel* model = window.findChild<PageView*>()->model();
    QStringList titles;
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->index(row, 0).data().toString());
    return titles;
}

// Finds a descendant by type and object name. Callers use the result without a check, so the
// warning is what tells which name was not found before a null pointer is used.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    auto* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no child" << name;
    return found;
}

}  // namespace

// The members outlive every test: the folder is removed and the servers stop only when the test
// object is destroyed, after the last window test and cleanupTestCase.
class InstancePageProviderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    TestHttpServer m_meta;
    // Has no port until listen() is called in fillModdedInstance, which then writes that port into
    // the server list of the modded instance.
    StatusServer m_gameServer{StatusServer::playersOnline(12)};

    static MinecraftInstance* instance(const QString& id) { return PageTests::instance(id); }
    // Hidden windows count too, because Qt lists a top-level widget until it is destroyed. The
    // result therefore turns false only when the last instance window is really deleted, not when
    // it is merely closed.
    static bool openWindows()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) { return qobject_cast<InstanceWindow*>(widget); });
    }
    static InstanceWindow* openWindow(const QString& id) { return launcherApplication()->showInstanceWindow(instance(id)); }
    // Waits up to 20 seconds, with the event loop running, until the component list has no task or
    // a finished one. On a timeout the macro records the failure and leaves only this function, so
    // the calling test continues.
    static void settle(MinecraftInstance* instance)
    {
        PackProfile* profile = instance->getPackProfile();
        QTRY_VERIFY_WITH_TIMEOUT(!profile->getCurrentTask() || profile->getCurrentTask()->isFinished(), 20000);
    }
    // For "Plain" this is instances/Plain/minecraft below the temporary folder. The component list
    // and instance.cfg lie one level higher, beside the game folder.
    QString gameFolder(const QString& id) const { return m_data.filePath(QStringLiteral("instances/%1/minecraft").arg(id)); }

    // Has to run before the application starts, because the address handed to it contains the port
    // that start() picks.
    void serveMetadata()
    {
        QVERIFY(m_meta.start());
        GameMetadataFixture::serve(m_meta);
        GameMetadataFixture::serveGameVersion(m_meta, "/meta/", "1.20.1", "2023-06-12T13:25:51+00:00");
        GameMetadataFixture::serveGameVersion(m_meta, "/meta/", "1.5.2", "2013-04-25T15:45:00+00:00");
        m_meta.serve("/meta/net.minecraftforge/index.json",
                     TestHttpServer::Reply::ok(GameMetadataFixture::list(
                         forge, "Forge",
                         {GameMetadataFixture::version("47.1.0", "2023-07-01T12:00:00+00:00", "release", true, "1.20.1"),
                          GameMetadataFixture::version("7.8.1.738", "2013-07-06T12:00:00+00:00", "release", true, "1.5.2")})));
        // These two loaders get a list without versions, so a request for their index is answered
        // although no test installs them.
        for (const char* uid : {"net.neoforged", "com.mumfrey.liteloader"})
            m_meta.serve(QStringLiteral("/meta/%1/index.json").arg(QLatin1String(uid)),
                         TestHttpServer::Reply::ok(GameMetadataFixture::list(QLatin1String(uid), "Loader", {})));
        // The first element spells out the pair type; the braces of the second are then read as
        // the same type.
        for (const auto& [id, game] : {std::pair{"47.1.0", "1.20.1"}, {"7.8.1.738", "1.5.2"}})
            m_meta.serve(QStringLiteral("/meta/net.minecraftforge/%1.json").arg(QLatin1String(id)),
                         TestHttpServer::Reply::ok(QJsonDocument(forgeVersion(id, game)).toJson()));
    }

    // Forge 1.20.1 with mods, packs, a world, a server of this machine, screenshots, notes and a log.
    void fillModdedInstance()
    {
        const QDir game(gameFolder("Modded"));
        QVERIFY(TestSupport::writeFile(
            m_data.filePath("instances/Modded/tvs-pack.json"),
            componentsFile(gameEntry("1.20.1") + ", {'uid': 'net.minecraftforge', 'version': '47.1.0', 'cachedName': 'Forge', "
                                                 "'cachedVersion': '47.1.0', 'cachedRequires': [{'uid': 'net.minecraft', 'equals': "
                                                 "'1.20.1'}]}")));
        // Each row holds id, name, version and description. The first row ends up as
        // mods/jei-15.2.0.27.jar, and the mods.toml in it carries the same id and version.
        const QList<std::array<QByteArray, 4>> mods{
            {"jei", "Just Enough Items", "15.2.0.27", "Shows the recipes of every item."},
            {"journeymap", "JourneyMap", "5.9.7", "A live map of the world as you explore it."},
            {"sodiumdynamiclights", "Dynamic Lights", "1.0.4", "Torches in your hand light up the cave."},
        };
        for (const char* folder : {"mods", "shaderpacks"})
            QVERIFY(game.mkpath(QLatin1String(folder)));
        for (const auto& [id, name, version, description] : mods)
            QVERIFY(ModJars::write(game.filePath("mods/" + QString::fromLatin1(id) + "-" + QString::fromLatin1(version) + ".jar"),
                                   {{"META-INF/mods.toml", forgeMod(id, name, version, description)}}));
        QVERIFY(ResourcePages::writePack(QDir(game.filePath("resourcepacks")), "Faithful 32x.zip",
                                         ResourcePages::mcmeta(15, "The classic look, twice the detail")));
        QVERIFY(
            ModJars::write(game.filePath("shaderpacks/ComplementaryReimagined_r5.1.zip"), {{"shaders/composite.fsh", "void main() {}"}}));
        QVERIFY(TestSupport::writeFile(game.filePath("saves/Shulker Rush/level.dat"),
                                       WorldFixtures::realNbt("level.1.21.10-shulker-rush.dat")));
        // The helper supplies the bytes of the PNG icon as well, not just those of NBT files.
        QVERIFY(
            TestSupport::writeFile(game.filePath("saves/Shulker Rush/icon.png"), WorldFixtures::realNbt("world-icon.shulker-rush.png")));
        // Every screenshot gets its own sky and ground colour, so the pictures can be told apart
        // in the list: day, sunset and night.
        for (const auto& [name, sky, ground] : {std::tuple{"2024-05-01_12.00.00.png", QColor(120, 180, 240), QColor(70, 140, 60)},
                                                {"2024-05-02_18.30.00.png", QColor(240, 150, 90), QColor(60, 90, 50)},
                                                {"2024-05-03_21.15.00.png", QColor(20, 30, 70), QColor(30, 40, 30)}})
            QVERIFY(TestSupport::writeFile(game.filePath(QStringLiteral("screenshots/") + QLatin1String(name)),
                                           TestSupport::landscape(sky, ground)));
        QVERIFY(TestSupport::writeFile(game.filePath("logs/latest.log"),
                                       "[12:00:00] [main/INFO]: Loading Minecraft 1.20.1 with Forge 47.1.0\n"
                                       "[12:00:02] [main/WARN]: Mod jei is using a deprecated API\n"));
        // The server must listen before its port is read for the entry below.
        QVERIFY(m_gameServer.listen());
        // The server list is written by the launcher's own model instead of by hand, so the file
        // has the format that the servers page reads. The model lives only to the end of this
        // function, hence the explicit save.
        ServersModel servers(game.path(), nullptr);
        servers.load();
        servers.insertServer(-1, ServerEntries::server("Friends' server", QStringLiteral("127.0.0.1:%1").arg(m_gameServer.port())));
        servers.saveIfDirty();
    }

private Q_SLOTS:
    // The order matters: the metadata server has to be up and the component files have to be on
    // disk before the application starts and is given both. A check that fails inside one of the
    // helpers leaves just that helper, and the setup goes on with the failure recorded.
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        serveMetadata();
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Plain/tvs-pack.json"), componentsFile(gameEntry("1.20.1"))));
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Old/tvs-pack.json"), componentsFile(gameEntry("1.5.2"))));
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Packed/tvs-pack.json"), componentsFile(gameEntry("1.20.1"))));
        fillModdedInstance();
        // Each pair is an instance id and the text of its instance.cfg. The name equals the id,
        // which the title check relies on, and Packed is the only one marked as a managed pack.
        QVERIFY(PageTests::startApplication(
            m_data,
            {{"Plain", "name=Plain\nInstanceType=OneSix\n"},
             {"Old", "name=Old\nInstanceType=OneSix\n"},
             {"Packed",
              "name=Packed\nInstanceType=OneSix\nManagedPack=true\nManagedPackType=modrinth\nManagedPackName=Fabulously Optimized\n"},
             {"Modded", "name=Modded\nInstanceType=OneSix\nnotes=Seed 8675309. The base is on the island east of spawn.\n"}},
            m_meta.url("/meta/").toString()));
        QVERIFY(instance("Modded"));
        // The program ends with its last window; the log window stays open so that the tests go on.
        QVERIFY(launcherApplication()->showLogWindow());
    }

    // The component lists save late; they are written while their folders are still there.
    void cleanupTestCase()
    {
        for (const char* id : {"Plain", "Old", "Packed", "Modded"})
            instance(QLatin1String(id))->getPackProfile()->saveNow();
    }

    // Runs after each test and each data row, also when it failed. The file chooser hook is
    // dropped first, since the one set by the mods page test refers to local variables of that
    // test.
    void cleanup()
    {
        GuiUtil::setFileChooserHook({});
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<InstanceWindow*>(widget))
                window->close();
        }
        // Closing does not have to destroy a window at once. Waiting for it keeps the next test
        // from starting while an old window still exists.
        QTRY_VERIFY(!openWindows());
    }

    // Every instance gets the same sixteen pages; which of them show depends on the instance.
    void theSixteenPagesInTheirOrder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("managed");
        QTest::newRow("unmanaged") << "Plain" << false;
        QTest::newRow("Modrinth pack") << "Packed" << true;
    }
    void theSixteenPagesInTheirOrder()
    {
        QFETCH(QString, id);
        QFETCH(bool, managed);
        // This provider is used without a window, so the pages it creates have no owner but this
        // test. The guard deletes them even when a comparison fails and returns early. The cast is
        // needed because the list holds BasePage pointers while the objects are widgets.
        InstancePageProvider provider(instance(id));
        const QList<BasePage*> pages = provider.getPages();
        const auto cleanUp = qScopeGuard([&pages] {
            for (BasePage* page : pages)
                delete dynamic_cast<QWidget*>(page);
        });
        QCOMPARE(ids(pages), (QStringList{"console", "version", "managed_pack", "mods", "coremods", "nilmods", "resourcepacks", "datapacks",
                                          "texturepacks", "shaderpacks", "notes", "worlds", "servers", "screenshots", "settings", "logs"}));
        // Index 2 is "managed_pack", as the comparison above has just established.
        QCOMPARE(pages.at(2)->shouldDisplay(), managed);
        QCOMPARE(provider.dialogTitle(), QStringLiteral("Edit Instance (%1)").arg(id));

        InstanceWindow* window = openWindow(id);
        QCOMPARE(window->selectedPage()->id(), QStringLiteral("console"));
        QCOMPARE(window->selectedPage()->displayName(), QStringLiteral("Minecraft Log"));
        // Eleven of the sixteen pages show for an unmanaged instance. Core mods, Nilmods, data
        // packs and texture packs stay hidden for both rows, and the managed pack page is the
        // fifth hidden one. For Packed it appears between Version and Mods, hence the insertion at
        // index 2.
        QStringList shown{"Minecraft Log", "Version", "Mods",        "Resource Packs", "Shader Packs", "Notes",
                          "Worlds",        "Servers", "Screenshots", "Settings",       "Other Logs"};
        if (managed)
            shown.insert(2, "Modrinth");
        settle(instance(id));
        QCOMPARE(shownTitles(*window), shown);
    }

    // Visibility is decided again on each refreshContainer(), so the folder is created and removed
    // with a refresh after each step. The folder must be gone at the end, because the page order
    // test expects Plain to show no Nilmods page.
    void nilmodsShowWhileTheirFolderExists()
    {
        const QString nilmods = QDir(gameFolder("Plain")).filePath("nilmods");
        QVERIFY(!QDir(nilmods).exists());
        InstanceWindow* window = openWindow("Plain");
        QVERIFY(!shownTitles(*window).contains("Nilmods"));
        QVERIFY(QDir().mkpath(nilmods));
        container(*window)->refreshContainer();
        QVERIFY(shownTitles(*window).contains("Nilmods"));
        QVERIFY(QDir(nilmods).removeRecursively());
        container(*window)->refreshContainer();
        QVERIFY(!shownTitles(*window).contains("Nilmods"));
    }

    // As a player adds Forge on the components page, and removes it again.
    void forgeOnAnOldGameShowsCoreMods()
    {
        InstanceWindow* window = openWindow("Old");
        QVERIFY(window->selectPage("version"));
        settle(instance("Old"));
        QVERIFY(!shownTitles(*window).contains("Core Mods"));

        // The handler has to be in place before the action is triggered, because the modal dialog
        // holds up the test until it is closed. A check that fails in the handler returns from the
        // handler only, without accepting the dialog.
        ModalAnswers answers({[](QWidget* widget) {
            auto* dialog = qobject_cast<InstallLoaderDialog*>(widget);
            QVERIFY(dialog);
            auto* pages = dialog->findChild<PageContainer*>();
            QVERIFY(pages->selectPage(forge));
            // The versions come from the metadata server, so the Ok button is not enabled at once.
            // Calling accept() does not look at the button, so without this wait the dialog could
            // be accepted with nothing chosen.
            QVERIFY(QTest::qWaitFor([&] {
                auto* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
                return ok->isEnabled();
            }));
            dialog->accept();
        }});
        auto* page = dynamic_cast<QWidget*>(window->selectedPage());
        child<QAction>(page, "actionInstall_Loader")->trigger();
        QCOMPARE(answers.answered(), 1);
        QVERIFY(instance("Old")->getPackProfile()->getComponent(forge));
        QTRY_VERIFY(shownTitles(*window).contains("Core Mods"));
        // Core Mods must sit directly behind Mods, as in the page order, and not at the end where
        // a late addition might land.
        QCOMPARE(shownTitles(*window).indexOf("Core Mods"), shownTitles(*window).indexOf("Mods") + 1);

        // Adding Forge starts work on the component list; the removal waits until that is done.
        settle(instance("Old"));
        auto* list = child<QTreeView>(page, "packageView");
        const QString name = instance("Old")->getPackProfile()->getComponent(forge)->getName();
        // The row is found by the name the component reports, not by a fixed row number. The
        // search stops at the first hit, so a size of 1 means found, not unique.
        const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        list->setCurrentIndex(rows.first());
        child<QAction>(page, "actionRemove")->trigger();
        // Unlike after the installation there is no waiting here: the component and its page must
        // be gone as soon as the action returns.
        QVERIFY(!instance("Old")->getPackProfile()->getComponent(forge));
        QVERIFY(!shownTitles(*window).contains("Core Mods"));
    }

    void theModsPageAddsModFiles()
    {
        GuiUtil::FileChooserRequest asked;
        // The hook takes the place of the file dialog. It notes what was asked and returns an
        // empty answer, as if no file had been chosen, so Plain gets no new mod.
        GuiUtil::setFileChooserHook([&](const GuiUtil::FileChooserRequest& request) {
            asked = request;
            return GuiUtil::FileChooserAnswer{};
        });
        InstanceWindow* window = openWindow("Plain");
        QVERIFY(window->selectPage("mods"));
        child<QAction>(dynamic_cast<QWidget*>(window->selectedPage()), "actionAddItem")->trigger();
        QCOMPARE(asked.filter, QStringLiteral("Mods (*.zip *.jar *.litemod *.nilmod)"));
    }

    // Every open instance window takes part: the edits are on disk before the dialog shows, and the pages
    // follow what the dialog changed.
    void theGlobalSettingsDialogSavesAndReloadsEverySettingsPage()
    {
        // The page pointers stay valid to the end of the test, because both windows remain open
        // until cleanup().
        QList<QWidget*> pages;
        for (const QString& id : {QStringLiteral("Plain"), QStringLiteral("Modded")}) {
            InstanceWindow* window = openWindow(id);
            QVERIFY(window->selectPage("settings"));
            auto* page = dynamic_cast<QWidget*>(window->selectedPage());
            // Checking the group box switches the override on; it should reach the file as
            // OverrideMemory=true, next to the 3072 of the spin box. Nothing here saves the page
            // explicitly.
            child<QGroupBox>(page, "memoryGroupBox")->setChecked(true);
            child<QSpinBox>(page, "maxMemSpinBox")->setValue(3072);
            pages.append(page);
        }
        QStringList written;
        ModalAnswers answers({[&](QWidget* widget) {
            auto* dialog = qobject_cast<PageDialog*>(widget);
            QVERIFY(dialog);
            // Both files are read while the dialog is open and not yet accepted, which proves that
            // the edits were written before it appeared. They are compared later, outside the
            // handler.
            for (const char* id : {"Plain", "Modded"})
                written.append(
                    QString::fromUtf8(TestSupport::readFile(m_data.filePath(QStringLiteral("instances/%1/instance.cfg").arg(id)))));
            // Neither instance overrides the window size, so their settings pages show the global
            // width. The 1600 entered here must therefore turn up in both.
            child<QSpinBox>(dialog->findChild<MinecraftPage*>(), "windowWidthSpinBox")->setValue(1600);
            // Calling the slot by name works whatever its access level in PageDialog is.
            QMetaObject::invokeMethod(dialog, "accept");
        }});
        launcherApplication()->ShowGlobalSettings(nullptr, QStringLiteral("minecraft-settings"));
        QCOMPARE(answers.answered(), 1);
        // Catches a handler that returned early, in which case the loop below would check nothing.
        QCOMPARE(written.size(), 2);
        for (const QString& file : written)
            QVERIFY2(file.contains("MaxMemAlloc=3072") && file.contains("OverrideMemory=true"), qPrintable(file));
        for (QWidget* page : pages)
            QCOMPARE(child<QSpinBox>(page, "windowWidthSpinBox")->value(), 1600);
    }

    // The whole window of a modded instance, one picture per page it shows.
    void screenshots()
    {
        MinecraftInstance* modded = instance("Modded");
        // The launch comes before the window, so that the console page has lines of every level to
        // show in its picture.
        const auto launch = PageTests::newLaunch(modded, PageTests::everyLevel());
        InstanceWindow* window = openWindow("Modded");
        settle(modded);
        QStringList taken;
        for (BasePage* page : container(*window)->getPages()) {
            if (!page->shouldDisplay())
                continue;
            QVERIFY(window->selectPage(page->id()));
            // The folder pages read their entries off the GUI thread.
            QTest::qWait(300);
            const QImage picture =
                TestSupport::grabToPng(window, "instance-window-" + page->id(), QSize(900, 600), ResourcePages::reviewFolder());
            QVERIFY(!picture.isNull());
            taken.append(page->id());
        }
        // The same eleven pages as for an unmanaged instance without a loader. Forge alone does
        // not bring Core Mods: on 1.20.1 it stays hidden, while on 1.5.2 it shows.
        QCOMPARE(taken, (QStringList{"console", "version", "mods", "resourcepacks", "shaderpacks", "notes", "worlds", "servers",
                                     "screenshots", "settings", "logs"}));
    }
};

// The application object is created before the test and destroyed after it, since the test's
// members and widgets depend on it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    InstancePageProviderTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstancePageProviderTest.moc"
