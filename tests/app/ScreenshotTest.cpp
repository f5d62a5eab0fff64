// Pictures of the program's windows for reviewers, written into build/screenshots/: the main window over an
// empty data folder and over a seeded one (nothing selected, one instance selected, the accounts menu open),
// the grid's menu on a tile and on a group header, the settings dialog, also on its General (at the folders), Language,
// Appearance, Java, Accounts, Services and Proxy pages, the first-run wizard's language, Java and theme pages, a resource
// pack list with its details frame, the rows and description view of the download pages, the new-instance dialog (its
// custom and import pages, and the Modrinth and CurseForge catalogues with a pack selected and the filter open), the icon
// picker, the instance window of a running game on its console, log files, notes and components, an instance's servers
// page and the questions of a CurseForge pack import. Runs offscreen and under a real X server alike, also from a build
// folder in the temporary folder.

#include "../resources/ModJars.h"
#include "../servers/FakeMcLookups.h"
#include "../ui/creation/CatalogueFixtures.h"
#include "../ui/download/TestResourceModel.h"
#include "FakeGame.h"
#include "FileFixtures.h"
#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "MemorySecretStore.h"
#include "ModalAnswers.h"
#include "PlatformsAtLoopback.h"
#include "Screenshot.h"
#include "ScriptedQuestions.h"
#include "StatusServer.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "TinyGameLaunches.h"
#include "accounts/AccountList.h"
#include "accounts/AuthFlow.h"
#include "app/Application.h"
#include "app/DialogUpdaterPrompts.h"
#include "buildconfig/BuildConfig.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/atlauncher/PackInstallTask.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/Packwiz.h"
#include "resources/DataPack.h"
#include "resources/DataPackUtils.h"
#include "resources/ResourceFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "services/IconList.h"
#include "services/ZelthExternalUpdater.h"
#include "settings/SettingsObject.h"
#include "themes/CatPackClock.h"
#include "themes/ThemeManager.h"
#include "ui/creation/AtlUserInteractionSupportImpl.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/OptionalModDialog.h"
#include "ui/dialogs/UntrustedModsDialog.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "ui/download/ProjectItemDelegate.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/InfoFrame.h"
#include "ui/framework/MultiDecorationItemDelegate.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/VersionSelectWidget.h"
#include "ui/instancepages/LogPage.h"
#include "ui/instancepages/ScreenshotsPage.h"
#include "ui/instancepages/ServersModel.h"
#include "ui/instancepages/ServersPage.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/InstanceWindow.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ViewLogWindow.h"
#include "utils/GZip.h"
#include "utils/Hashing.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWizard>

namespace {

// What gets written to disk for one instance. An empty group keeps the instance out of the groups
// file, seconds becomes its total play time, and version goes into its component list. Entries of
// the list below that stop after the seconds keep the default version.
struct SeedInstance {
    QString id;
    QString name;
    QString group;
    QString icon;
    int seconds = 0;
    QString version = QStringLiteral("1.21.1");
};

// Twelve instances in three groups and two without one; their play times add up to 1h 2min 5s.
const QList<SeedInstance> seed{
    {"vanilla-1", "Vanilla 1.21", "Vanilla", "grass", 1800},
    {"vanilla-2", "Snapshot Fun", "Vanilla", "diamond", 600, "24w14a"},
    {"vanilla-3", "Old Times 1.8.9", "Vanilla", "dirt", 0, "1.8.9"},
    {"vanilla-4", "Creative World", "Vanilla", "planks", 300},
    {"modded-1", "Fabric Tech", "Modded", "fabricmc", 900},
    {"modded-2", "All The Mods And Then Some More Mods For A Long Weekend", "Modded", "forge", 125},
    {"modded-3", "Quilt Kitchen", "Modded", "quiltmc", 0},
    {"modded-4", "NeoForge Magic", "Modded", "neoforged", 0},
    {"modded-5", "Skyblock", "Modded", "enderpearl", 0},
    {"testing-1", "Test Server", "Testing", "gear", 0},
    {"testing-2", "Crash Test", "Testing", "tnt", 0},
    {"testing-3", "Broken Mods", "Testing", "herobrine", 0},
    {"loose-1", "Speedrun", "", "chicken", 0},
    {"loose-2", "Hardcore", "", "creeper", 0},
};

// Ids are first gathered per group, then each group becomes an object with its hidden flag, which
// is true for Testing alone. The seed list gives groups of 4, 5 and 3 members; the two loose
// instances appear in none. The file names the full list even when a test writes fewer instances:
// themedWindows() writes the first nine, so its Testing members have no folder.
QByteArray groupsFile()
{
    QMap<QString, QJsonArray> members;
    for (const SeedInstance& instance : seed) {
        if (!instance.group.isEmpty())
            members[instance.group].append(instance.id);
    }
    QJsonObject groups;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        groups.insert(it.key(), QJsonObject{{"hidden", it.key() == QLatin1String("Testing")}, {"instances", it.value()}});
    // The format version is a string here, while the component lists written by seededDataFolder()
    // carry it as a number.
    return QJsonDocument(QJsonObject{{"formatVersion", "1"}, {"groups", groups}}).toJson();
}

// One entry is enough for the news button of the main window to become enabled, which the tests
// that show that window at rest wait for before their first picture.
QByteArray feed()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<title>Quor news</title>\n"
           "<entry><title>Quor Launcher 12 brings a new main window</title><content>Read all about it.</content>"
           "<id>https://quorlauncher.org/news/12</id></entry>\n</feed>\n";
}

// Gives shootInstancePages() the content of its compressed log.
QByteArray gzipped(const QByteArray& text)
{
    QByteArray packed;
    GZip::zip(text, packed);
    return packed;
}

// Taken from the environment and not from the current directory, because enterDataFolder() changes
// the latter from test to test while the pictures have to end up in one place.
QString reviewFolder()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

// A project logo: a rounded square with a letter, as a file of the format.
QByteArray drawnLogo(QColor colour, QChar letter, const char* format)
{
    QImage logo(128, 128, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Filling it with transparency first keeps the corners
    // outside the rounded square see-through in the encoded logo.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    painter.fillPath(square, colour);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 56, QFont::Bold));
    painter.drawText(logo.rect(), Qt::AlignCenter, QString(letter));
    // Painting ends before the image is encoded, so no painter is active on the image while it is
    // read.
    painter.end();
    return TestSupport::encodedImage(logo, format);
}

// Fills in just what a row of the list shows. The versions stay unloaded; downloadViews() supplies
// one for the pack that it marks as chosen.
ModPlatform::IndexedPack listedPack(const QString& id, const QString& name, const QString& description, const QUrl& logo)
{
    ModPlatform::IndexedPack pack;
    pack.addonId = id;
    pack.name = name;
    pack.description = description;
    pack.logoUrl = logo.toString();
    return pack;
}

// A pack picture: a block of the colour with a lighter frame.
QByteArray picture(Qt::GlobalColor color)
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor(color).lighter(150));
    QPainter painter(&image);
    // The frame is what remains of the lighter fill: 16 pixels on each side of a 96 by 96 block,
    // as 128 - 2 * 16 = 96.
    painter.fillRect(image.rect().adjusted(16, 16, -16, -16), color);
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

}  // namespace

// Each test prepares files, brings up the windows that read them, waits until they have settled
// and saves their pictures. Most enter a data folder of their own, write into it and only then
// call startServices(), since the services load what lies there. One Application serves the whole
// run, so the current directory, the theme, the loopback server and the settings of the last
// started services carry over from test to test. Qt Test runs the slots in the order they are
// declared, so a test that changes the shared look has to put it back.
class ScreenshotTest : public QObject {
    Q_OBJECT

    TestHttpServer m_feed;
    // The directory the program was started in, stored before the first change of directory. The
    // data folders are resolved against it; resolved against the current directory, each would be
    // nested in the one before.
    QString m_work;
    // The program's questions get their default answers, as under a real X server nobody clicks: the
    // warning about an instance folder in the temporary folder comes when the build folder lies there.
    std::unique_ptr<ScriptedQuestions> m_questions;

    Application* app() const { return launcherApplication(); }

    // A data folder of the test's own, outside the system temp folder, with the services over it.
    bool enterDataFolder(const QString& name)
    {
        // What an earlier run left behind is deleted first, so old settings or instances cannot
        // show up in the pictures. removeRecursively() also succeeds when the folder does not
        // exist, as on a first run. The folder then becomes the current directory because the
        // tests write their files with relative paths such as instances/vanilla-1/instance.cfg.
        QDir folder(QDir(m_work).filePath(name));
        if (!folder.removeRecursively() || !QDir().mkpath(folder.path()) || !QDir::setCurrent(folder.path()))
            return false;
        return true;
    }
    void startServices()
    {
        // The order matters: the settings must exist before the metadata address can be
        // overridden, and the override must be in place before the services start and may ask for
        // metadata. The files of the data folder have to be written before this call, as
        // seededDataFolder() counts its instances right after it.
        app()->initGlobalSettings();
        // Metadata the instances ask for comes from the loopback server, which has none.
        app()->settings()->set(QStringLiteral("MetaURLOverride"), m_feed.url(QStringLiteral("/meta/")).toString());
        app()->initServices();
        TestSupport::useBuiltInIconTheme();
        // As the program does at start-up: the look and the console colours of the theme.
        app()->themeManager()->applyCurrentlySelectedTheme(true);
        // The services answer with dialogs; the test answers in their place.
        m_questions.reset();
        // Assignment alone would construct the new object while the old one still lives and
        // destroy the old one last. The reset() above makes the old one end first.
        m_questions = std::make_unique<ScriptedQuestions>();
    }

    // The running game's window on its console (a line of every level), its log files (a compressed log),
    // its notes and its components (the game without metadata, so with a problem in the frame).
    void shootInstancePages(MinecraftInstance* running)
    {
        // Written before the window opens, so the log files page finds the compressed log when it
        // is first shown. Its lines cover three levels and a stack trace.
        QVERIFY(TestSupport::writeFile(QDir(running->gameRoot()).filePath(QStringLiteral("logs/2024-05-01-1.log.gz")),
                                       gzipped("[12:00:00] [main/INFO]: Loading Minecraft 1.21.1 with Fabric Loader 0.16.5\n"
                                               "[12:00:01] [main/WARN]: Mod resolution found incompatible mod set\n"
                                               "[12:00:02] [Render thread/ERROR]: Failed to load texture minecraft:missing.png\n"
                                               "java.io.FileNotFoundException: minecraft:missing.png\n"
                                               "\tat net.minecraft.client.texture.ResourceTexture.load(ResourceTexture.java:72)\n")));
        running->setNotes(QStringLiteral("Technical world: iron farm at 120 64 -340.\nBack up before updating Create."));
        InstanceWindow* window = app()->showInstanceWindow(running);
        window->resize(900, 560);
        // The console's lines live in the log model of the launch task, so the instance must have
        // been launched. seededDataFolder() waits for the game's process before it calls this
        // helper.
        LogModel& console = *running->getLaunchTask()->getLogModel();
        const QList<std::pair<MessageLevel::Enum, const char*>> lines{
            {MessageLevel::Launcher, "Quor Launcher version: 1.0.0"},
            {MessageLevel::StdOut, "Game process started"},
            {MessageLevel::Info, "[12:00:01] [main/INFO]: Setting user: Steve"},
            {MessageLevel::Debug, "[12:00:02] [main/DEBUG]: Loaded 412 recipes"},
            {MessageLevel::Warning, "[12:00:03] [Render thread/WARN]: Missing sound for event: minecraft:item.goat_horn.play"},
            {MessageLevel::Error, "[12:00:04] [Worker-Main-3/ERROR]: Failed to load texture pack.png"},
            {MessageLevel::Fatal, "[12:00:05] [Render thread/FATAL]: Reported exception thrown!"},
            {MessageLevel::StdErr, "Exception in thread \"main\" java.lang.IllegalStateException"},
        };
        for (const auto& [level, line] : lines)
            console.append(level, QString::fromLatin1(line));
        // The page ids double as the endings of the picture names, so this loop writes
        // instance-window-console, instance-window-logs and so on. The console and the components
        // page need a step of their own before they are shot.
        for (const char* page : {"console", "logs", "notes", "version"}) {
            QVERIFY(window->selectPage(QLatin1String(page)));
            if (QLatin1String(page) == QLatin1String("console")) {
                QApplication::processEvents();
                // The events are processed first so that the appended lines are laid out; the
                // click then brings the last of them into view.
                window->findChild<LogPage*>()->findChild<QPushButton*>(QStringLiteral("btnBottom"))->click();
            }
            if (QLatin1String(page) == QLatin1String("version")) {
                // The problem is attached before the row is made current, so the details shown for
                // the selected component already include it.
                running->getPackProfile()->getComponent(0)->addComponentProblem(
                    ProblemSeverity::Warning, QStringLiteral("The game's version file was changed by hand; updates will not reach it."));
                auto* components = window->findChild<QTreeView*>(QStringLiteral("packageView"));
                components->setCurrentIndex(components->model()->index(0, 0));
            }
            QTest::qWait(50);
            shoot(window, QStringLiteral("instance-window-") + QLatin1String(page));
        }
        window->close();
    }

    MainWindow* showMainWindow()
    {
        // The size is fixed after showing, so that the pictures of the main window share one
        // format whatever size the window would open with.
        MainWindow* window = app()->showMainWindow();
        window->resize(1280, 800);
        return window;
    }

    // The widget is grabbed at the size it has now, so callers resize it beforehand. The name is
    // given without an ending and becomes a PNG in the review folder.
    QImage shoot(QWidget* widget, const QString& name) { return TestSupport::grabToPng(widget, name, widget->size(), reviewFolder()); }

    // A catalogue page of the dialog with its first pack selected, its logo offered and the filter open.
    bool shootCatalogue(NewInstanceDialog& dialog, const QString& pageId, const QString& name)
    {
        // Works in three stages: wait for the first pack to be listed, select it and open the
        // filter, then wait until the details have arrived. Each wait has ten seconds; when one
        // runs out the function returns false without taking a picture, and the caller fails the
        // test.
        dialog.findChild<PageContainer*>()->selectPage(pageId);
        auto* page = dynamic_cast<QWidget*>(dialog.findChild<PageContainer*>()->getPage(pageId));
        auto* packs = page->findChild<QListView*>(QStringLiteral("packView"));
        auto* versions = page->findChild<QComboBox*>(QStringLiteral("versionSelectionBox"));
        auto* icon = dialog.findChild<QToolButton*>(QStringLiteral("iconButton"));
        if (!QTest::qWaitFor([packs] { return packs->model()->rowCount() > 0; }, 10000))
            return false;
        // Remembered before the selection, because the dialog's icon changes once the selected
        // pack's logo has arrived. Comparing the rendered pixels is how that moment is noticed.
        const QImage before = icon->icon().pixmap(32, 32).toImage();
        packs->setCurrentIndex(packs->model()->index(0, 0));
        page->findChild<QPushButton*>(QStringLiteral("filterButton"))->click();
        auto* categories = page->findChild<QWidget*>(QStringLiteral("categoryGroup"));
        // Versions, categories, logo and description come from separate replies in no fixed order,
        // so they are tested together and the picture waits for the last of them. The two check
        // boxes are the categories that the showcase fixtures offer; another category there means
        // another number here.
        const auto settled = [&] {
            return versions->count() > 0 && categories->findChildren<QCheckBox*>().size() == 2 &&
                   icon->icon().pixmap(32, 32).toImage() != before &&
                   !page->findChild<QTextBrowser*>(QStringLiteral("packDescription"))->toPlainText().isEmpty();
        };
        if (!QTest::qWaitFor(settled, 10000))
            return false;
        // The rows' logos and the description's last layout.
        QTest::qWait(500);
        shoot(&dialog, name);
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to be read before a test enters its data folder.
        m_work = QDir::currentPath();
        // A tracked window stays open, so closing a main window does not end the program and its event loops.
        app()->showLogWindow()->hide();
        // The server runs before the first test because startServices() builds the metadata
        // address from it. The feed address is set before a main window exists, so the news is
        // loaded from here and not from the network.
        QVERIFY(m_feed.start());
        m_feed.serve(QStringLiteral("/feed.xml"), TestHttpServer::Reply::ok(feed()));
        app()->setNewsFeedUrl(m_feed.url(QStringLiteral("/feed.xml")).toString());
    }

    void emptyDataFolder()
    {
        // Nothing is written between entering the folder and starting the services, so the window
        // has no instance to list.
        QVERIFY(enterDataFolder(QStringLiteral("empty-data")));
        startServices();
        MainWindow* window = showMainWindow();
        auto* news = window->findChild<QToolButton*>(QStringLiteral("newsButton"));
        // The button becomes enabled when the feed has been read. A picture taken earlier would
        // depend on how fast the news came.
        QTRY_VERIFY(news->isEnabled());
        shoot(window, QStringLiteral("mainwindow-empty"));
        window->close();
    }

    void seededDataFolder()
    {
        QVERIFY(enterDataFolder(QStringLiteral("seeded-data")));
        for (const SeedInstance& instance : seed) {
            // Plain key=value lines, as the instance settings are stored. The play time is written
            // for each instance, also where it is 0, so the total checked below is the sum over
            // the whole list.
            const QByteArray config = "name=" + instance.name.toUtf8() + "\niconKey=" + instance.icon.toUtf8() +
                                      "\ntotalTimePlayed=" + QByteArray::number(instance.seconds) + "\n";
            QVERIFY(TestSupport::writeFile(QStringLiteral("instances/%1/instance.cfg").arg(instance.id), config));
            // Both version fields are filled in here, since the metadata server set up by
            // startServices() has nothing to add to them.
            const QJsonObject game{{"uid", "net.minecraft"}, {"version", instance.version}, {"cachedVersion", instance.version}};
            const QByteArray components = QJsonDocument(QJsonObject{{"formatVersion", 1}, {"components", QJsonArray{game}}}).toJson();
            QVERIFY(TestSupport::writeFile(QStringLiteral("instances/%1/tvs-pack.json").arg(instance.id), components));
        }
        QVERIFY(TestSupport::writeFile(QStringLiteral("instgroups.json"), groupsFile()));
        startServices();
        InstanceList* instances = app()->instances();
        QCOMPARE(instances->rowCount(), seed.size());
        // 1800 + 600 + 300 + 900 + 125 = 3725 seconds. The status bar text compared further down
        // drops the remaining 5 seconds and reads 1h 2min.
        QCOMPARE(instances->getTotalPlayTime(), 3725);

        TinyGameLaunches::prepare(app());
        auto* running = qobject_cast<MinecraftInstance*>(instances->getInstanceById(QStringLiteral("modded-1")));
        // The running instance plays the tiny game, which waits until it is killed.
        QTemporaryDir gameDir;
        // The jar lies in a temporary directory that lives until this function returns. The game
        // is killed and waited for before that, so its files never vanish under it.
        const QString jar = FakeGame::buildJar(gameDir.path());
        QVERIFY(FakeGame::makeGame(running->instanceRoot(), QDir::current().absoluteFilePath(QStringLiteral("libraries")), jar));
        // Put in place before the launch, so the game is in this mode from its first moment and
        // does not end by itself while the pictures are taken.
        QVERIFY(TestSupport::writeFile(QDir(running->gameRoot()).filePath(QStringLiteral("fakegame-mode")), "hold"));
        QVERIFY(TinyGameLaunches::launch(app(), running));
        // The launch task can exist before the game's process does, so a process id is asked for
        // as well; the pointer is tested first. A whole minute is allowed, because a real process
        // is started.
        QTRY_VERIFY_WITH_TIMEOUT(running->getLaunchTask() && running->getLaunchTask()->pid() > 0, 60000);
        // Set by hand, so that the grid shows a crashed instance beside the running one without
        // anything having to crash.
        instances->getInstanceById(QStringLiteral("vanilla-2"))->setCrashed(true);

        MainWindow* window = showMainWindow();
        auto* news = window->findChild<QToolButton*>(QStringLiteral("newsButton"));
        QTRY_VERIFY(news->isEnabled());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusCenter"))->text(), QStringLiteral("Total playtime: 1h 2min"));
        shoot(window, QStringLiteral("mainwindow-seeded"));

        window->setSelectedInstanceById(QStringLiteral("vanilla-1"));
        QVERIFY(window->selectedInstance());
        // The second picture of the same window; the one above was taken before anything was
        // selected.
        shoot(window, QStringLiteral("mainwindow-selected"));

        QAction* accounts = window->findChild<QAction*>(QStringLiteral("actionAccountsButton"));
        auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
        QWidget* button = toolBar->widgetForAction(accounts);
        QMenu* menu = accounts->menu();
        // Lines up the right edges of menu and button. With a button 100 wide and a menu 260 wide
        // the offset is -160, so the menu opens to the left and stays inside the window. The y
        // offset puts it directly below the button.
        const QPoint belowButton = button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height()));
        menu->popup(belowButton);
        QTRY_VERIFY(menu->isVisible());
        QApplication::processEvents();
        // Drawn at its button: the screen holds the whole window.
        QCOMPARE(menu->pos(), belowButton);
        // A menu is a top-level window of its own and is missing from a grab of the main window,
        // so the two are put together into one picture.
        QVERIFY(TestSupport::withPopup(window, menu).save(QDir(reviewFolder()).filePath(QStringLiteral("mainwindow-accounts-menu.png"))));
        menu->close();

        // The grid's menu on the selected tile and on a group header.
        auto* view = window->findChild<InstanceView*>(QStringLiteral("instanceView"));
        // The selected tile, as setSelectedInstanceById() above made vanilla-1 the current one.
        const QPoint tile = view->visualRect(view->currentIndex()).center();
        // Brings the layout of the groups up to date before the position of one is read in the
        // next line.
        view->updateGeometries();
        // Group positions count from the top of the whole content, so the scroll offset is taken
        // away to get viewport coordinates. The extra 3 pixels move the point off the upper edge
        // and into the header: position 300 with offset 120 gives 183.
        const QPoint header(80, view->category(QStringLiteral("Modded"))->verticalPosition() - view->offset().y() + 3);
        for (const auto& [point, name] : {std::pair{tile, "mainwindow-context-menu-instance"}, {header, "mainwindow-context-menu-group"}}) {
            // The event is built by hand and needs the point twice: in viewport coordinates, to
            // find what was clicked, and in screen coordinates, for placing the menu.
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
            QApplication::sendEvent(view->viewport(), &event);
            auto* contextMenu = window->findChild<QMenu*>(QStringLiteral("instanceContextMenu"));
            QVERIFY(contextMenu);
            QTRY_VERIFY(contextMenu->isVisible());
            QApplication::processEvents();
            QVERIFY(TestSupport::withPopup(window, contextMenu)
                        .save(QDir(reviewFolder()).filePath(QLatin1String(name) + QStringLiteral(".png"))));
            contextMenu->close();
            // The next round looks the menu up by the same object name. Without this wait it could
            // find the closed one that has not been deleted yet.
            QTRY_VERIFY(!window->findChild<QMenu*>(QStringLiteral("instanceContextMenu")));
        }

        QString settingsPicture;
        // ShowGlobalSettings() does not return before the dialog is closed. The work on the dialog
        // is therefore queued first and runs inside the dialog's own event loop, where closing it
        // lets the call below return. The captured locals stay valid because this function is
        // still waiting in that call.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->resize(1000, 700);
            settingsPicture = QStringLiteral("settings-dialog");
            shoot(dialog, settingsPicture);
            dialog->close();
        });
        app()->ShowGlobalSettings(window, QStringLiteral("global-settings"));
        // The name is still empty if the queued function never got as far as the picture, since a
        // failed check inside it leaves just that function.
        QCOMPARE(settingsPicture, QStringLiteral("settings-dialog"));

        // Comes while the game still runs, as the helper appends to the console of its launch
        // task.
        shootInstancePages(running);

        ScriptedQuestions killAnswer;  // "Kill Minecraft?": its default, Yes
        app()->kill(running);
        // Waits until the game has really ended, before its temporary directory goes away and the
        // next test replaces the services.
        QTRY_VERIFY_WITH_TIMEOUT(!running->isRunning(), 30000);
        window->close();
    }

    // The seeded window in each built-in theme and in one of the user's, a glass button under the pointer, the
    // settings dialog in glass with disabled controls, and the grid over each built-in background.
    void themedWindows()
    {
        QVERIFY(enterDataFolder(QStringLiteral("themed-data")));
        // The first nine are the Vanilla and the Modded group. No component lists or play times
        // are written this time, since these pictures are about colours and styles.
        for (const SeedInstance& instance : seed.mid(0, 9)) {
            const QByteArray config = "name=" + instance.name.toUtf8() + "\niconKey=" + instance.icon.toUtf8() + "\n";
            QVERIFY(TestSupport::writeFile(QStringLiteral("instances/%1/instance.cfg").arg(instance.id), config));
        }
        QVERIFY(TestSupport::writeFile(QStringLiteral("instgroups.json"), groupsFile()));
        // A user's theme: a colour file and a style sheet in a folder under themes/. It is written
        // before the services start, so that the theme manager finds it, and the id used in the
        // loop below matches the folder's name.
        const QJsonObject ocean{{"name", "Ocean"},
                                {"widgets", "Fusion"},
                                {"colors", QJsonObject{{"Window", "#102030"},
                                                       {"Base", "#0b1724"},
                                                       {"Button", "#183048"},
                                                       {"Highlight", "#3fa9f5"},
                                                       {"fadeColor", "#000000"},
                                                       {"fadeAmount", 0.25}}},
                                {"logColors", QJsonObject{{"Error", "#ff00ff"}, {"ErrorHighlight", "#000011"}}}};
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/ocean/theme.json"), QJsonDocument(ocean).toJson()));
        QVERIFY(TestSupport::writeFile(QStringLiteral("themes/ocean/themeStyle.css"),
                                       "QToolBar { background: #14283c; border-bottom: 2px solid #3fa9f5; }\n"
                                       "QStatusBar { background: #14283c; }\n"));
        startServices();
        // The day is pinned, so that a background that depends on the date looks the same whenever
        // the test runs. The null date set after the backgrounds lifts this again.
        CatPackClock::setToday(QDate(2025, 6, 1));
        ThemeManager* themes = app()->themeManager();

        MainWindow* window = showMainWindow();
        QTRY_VERIFY(window->findChild<QToolButton*>(QStringLiteral("newsButton"))->isEnabled());
        // Four built-in themes, then the one written above. The window stays open and is restyled
        // in place, so switching themes at run time is exercised as well.
        for (const char* id : {"vitrel_quor", "dark", "bright", "Fusion", "ocean"}) {
            themes->setApplicationTheme(QLatin1String(id), false);
            // Labels fit their height to the new style a moment later.
            QTest::qWait(50);
            shoot(window, QStringLiteral("mainwindow-theme-") + QLatin1String(id));
        }

        // The loop ended on the user's theme; the hovered button and the disabled controls are
        // wanted in this one.
        themes->setApplicationTheme(QStringLiteral("vitrel_quor"), false);
        auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
        QWidget* addInstance = toolBar->widgetForAction(window->findChild<QAction*>(QStringLiteral("actionAddInstance")));
        // No real pointer is moved. The button gets the enter event directly and has 200 ms to
        // reach its hovered look. The leave event after the picture undoes it, so the button is
        // not highlighted in the pictures that follow.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(addInstance, &enter);
        QTest::qWait(200);
        shoot(window, QStringLiteral("mainwindow-theme-vitrel_quor-hovered"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(addInstance, &leave);

        bool shotSettings = false;
        // Queued before the blocking call, as in seededDataFolder(): it runs in the dialog's event
        // loop, and closing the dialog ends the call.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->resize(1000, 700);
            // Every other control of the page disabled, to show the glass controls beside their faded look.
            int kind = 0;
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                const bool input = qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control) ||
                                   qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
                // The counter stands last in the condition, so it moves on just for visible inputs
                // outside the dialog's button row. Those numbered 1, 3, 5 and so on are disabled
                // and their neighbours stay enabled. A spin box and the line edit inside it count
                // as two.
                if (input && control->isVisible() && !qobject_cast<QDialogButtonBox*>(control->parentWidget()) && kind++ % 2 == 1)
                    control->setEnabled(false);
            }
            QApplication::processEvents();
            shoot(dialog, QStringLiteral("settings-dialog-glass-disabled"));
            shotSettings = true;
            dialog->close();
        });
        app()->ShowGlobalSettings(window, QStringLiteral("launcher-settings"));
        // Fails when the queued function gave up before it took the picture.
        QVERIFY(shotSettings);

        auto* view = window->findChild<InstanceView*>(QStringLiteral("instanceView"));
        for (const char* pack : {"kitteh", "mossa", "mossa-flat", "plimp"}) {
            // The setting names the background before the view is told to paint it. The viewport
            // is then updated and the events processed, so the grab shows the new background and
            // not the last one.
            app()->settings()->set(QStringLiteral("BackgroundCat"), QLatin1String(pack));
            view->setPaintCat(true);
            view->viewport()->update();
            QApplication::processEvents();
            shoot(window, QStringLiteral("mainwindow-background-") + QLatin1String(pack));
        }
        view->setPaintCat(false);
        CatPackClock::setToday(QDate());
        // The later pictures show the look they had before.
        themes->setApplicationTheme(QStringLiteral("system"), false);
        window->close();
    }

    void settingsPages()
    {
        QVERIFY(enterDataFolder(QStringLiteral("settings-data")));
        // Written before the services start, because the settings are read from this file then. It
        // gives the proxy page a type, a host, a port and a user; the password comes from the
        // secret store below.
        QVERIFY(TestSupport::writeFile(BuildConfig.launcherConfigFile,
                                       "[General]\nProxyType=HTTP\nProxyAddr=127.0.0.1\nProxyPort=3128\nProxyUser=player\n"));
        // An in-memory store keeps the test away from the secret store of the machine. It is
        // filled and handed over before the services start, so the pages find both entries when
        // they open.
        auto secrets = std::make_shared<MemorySecretStore::Entries>();
        secrets->values.insert(QStringLiteral("ProxyPass"), QStringLiteral("secret"));
        secrets->values.insert(QStringLiteral("ModrinthToken"), QStringLiteral("mrp_token"));
        app()->setSecretStore(std::make_unique<MemorySecretStore>(secrets));
        // A language of the index, two of three texts translated, tried from a translator's PO file.
        QVERIFY(TestSupport::writeFile(
            QStringLiteral("translations/index_v2.json"),
            R"({"file_type": "TVS-TRANSLATION-INDEX", "version": 2, "languages": {"de": {"file": "de.qm",)"
            R"( "sha1": "0000000000000000000000000000000000000000", "size": 10, "translated": 2, "untranslated": 1}}})"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("translations/de.po"), "msgid \"\"\nmsgstr \"\"\n"));
        startServices();
        // As at start-up, so that the appearance page's preview has the theme's log colours.
        app()->themeManager()->applyCurrentlySelectedTheme(true);
        AccountList* accounts = app()->accounts();
        // Offline accounts need no sign-in server, so the accounts page has rows without any
        // request leaving the machine.
        for (const QString& name : {QStringLiteral("Steve"), QStringLiteral("Alex")}) {
            MinecraftAccountPtr account = MinecraftAccount::createOffline(name);
            account->login(false)->start();
            accounts->addAccount(account);
        }
        // The list starts empty in the fresh data folder, so the first entry is one of the two
        // just added. With a default set, the page also shows how that account is marked.
        accounts->setDefaultAccount(accounts->at(0));

        // The dialog is opened anew for each page id, and each call blocks until the queued
        // function rejects it. Because shot is declared inside the loop, a page whose picture
        // fails is caught in its own round and cannot pass on the result of the one before.
        for (const char* page :
             {"launcher-settings", "language-settings", "appearance-settings", "java-settings", "accounts", "apis", "proxy-settings"}) {
            const QString name = QStringLiteral("settings-%1").arg(QLatin1String(page));
            QString shot;
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY(QApplication::activeModalWidget());
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog->resize(1000, 700);
                // Just the page that has the folders box is scrolled; on the others the lookup
                // gives null and they are shot from the top.
                if (auto* folders = dialog->findChild<QWidget*>(QStringLiteral("foldersBox"))) {
                    // Every page has a scroll area of that name: the one around the folders.
                    QWidget* scroll = folders;
                    // Climbs from the box through its parents to the first scroll area, so the
                    // right one is found without its name. It relies on the box lying inside one.
                    while (!qobject_cast<QScrollArea*>(scroll))
                        scroll = scroll->parentWidget();
                    QApplication::processEvents();
                    // The events processed just before settle the layout; until then the scroll
                    // bar's range may be too short and would cut the value off. The box is brought
                    // to the top with 6 pixels left free above it.
                    static_cast<QScrollArea*>(scroll)->verticalScrollBar()->setValue(folders->y() - 6);
                }
                shoot(dialog, name);
                shot = name;
                dialog->reject();
            });
            // No main window is open in this test, so the dialog gets no parent.
            app()->ShowGlobalSettings(nullptr, QLatin1String(page));
            QCOMPARE(shot, name);
        }
    }

    // The first-run wizard's language, Java and theme pages, as a new user meets them.
    void setupWizardPages()
    {
        QVERIFY(enterDataFolder(QStringLiteral("wizard-data")));
        // Automatic Java off, so that the Java page is asked; an icon theme that is gone, so that the theme page is.
        QVERIFY(TestSupport::writeFile(BuildConfig.launcherConfigFile, "[General]\nAutomaticJavaDownload=false\nIconTheme=gone\n"));
        // Started after the settings file is written, because these two settings decide which
        // pages the wizard has.
        startServices();
        QStringList shots;
        // createSetupWizard() blocks while the wizard is open, so the walk through its pages is
        // queued beforehand and ends with the reject() that lets the call return.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QWizard*>(QApplication::activeModalWidget()));
            auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
            wizard->resize(800, 600);
            // The names follow the order of the pages. The loop does not ask which page it is on,
            // so the data folder has to lead to exactly these three; a further page in between
            // would be saved under a wrong name.
            for (const char* name : {"wizard-language", "wizard-java", "wizard-theme"}) {
                if (QLatin1String(name) == QLatin1String("wizard-java")) {
                    // The machine's runtimes listed, one picked and probed.
                    auto* status = wizard->currentPage()->findChild<QToolButton*>(QStringLiteral("javaStatusBtn"));
                    auto* download = wizard->currentPage()->findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"));
                    // The lookup is made on the current page, so a null here means that the wizard
                    // is on a page without this button.
                    QVERIFY(status);
                    if (download)
                        download->setChecked(false);
                    // The icon takes this name once the picked runtime has been probed
                    // successfully. Probing starts real Java programs, hence the minute of
                    // patience.
                    QTRY_COMPARE_WITH_TIMEOUT(status->icon().name(), QStringLiteral("status-good"), 60000);
                }
                QApplication::processEvents();
                shoot(wizard, QLatin1String(name));
                shots.append(QLatin1String(name));
                wizard->next();
            }
            wizard->reject();
        });
        QVERIFY(app()->createSetupWizard());
        // A name is added after each picture, so a walk that stopped early leaves the list short.
        QCOMPARE(shots, (QStringList{"wizard-language", "wizard-java", "wizard-theme"}));
    }

    // A resource pack folder as its page shows it: pictures, the kinds of format text, a disabled pack;
    // and the details frame of a pack with a styled description.
    void packFolder()
    {
        // No data folder is entered here. The folder model and the details frame work on a
        // temporary directory, so the icon theme is all that has to be set up.
        TestSupport::useBuiltInIconTheme();
        QTemporaryDir dir;
        const QDir packs(dir.filePath(QStringLiteral("resourcepacks")));
        QVERIFY(QDir().mkpath(packs.path()));
        const QByteArray leaves =
            TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/packmeta/resourcepack-bushy-leaves.pack.png")));
        // Wraps the inner fields into a whole pack file: "pack_format": 3 becomes {"pack":
        // {"pack_format": 3}}.
        const auto meta = [](const QByteArray& pack) { return R"({"pack": {)" + pack + "}}"; };
        QVERIFY(ModJars::write(
            packs.filePath("Bushy Leaves.zip"),
            {{"pack.mcmeta", meta(R"("pack_format": 46, "description": "§eBushier Leaves for Faithful 32x")")}, {"pack.png", leaves}}));
        // The format is given as a range here, from 65 up to 65 with minor number 2, and not as
        // one number as in the pack above.
        QVERIFY(ModJars::write(packs.filePath("Pastry Panic.zip"),
                               {{"pack.mcmeta", meta(R"("min_format": 65, "max_format": [65, 2], "description": "Snapshot pastries")")},
                                {"pack.png", picture(Qt::magenta)}}));
        QVERIFY(ModJars::write(packs.filePath("Classic Look.zip"),
                               {{"pack.mcmeta", meta(R"("pack_format": 3, "description": "As in 1.12")")}}));
        // A range far above those of the other packs, to show how the list words a pack that is
        // too new.
        QVERIFY(ModJars::write(packs.filePath("From The Future.zip"),
                               {{"pack.mcmeta", meta(R"("min_format": 200, "max_format": 210, "description": "Not out yet")")},
                                {"pack.png", picture(Qt::cyan)}}));
        // The ending .disabled is what turns a pack off; it is an ordinary archive otherwise.
        QVERIFY(ModJars::write(
            packs.filePath("Faithful 32x.zip.disabled"),
            {{"pack.mcmeta", meta(R"("pack_format": 15, "description": "Off for now")")}, {"pack.png", picture(Qt::darkGreen)}}));
        // A pack may also be a plain folder. With the five archives above this makes the six rows
        // counted below.
        QVERIFY(
            TestSupport::writeFile(packs.filePath("Programmer Art/pack.mcmeta"), meta(R"("pack_format": 34, "description": "Old art")")));

        ResourcePackFolderModel model(packs, nullptr, false, true);
        // The spy is set up before the update starts, so the signal cannot slip by unseen.
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(model.update());
        QVERIFY(finished.wait(20000));
        // The finished scan only means that the files are listed. Each pack is then read by a task
        // of its own, and until those are done the rows lack their descriptions and formats.
        QTRY_VERIFY(!model.hasPendingParseTasks());
        QCOMPARE(model.rowCount(), 6);

        auto* proxy = ResourceFolderModel::createFilterProxyModel(&model);
        proxy->setSourceModel(&model);
        QTreeView view;
        view.setModel(proxy);
        // A view does not take ownership of its delegates, so the view is passed as parent to have
        // the delegate deleted with it.
        view.setItemDelegateForColumn(1, new MultiDecorationItemDelegate(&view));
        view.setRootIsDecorated(false);
        view.setSortingEnabled(true);
        view.sortByColumn(1, Qt::AscendingOrder);
        for (int column = 0; column < model.columnCount(); ++column)
            view.header()->setSectionResizeMode(column, model.columnResizeMode(column));
        view.header()->setStretchLastSection(false);
        view.resize(1000, 300);
        view.show();
        // Column 0 gets a fixed narrow width and the columns from 2 on are fitted to their
        // content. Column 1 is left to the resize mode that the model asked for.
        view.header()->resizeSection(0, 28);
        for (int column = 2; column < model.columnCount(); ++column)
            view.resizeColumnToContents(column);
        // The pictures arrive in the background, after the first paint asked for them.
        QTest::qWait(50);
        // Asking for the icon gives a null pixmap until the picture is loaded, so the question is
        // repeated. The list was painted in the meantime without it and has to be repainted before
        // the picture is taken.
        QTRY_VERIFY(!model.find(QStringLiteral("Bushy Leaves.zip"))->icon(QSize(32, 32)).isNull());
        QTRY_VERIFY(!model.find(QStringLiteral("Pastry Panic.zip"))->icon(QSize(32, 32)).isNull());
        view.viewport()->update();
        QTest::qWait(50);
        shoot(&view, QStringLiteral("resource-packs-list"));

        // A second object for the same archive, so the picture comes from the file while the
        // description is passed in directly. That description mixes plain text, old formatting
        // codes such as §a for green and §r for reset, and parts with their own colour and style.
        DataPack pack{QFileInfo(packs.filePath("Bushy Leaves.zip"))};
        QVERIFY(DataPackUtils::processMCMeta(
            pack, meta(R"("pack_format": 46, "description": [{"text": "Bushier Leaves", "color": "gold", "bold": true, "underlined": true},
                          " for §aFaithful 32x§r, with ", {"text": "fuller", "italic": true, "color": "#55FFFF"}, " trees."])")));
        InfoFrame frame;
        frame.updateWithDataPack(pack);
        QTRY_VERIFY(!pack.icon(QSize(64, 64)).isNull());
        // The first call can come before the picture is loaded, so the frame is filled once more
        // when the picture is there.
        frame.updateWithDataPack(pack);
        frame.resize(820, 120);
        frame.show();
        shoot(&frame, QStringLiteral("resource-pack-info-frame"));
    }

    // The rows of a download page (checked, installed and plain, their logos WebP and PNG) and a project's
    // description with a wide image fitted to the page and an animated GIF.
    void downloadViews()
    {
        QVERIFY(enterDataFolder(QStringLiteral("download-data")));
        startServices();
        // The logos are served before the list is shown, because the rows ask for them as soon as
        // they are painted.
        m_feed.serve(QStringLiteral("/logos/faithful.webp"), TestHttpServer::Reply::ok(drawnLogo(QColor(60, 110, 170), 'F', "webp")));
        m_feed.serve(QStringLiteral("/logos/staytrue.png"), TestHttpServer::Reply::ok(drawnLogo(QColor(90, 150, 60), 'S', "png")));
        m_feed.serve(QStringLiteral("/logos/fresh.webp"), TestHttpServer::Reply::ok(drawnLogo(QColor(200, 110, 40), 'A', "webp")));

        const QDir packs(QDir::current().filePath(QStringLiteral("resourcepacks")));
        QVERIFY(packs.mkpath(QStringLiteral(".index")));
        QVERIFY(TestSupport::writeFile(packs.filePath(QStringLiteral("staytrue.zip"))));
        // The index entry ties the file in the folder to a project id. It must be the id of the
        // Stay True row listed below, as that is what lets the row count as installed; the zip
        // itself may be empty.
        Packwiz::V1::Mod installed;
        installed.slug = installed.name = QStringLiteral("staytrue");
        installed.fileName = QStringLiteral("staytrue.zip");
        installed.projectId = QStringLiteral("staytrue-id");
        installed.fileId = QStringLiteral("1");
        Packwiz::V1::updateModIndex(QDir(packs.filePath(QStringLiteral(".index"))), installed);
        ResourceFolderModel folder(packs, nullptr, true, false);
        // The scan has to be over before the list model uses the folder, or the installed pack
        // would not be known yet.
        QSignalSpy scanned(&folder, &ResourceFolderModel::updateFinished);
        folder.update();
        QVERIFY(scanned.wait());

        const QString about = QStringLiteral(
            "A faithful take on the classic textures at twice the resolution, with connected glass, smoother stone and many "
            "small fixes for blocks that looked out of place, kept up to date with every release.");
        TestResourceModel model(ModrinthAPI::get(), ResourceDownload::prepareModrinth(), &folder);
        model.addRows(
            {listedPack("faithful-id", "Faithful 32x", about, m_feed.url("/logos/faithful.webp")),
             listedPack("staytrue-id", "Stay True", about, m_feed.url("/logos/staytrue.png")),
             listedPack("fresh-id", "Fresh Animations", "Brings the mobs to life with new animations.", m_feed.url("/logos/fresh.webp"))});
        // The pointer leads to the pack held by the model, so the changes made here reach the row.
        // One default version, marked as loaded, is enough for the row to show as chosen without a
        // request for the real versions.
        auto chosen = model.data(model.index(0), ResourceDownload::ResourceModel::PackRole).value<ModPlatform::IndexedPack::Ptr>();
        chosen->versions = {ModPlatform::IndexedVersion()};
        chosen->versionsLoaded = true;
        model.addPack(chosen, chosen->versions.first(), &folder);

        QListView list;
        // Declared after its parent on purpose: locals are destroyed in reverse order, so the
        // delegate leaves the list's children before the list would delete it.
        ProjectItemDelegate delegate(&list);
        list.setModel(&model);
        list.setItemDelegate(&delegate);
        list.setIconSize(QSize(48, 48));
        list.resize(560, 240);
        list.setCurrentIndex(model.index(2));
        // Created after the pack was marked as chosen, so it counts only what changes from now on:
        // one signal for each of the three logos.
        QSignalSpy logos(&model, &QAbstractItemModel::dataChanged);
        list.show();
        QTRY_COMPARE(logos.size(), 3);
        QApplication::processEvents();
        shoot(&list, QStringLiteral("download-rows"));

        // More than twice as wide as the 560 pixels of the page below, so the picture shows
        // whether wide images are scaled down to fit.
        QImage banner(1200, 300, QImage::Format_RGB32);
        QPainter painter(&banner);
        QLinearGradient sky(0, 0, 0, 300);
        sky.setColorAt(0, QColor(110, 170, 230));
        sky.setColorAt(1, QColor(60, 110, 170));
        painter.fillRect(banner.rect(), sky);
        painter.fillRect(QRect(0, 230, 1200, 70), QColor(90, 150, 60));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 64, QFont::Bold));
        painter.drawText(QRect(0, 0, 1200, 230), Qt::AlignCenter, QStringLiteral("FAITHFUL 32x"));
        painter.end();
        m_feed.serve(QStringLiteral("/banner.png"), TestHttpServer::Reply::ok(TestSupport::encodedImage(banner)));
        m_feed.serve(QStringLiteral("/water.gif"), TestHttpServer::Reply::ok(TestSupport::gif(
                                                       {QColor(40, 90, 200), QColor(60, 120, 220), QColor(30, 70, 170)}, QSize(48, 48))));
        ProjectDescriptionPage description;
        description.setMetaEntry(QStringLiteral("ModrinthPacks"));
        description.resize(560, 420);
        // The three values are put in by a single arg() call, which replaces the markers in one
        // pass. A percent sign inside an address or the text is therefore not taken for another
        // marker.
        description.setHtml(
            QStringLiteral("<h2>Faithful 32x</h2><p><img src=\"%1\"></p><p>%2 <a href=\"https://example.org/wiki\">Read the "
                           "wiki</a>.</p><p><img src=\"%3\"> Animated water, lava and portals.</p>")
                .arg(m_feed.url("/banner.png").toString(), about, m_feed.url("/water.gif").toString()));
        description.flush();
        description.show();
        // Each image has to be requested exactly once. The wait after it leaves time for the page
        // to lay itself out again with the real image sizes.
        QTRY_VERIFY(m_feed.hits(QStringLiteral("/banner.png")) == 1 && m_feed.hits(QStringLiteral("/water.gif")) == 1);
        QTest::qWait(300);
        shoot(&description, QStringLiteral("project-description"));
    }

    // The new-instance dialog on the custom page with Fabric chosen and on the import page with a link, and the
    // icon picker's modpack icons.
    void newInstanceDialogAndIconPicker()
    {
        QVERIFY(enterDataFolder(QStringLiteral("creation-data")));
        startServices();
        GameMetadataFixture::serve(m_feed, QStringLiteral("/creation-meta/"));
        // Replaces the metadata address without answers that startServices() has just set. It
        // comes before the dialog is built, which needs the list of game versions.
        app()->settings()->set(QStringLiteral("MetaURLOverride"), m_feed.url(QStringLiteral("/creation-meta/")).toString());
        // Keeps the requests to the mod platforms on this machine for as long as the object lives,
        // so the catalogues show the same few packs on each run.
        PlatformsAtLoopback platforms;
        QVERIFY(platforms.isListening());
        CatalogueFixtures::serveShowcase(platforms.server());
        app()->settings()->set(QStringLiteral("FlameKeyOverride"), QStringLiteral("showcase-key"));
        // Called after each change of the key setting, so the application takes note of it; the
        // pair below the dialog's scope takes the key back the same way.
        app()->updateCapabilities();
        {
            NewInstanceDialog dialog{QString()};
            dialog.resize(900, 640);
            dialog.show();
            auto* versions = dialog.findChild<VersionSelectWidget*>(QStringLiteral("versionList"));
            // The dialog selects a version by itself once the list is loaded, and the fixture's
            // metadata leads to this one. The loaders offered next depend on it, so it has to be
            // settled first.
            QTRY_VERIFY(versions->selectedVersion() && versions->selectedVersion()->descriptor() == QLatin1String("1.20.1"));
            // The radio buttons are told apart by their label.
            for (QRadioButton* loader : dialog.findChildren<QRadioButton*>()) {
                if (loader->text() == QLatin1String("Fabric"))
                    loader->setChecked(true);
            }
            auto* loaders = dialog.findChild<VersionSelectWidget*>(QStringLiteral("loaderVersionList"));
            // Choosing the loader starts another load; a selected version means that the list has
            // been filled.
            QTRY_VERIFY(loaders->selectedVersion());
            shoot(&dialog, QStringLiteral("new-instance-custom"));

            dialog.findChild<PageContainer*>()->selectPage(QStringLiteral("import"));
            // The link just fills the field for the picture. The dialog is rejected in the end, so
            // nothing is imported from it.
            dialog.findChild<QLineEdit*>(QStringLiteral("modpackEdit"))
                ->setText(m_feed.url(QStringLiteral("/packs/Better%20Adventures%202.1.zip")).toString());
            shoot(&dialog, QStringLiteral("new-instance-import"));

            // The catalogues show a list, a description and an open filter side by side and get a
            // larger dialog than the two pages before.
            dialog.resize(1100, 700);
            for (const auto& [page, picture] :
                 {std::pair{"modrinth", "new-instance-modrinth"}, std::pair{"flame", "new-instance-curseforge"}})
                QVERIFY(shootCatalogue(dialog, QLatin1String(page), QLatin1String(picture)));
            dialog.reject();
        }
        app()->settings()->set(QStringLiteral("FlameKeyOverride"), QString());
        app()->updateCapabilities();

        // Three of the names begin with a platform and an underscore and the last one does not, so
        // the pictures show how the picker sorts both kinds.
        const QList<std::pair<const char*, QColor>> packIcons{{"modrinth_fabulously-optimized.png", QColor(0x1b, 0xd9, 0x6a)},
                                                              {"curseforge_all-the-mods.png", QColor(0xf1, 0x64, 0x36)},
                                                              {"ftb_skyfactory.png", QColor(0x3c, 0x78, 0xd8)},
                                                              {"my-own.png", QColor(0x88, 0x44, 0xaa)}};
        for (const auto& [name, colour] : packIcons) {
            QImage picture(64, 64, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
            painter.end();
            QVERIFY(picture.save(QDir(app()->icons()->getDirectory()).filePath(QLatin1String(name))));
        }
        QImage nested(64, 64, QImage::Format_ARGB32);
        nested.fill(QColor(0xd8, 0xb0, 0x3c));
        QVERIFY(QDir(app()->icons()->getDirectory()).mkpath(QStringLiteral("server-pack")));
        QVERIFY(nested.save(QDir(app()->icons()->getDirectory()).filePath(QStringLiteral("server-pack/golden-spawn.png"))));
        // Called directly, so the new files are picked up now and not when the file system watcher
        // gets round to reporting them.
        app()->icons()->directoryChanged(app()->icons()->getDirectory());
        IconPickerDialog picker;
        auto* categories = picker.findChild<QComboBox*>(QStringLiteral("contextCombo"));
        categories->setCurrentIndex(categories->findText(QStringLiteral("Modpacks")));
        picker.show();
        shoot(&picker, QStringLiteral("icon-picker"));
        // Every icon: the built-in ones and the user's, one of them from a subfolder.
        categories->setCurrentIndex(0);
        // Gives the view a moment to lay out the longer list of icons.
        QTest::qWait(50);
        shoot(&picker, QStringLiteral("icon-picker-all"));
        picker.reject();
    }

    // What a check for updates shows over the main window, from the updater program's answers.
    void updaterBoxes()
    {
        QVERIFY(enterDataFolder(QStringLiteral("updater-data")));
        startServices();
        MainWindow* window = showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString folder = QDir::current().filePath(QStringLiteral("program"));
        const QString program = QDir(folder).filePath(app()->updaterBinaryName());
        // A small shell script plays the updater program: it prints the file out to standard
        // output and err to standard error, then exits with the number in the file code. Each
        // round below therefore needs just three new files.
        QVERIFY(TestSupport::writeFile(program,
                                       "#!/bin/sh\nhere=$(dirname \"$0\")\ncat \"$here/out\"\ncat \"$here/err\" >&2\n"
                                       "exit \"$(cat \"$here/code\")\"\n"));
        // The script was written as an ordinary file and cannot be started without the execute
        // permission.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // With automatic checks off, the boxes come from the explicit calls below, and the count
        // of one box per round holds.
        QVERIFY(TestSupport::writeFile(QStringLiteral("zelthlauncher_update.cfg"), "[General]\nauto_check=false\n"));
        DialogUpdaterPrompts prompts(window);
        ZelthExternalUpdater::Setup setup;
        setup.programName = app()->updaterBinaryName();
        setup.currentVersion = BuildConfig.printableVersionString();
        // Does nothing, so an updater that wants the launcher to quit cannot end the test run.
        setup.quit = [](int) {};
        ZelthExternalUpdater updater(&prompts, folder, QDir::currentPath(), std::move(setup));
        // Exit code, standard output, standard error and picture name. Code 0 leads to the box for
        // an up-to-date launcher, 1 to an error with its message, 7 stands for a code without a
        // meaning of its own, and 100 offers the release described in the output.
        const QList<std::tuple<int, QByteArray, QByteArray, const char*>> answers{
            {0, "", "", "updater-latest"},
            {1, "", "Could not reach the release server: connection refused", "updater-error"},
            {7, "checking v1.2.0", "Segmentation fault", "updater-unknown"},
            {100, "Name: 1.2.0\nTag: v1.2.0\nDate: 2026-05-01T12:00:00Z\n## Changes\n\n- Faster start-up\n- Icons from subfolders\n", "",
             "updater-offer"}};
        for (const auto& [code, out, err, name] : answers) {
            QVERIFY(TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("code")), QByteArray::number(code)));
            QVERIFY(TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("out")), out));
            QVERIFY(TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("err")), err));
            // Set up before the check, as the box blocks until it is answered. The name is copied
            // into a variable of the lambda because C++17 does not allow a structured binding to
            // be captured directly.
            ModalAnswers shown({[&, name = name](QWidget* dialog) {
                QTest::qWait(50);
                QImage picture = window->grab().toImage();
                QPainter painter(&picture);
                // Puts the box in the middle of the window's picture, since grabbing the window
                // leaves out the separate box. A window of 1280 by 800 and a box of 400 by 200
                // give the point (440, 300).
                const QPoint at = window->rect().center() - dialog->rect().center();
                painter.drawPixmap(at, dialog->grab());
                painter.end();
                QVERIFY(picture.save(QDir(reviewFolder()).filePath(QLatin1String(name) + QStringLiteral(".png"))));
                static_cast<QDialog*>(dialog)->reject();
            }});
            updater.checkForUpdates();
            QCOMPARE(shown.answered(), 1);
        }
        window->close();
    }

    // An ATLauncher pack installed from the main window: its progress while the mods download, and the
    // warnings it ends with when the user skipped a file that the platform serves only through its page.
    void atlauncherInstall()
    {
        QVERIFY(enterDataFolder(QStringLiteral("atl-install-data")));
        startServices();
        GameMetadataFixture::serve(m_feed, QStringLiteral("/atl-meta/"));
        // Here the game version needs a metadata file of its own, beyond what the fixture serves
        // by default, because an instance is really created with it.
        GameMetadataFixture::serveGameVersion(m_feed, QStringLiteral("/atl-meta/"), QStringLiteral("1.20.1"),
                                              QStringLiteral("2023-06-12T13:25:51+00:00"));
        app()->settings()->set(QStringLiteral("MetaURLOverride"), m_feed.url(QStringLiteral("/atl-meta/")).toString());
        // The fixture is there for metadata; the game's own files are not to be fetched while the
        // instance is made.
        app()->settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        PlatformsAtLoopback platforms;
        QVERIFY(platforms.isListening());
        QJsonArray mods;
        for (const char* name : {"Applied Energistics 2", "Botania", "Iron Chests"}) {
            // The file name is the mod's name without its spaces, so Applied Energistics 2 becomes
            // AppliedEnergistics2.jar.
            const QString file = QString::fromLatin1(name).remove(QLatin1Char(' ')) + QStringLiteral(".jar");
            // 96 KiB filled with the first letter of the name. The three files thus differ, and so
            // do the MD5 sums computed from them for the pack's list.
            const QByteArray content(96 * 1024, name[0]);
            mods.append(QJsonObject{{"name", name},
                                    {"version", "1.0"},
                                    {"url", "mods/" + file},
                                    {"file", file},
                                    {"md5", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())},
                                    {"download", "server"},
                                    {"type", "mods"},
                                    {"client", true}});
            // Served slowly, so that the downloads are still running when the progress is shot 400
            // ms after they begin.
            platforms.server().serve(QStringLiteral("/atl/mods/") + file, TestHttpServer::Reply::slow(content, 4096, 40));
        }
        // The fourth file is marked for download in a browser, so the installer has to ask the
        // user for it. It is never fetched here, which is why its checksum need not belong to any
        // content.
        mods.append(QJsonObject{{"name", "OptiFine"},
                                {"version", "HD U I5"},
                                {"url", "https://optifine.net/adloadx?f=OptiFine_1.20.1_HD_U_I5.jar"},
                                {"file", "OptiFine_1.20.1_HD_U_I5.jar"},
                                {"md5", "0123456789abcdef0123456789abcdef"},
                                {"download", "browser"},
                                {"type", "mods"},
                                {"client", true}});
        // The path holds the pack's name without its space, although the task below is given "Sky
        // Factory". The description also says that there are no configs, so no archive of them has
        // to be served.
        platforms.server().serve(
            QStringLiteral("/atl/packs/SkyFactory/versions/1.0/Configs.json"),
            TestHttpServer::Reply::ok(
                QJsonDocument(QJsonObject{{"version", "1.0"}, {"minecraft", "1.20.1"}, {"noConfigs", true}, {"mods", mods}}).toJson()));

        MainWindow* window = showMainWindow();
        // The progress is shot once the mods download, whoever asks what meanwhile.
        bool shotProgress = false;
        auto task = std::make_unique<ATLauncher::PackInstallTask>(new AtlUserInteractionSupportImpl(window), QStringLiteral("Sky Factory"),
                                                                  QStringLiteral("1.0"));
        // Connected before the task is moved into the window below. The status is compared with
        // its literal text, so a new wording in the task has to be repeated here, or the picture
        // is never taken.
        connect(task.get(), &Task::status, this, [this, &shotProgress](const QString& status) {
            if (status != QLatin1String("Downloading mods..."))
                return;
            QTimer::singleShot(400, this, [this, &shotProgress] {
                // By then another modal window, such as the question about the blocked file, may
                // be in front. The class name makes sure that it is not saved as the progress.
                if (QWidget* progress = QApplication::activeModalWidget(); progress && progress->inherits("ProgressDialog")) {
                    shoot(progress, QStringLiteral("atl-install-progress"));
                    shotProgress = true;
                }
            });
        });
        // Presses OK without having supplied the file, which is how a user skips it. The warnings
        // checked below follow from this.
        ModalAnswers answers({[](QWidget* blocked) { blocked->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }});
        window->instanceFromInstanceTask(std::move(task));
        // Can be checked right away, because the call above returns only after the installation
        // has run.
        QVERIFY(shotProgress);
        QCOMPARE(answers.answered(), 1);
        QMessageBox* warnings = nullptr;
        // The assignment inside the check is intended: it is repeated until the box appears and
        // leaves the pointer to it for the lines below.
        QTRY_VERIFY((warnings = ModalAnswers::shownBox(QStringLiteral("Warnings"))));
        QVERIFY2(warnings->text().contains(QStringLiteral("Missing file OptiFine_1.20.1_HD_U_I5.jar")), qPrintable(warnings->text()));
        // Three mods were downloaded and the fourth was skipped, hence 1 of 4.
        QVERIFY(warnings->text().contains(QStringLiteral("1 of 4 pack files are missing from the instance.")));
        shoot(warnings, QStringLiteral("atl-install-warnings"));
        warnings->accept();
        window->close();
    }

    // The questions of a CurseForge pack import: its optional files, the files it brings itself and the
    // files it may not download, one of them found.
    void packImportDialogs()
    {
        QVERIFY(enterDataFolder(QStringLiteral("pack-import-data")));
        startServices();
        {
            // The dialogs of this test are shown without running an event loop of their own, so
            // they can be shot directly. The blocks end each of the first two before the next one
            // opens.
            OptionalModDialog optional(nullptr,
                                       {"mods/journeymap-1.20.1-5.9.18-forge.jar", "mods/Controlling-forge-1.20.1-12.0.2.jar",
                                        "resourcepacks/Faithful 32x - 1.20.1.zip", "shaderpacks/ComplementaryReimagined_r5.1.zip"});
            optional.resize(550, 310);
            optional.show();
            // One item is ticked by hand, so the picture shows both states of the check boxes.
            optional.findChild<QListWidget*>()->item(0)->setCheckState(Qt::Checked);
            shoot(&optional, QStringLiteral("pack-optional-files"));
        }
        {
            UntrustedModsDialog untrusted({"mods/extra-utilities-fork.jar", "mods/custom/server-tweaks.jar"}, nullptr);
            untrusted.resize(635, 269);
            untrusted.show();
            shoot(&untrusted, QStringLiteral("pack-untrusted-files"));
        }
        const QString downloads = QDir::current().absoluteFilePath(QStringLiteral("Downloads"));
        // Points the search for downloaded files at a folder of the test, so that the real
        // downloads of whoever runs it are not looked through.
        app()->settings()->set(QStringLiteral("DownloadsDir"), downloads);
        QVERIFY(TestSupport::writeFile(QDir(downloads).filePath(QStringLiteral("jei-1.20.1-forge-15.2.0.27.jar")), "jei"));
        const auto record = [](const QString& name, const QString& page, int fileId, const QByteArray& content) {
            BlockedMod mod;
            mod.name = name;
            mod.websiteUrl = QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/%1/download/%2").arg(page).arg(fileId);
            // The hash is computed from the given content. The file written to the downloads
            // folder above holds the text jei, so the second record matches it and the other two
            // stay missing.
            mod.hash = Hashing::hash(content, Hashing::Algorithm::Sha1);
            mod.targetFolder = QStringLiteral("mods");
            return mod;
        };
        QList<BlockedMod> mods{record("create-1.20.1-0.5.1.f.jar", "create", 4835191, "create"),
                               record("jei-1.20.1-forge-15.2.0.27.jar", "jei", 4712868, "jei"),
                               record("journeymap-1.20.1-5.9.18-forge.jar", "journeymap", 5157440, "journeymap")};
        // The dialog notes its findings in the list it is given, as the check of the second entry
        // below shows. The list is declared before the dialog and so outlives it.
        BlockedModsDialog blocked(nullptr, QStringLiteral("Blocked mods found"),
                                  QStringLiteral("The following files are not available for download in third party launchers.<br/>You "
                                                 "will need to manually download them and add them to the instance."),
                                  mods, QStringLiteral("sha1"));
        blocked.show();
        // Handed over directly instead of waiting for the folder to be noticed. The match may
        // still take a moment, hence the repeated check.
        blocked.addFile(QDir(downloads).filePath(QStringLiteral("jei-1.20.1-forge-15.2.0.27.jar")));
        QTRY_VERIFY(mods.at(1).matched);
        shoot(&blocked, QStringLiteral("pack-blocked-files"));
        // The second tab of the dialog, saved under a name of its own.
        blocked.findChild<QTabWidget*>()->setCurrentIndex(1);
        shoot(&blocked, QStringLiteral("pack-blocked-files-watched"));
    }

    // The servers page over a real list of six: one server answering with its count, one never answering,
    // the others gone. The lookups are the test's, so no query leaves the machine.
    void serversPage()
    {
        QVERIFY(enterDataFolder(QStringLiteral("servers-data")));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Survival/instance.cfg"), "InstanceType=OneSix\nname=Survival\n"));
        // The list is a recorded file, so its six entries and their order are fixed. The row
        // numbers checked below depend on it.
        QVERIFY(TestSupport::writeFile(
            QStringLiteral("instances/Survival/minecraft/servers.dat"),
            TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/nbt/servers.purple-mtr-icon.dat")))));
        startServices();
        auto* instance = qobject_cast<MinecraftInstance*>(app()->instances()->getInstanceById(QStringLiteral("Survival")));
        QVERIFY(instance);
        // Reports 17 players. Its port is known only after listen(), which is why the service
        // record below is filled in afterwards.
        StatusServer live(StatusServer::playersOnline(17));
        QVERIFY(live.listen());
        auto lookups = std::make_shared<FakeMcLookups>();
        // Sends one entry of the list to the local server in two steps: the service record gives
        // the host live.test with the port, and the host entry gives the address. The silent host
        // is the one that never answers.
        lookups->serviceRecordsByName.insert(QStringLiteral("_minecraft._tcp.index-broke.gl.joinmc.link"),
                                             {{QStringLiteral("live.test"), live.port(), 0, 0}});
        lookups->hosts.insert(QStringLiteral("live.test"), {QHostAddress(QHostAddress::LocalHost)});
        lookups->silentHosts.append(QStringLiteral("147.185.221.24"));

        ServersPage page(instance);
        auto* model = page.findChild<ServersModel*>();
        // Swapped in before the page is shown and opened, so that the first queries already use
        // the test's answers.
        model->setPingLookups(lookups);
        page.resize(900, 620);
        page.show();
        // No page container surrounds the page here, so the test itself tells it that it was
        // opened.
        page.opened();
        QTRY_COMPARE(model->index(3, ServersModel::OnlineColumn).data().toString(), QStringLiteral("17"));
        QTRY_COMPARE(model->index(0, ServersModel::OnlineColumn).data().toString(), QStringLiteral("No answer"));
        // Compared without waiting, since the silent server has to be still on the dots after the
        // other two rows have their results.
        QCOMPARE(model->index(1, ServersModel::OnlineColumn).data().toString(), QStringLiteral("..."));
        auto* view = page.findChild<QTreeView*>(QStringLiteral("serversView"));
        // The last of the six rows, so the picture shows a selection without covering the rows
        // just checked.
        view->setCurrentIndex(model->index(5, 0));
        shoot(&page, QStringLiteral("servers-page"));
    }

    // Thirty screenshots with two selected, first while the thumbnails are still being made, then with those in view.
    void screenshotsPage()
    {
        QVERIFY(enterDataFolder(QStringLiteral("screenshots-data")));
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
        QVERIFY(QDir().mkpath(folder));
        // Large pictures on purpose: making their thumbnails takes long enough for the first
        // picture of the page to show it half filled.
        for (int shot = 0; shot < 30; ++shot) {
            QImage image(2560, 1440, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                // The hue moves on by 29 degrees per picture, so neighbours are easy to tell
                // apart. Picture 2 at x = 400 has the hue 58 + 10 = 68. Saturation runs from 120
                // to 219 and brightness from 150 to at most 239, both inside the allowed 0 to 255.
                for (int x = 0; x < image.width(); ++x)
                    line[x] = QColor::fromHsv((shot * 29 + x / 40) % 360, 120 + (y * 100) / image.height(), 150 + (x ^ y) % 90).rgb();
            }
            // Ten pictures to a day, five minutes apart. Picture 23 gets day 1 + 2 and minute 3 *
            // 5, which makes 2024-05-03_12.15.00.png, so no two names are alike.
            const QString path = QDir(folder).filePath(QStringLiteral("2024-05-%1_12.%2.00.png")
                                                           .arg(1 + shot / 10, 2, 10, QLatin1Char('0'))
                                                           .arg(shot % 10 * 5, 2, 10, QLatin1Char('0')));
            QVERIFY(image.save(path, "PNG"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The files are written almost at once, so they get times ten minutes apart, in the
            // order of their names. These are not the times in the names: picture 23 is dated
            // 15:50 on the first day. The file has to be open for its time to be set.
            QVERIFY(file.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(12, 0)).addSecs(shot * 600), QFileDevice::FileModificationTime));
        }
        TestSupport::useBuiltInIconTheme();
        ScreenshotsPage page(folder);
        page.resize(900, 620);
        page.show();
        page.opened();
        auto* view = page.findChild<QListView*>(QStringLiteral("listView"));
        // Counted below the view's root index, because the model's top level need not be the
        // folder on show.
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 30);
        // The Select flag adds to the selection without clearing it, so both this row and the next
        // end up selected.
        view->selectionModel()->select(view->model()->index(1, 0, view->rootIndex()), QItemSelectionModel::Select);
        view->selectionModel()->select(view->model()->index(2, 0, view->rootIndex()), QItemSelectionModel::Select);
        shoot(&page, QStringLiteral("screenshots-page-filling"));
        // Thumbnails are made for the rows in view and near it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Evaluated anew on each try, since the rows in view can change while the page is
                // laid out. An icon without a picture yields an invalid size and so counts as not
                // ready, and an empty list of rows fails as well, so a view that is not laid out
                // yet cannot pass.
                const QModelIndexList shown = GuiUtil::rowsInView(view);
                for (const QModelIndex& index : shown)
                    if (index.data(Qt::DecorationRole).value<QIcon>().availableSizes().value(0) != QSize(256, 256))
                        return false;
                return !shown.isEmpty();
            }(),
            20000);
        shoot(&page, QStringLiteral("screenshots-page"));
    }
};

int main(int argc, char** argv)
{
    // Must come before the Application is constructed, because the screen is set up together with
    // it. The program's own Application is built here by hand, as the tests need its services and
    // not just a plain Qt application.
    TestSupport::useScreenThatHoldsTheWindows();
    Application app(argc, argv);
    ScreenshotTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ScreenshotTest.moc"
