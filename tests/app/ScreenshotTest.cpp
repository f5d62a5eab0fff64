// Pictures of the program's windows for reviewers, written into build/screenshots/: the main window over an
// empty data folder and over a seeded one (nothing selected, one instance selected, the accounts menu open),
// the grid's menu on a tile and on a group header, and the settings dialog. Runs offscreen and under a real X server alike,
// also from a build folder in the temporary folder.

#include "FakeGame.h"
#include "FileFixtures.h"
#include "Screenshot.h"
#include "ScriptedQuestions.h"
#include "TestHttpServer.h"
#include "TinyGameLaunches.h"
#include "accounts/AccountList.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ViewLogWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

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
    return QJsonDocument(QJsonObject{{"formatVersion", "1"}, {"groups", groups}}).toJson();
}

QByteArray feed()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<title>Quor news</title>\n"
           "<entry><title>Quor Launcher 12 brings a new main window</title><content>Read all about it.</content>"
           "<id>https://quorlauncher.org/news/12</id></entry>\n</feed>\n";
}

QString reviewFolder()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

// The window with the popup menu drawn where it opened.
QImage withPopup(QWidget* window, QMenu* menu)
{
    QImage picture = window->grab().toImage();
    QPainter painter(&picture);
    painter.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), menu->grab());
    return picture;
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

    TestHttpServer m_feed;
    QString m_work;
    // The program's questions get their default answers, as under a real X server nobody clicks: the
    // warning about an instance folder in the temporary folder comes when the build folder lies there.
    std::unique_ptr<ScriptedQuestions> m_questions;

    Application* app() const { return launcherApplication(); }

    // A data folder of the test's own, outside the system temp folder, with the services over it.
    bool enterDataFolder(const QString& name)
    {
        QDir folder(QDir(m_work).filePath(name));
        if (!folder.removeRecursively() || !QDir().mkpath(folder.path()) || !QDir::setCurrent(folder.path()))
            return false;
        return true;
    }
    void startServices()
    {
        app()->initGlobalSettings();
        // Metadata the instances ask for comes from the loopback server, which has none.
        app()->settings()->set(QStringLiteral("MetaURLOverride"), m_feed.url(QStringLiteral("/meta/")).toString());
        app()->initServices();
        TestSupport::useBuiltInIconTheme();
        // The services answer with dialogs; the test answers in their place.
        m_questions.reset();
        m_questions = std::make_unique<ScriptedQuestions>();
    }

    MainWindow* showMainWindow()
    {
        MainWindow* window = app()->showMainWindow();
        window->resize(1280, 800);
        return window;
    }

    QImage shoot(QWidget* widget, const QString& name) { return TestSupport::grabToPng(widget, name, widget->size(), reviewFolder()); }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        // A tracked window stays open, so closing a main window does not end the program and its event loops.
        app()->showLogWindow()->hide();
        QVERIFY(m_feed.start());
        m_feed.serve(QStringLiteral("/feed.xml"), TestHttpServer::Reply::ok(feed()));
        app()->setNewsFeedUrl(m_feed.url(QStringLiteral("/feed.xml")).toString());
    }

    void emptyDataFolder()
    {
        QVERIFY(enterDataFolder(QStringLiteral("empty-data")));
        startServices();
        MainWindow* window = showMainWindow();
        auto* news = window->findChild<QToolButton*>(QStringLiteral("newsButton"));
        QTRY_VERIFY(news->isEnabled());
        shoot(window, QStringLiteral("mainwindow-empty"));
        window->close();
    }

    void seededDataFolder()
    {
        QVERIFY(enterDataFolder(QStringLiteral("seeded-data")));
        for (const SeedInstance& instance : seed) {
            const QByteArray config = "name=" + instance.name.toUtf8() + "\niconKey=" + instance.icon.toUtf8() +
                                      "\ntotalTimePlayed=" + QByteArray::number(instance.seconds) + "\n";
            QVERIFY(TestSupport::writeFile(QStringLiteral("instances/%1/instance.cfg").arg(instance.id), config));
            const QJsonObject game{{"uid", "net.minecraft"}, {"version", instance.version}, {"cachedVersion", instance.version}};
            const QByteArray components = QJsonDocument(QJsonObject{{"formatVersion", 1}, {"components", QJsonArray{game}}}).toJson();
            QVERIFY(TestSupport::writeFile(QStringLiteral("instances/%1/tvs-pack.json").arg(instance.id), components));
        }
        QVERIFY(TestSupport::writeFile(QStringLiteral("instgroups.json"), groupsFile()));
        startServices();
        InstanceList* instances = app()->instances();
        QCOMPARE(instances->rowCount(), seed.size());
        QCOMPARE(instances->getTotalPlayTime(), 3725);

        TinyGameLaunches::prepare(app());
        auto* running = qobject_cast<MinecraftInstance*>(instances->getInstanceById(QStringLiteral("modded-1")));
        // The running instance plays the tiny game, which waits until it is killed.
        QTemporaryDir gameDir;
        const QString jar = FakeGame::buildJar(gameDir.path());
        QVERIFY(FakeGame::makeGame(running->instanceRoot(), QDir::current().absoluteFilePath(QStringLiteral("libraries")), jar));
        QVERIFY(TestSupport::writeFile(QDir(running->gameRoot()).filePath(QStringLiteral("fakegame-mode")), "hold"));
        QVERIFY(TinyGameLaunches::launch(app(), running));
        QTRY_VERIFY_WITH_TIMEOUT(running->getLaunchTask() && running->getLaunchTask()->pid() > 0, 60000);
        instances->getInstanceById(QStringLiteral("vanilla-2"))->setCrashed(true);

        MainWindow* window = showMainWindow();
        auto* news = window->findChild<QToolButton*>(QStringLiteral("newsButton"));
        QTRY_VERIFY(news->isEnabled());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusCenter"))->text(), QStringLiteral("Total playtime: 1h 2min"));
        shoot(window, QStringLiteral("mainwindow-seeded"));

        window->setSelectedInstanceById(QStringLiteral("vanilla-1"));
        QVERIFY(window->selectedInstance());
        shoot(window, QStringLiteral("mainwindow-selected"));

        QAction* accounts = window->findChild<QAction*>(QStringLiteral("actionAccountsButton"));
        auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
        QWidget* button = toolBar->widgetForAction(accounts);
        QMenu* menu = accounts->menu();
        const QPoint belowButton = button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height()));
        menu->popup(belowButton);
        QTRY_VERIFY(menu->isVisible());
        QApplication::processEvents();
        // Drawn at its button: the screen holds the whole window.
        QCOMPARE(menu->pos(), belowButton);
        QVERIFY(withPopup(window, menu).save(QDir(reviewFolder()).filePath(QStringLiteral("mainwindow-accounts-menu.png"))));
        menu->close();

        // The grid's menu on the selected tile and on a group header.
        auto* view = window->findChild<InstanceView*>(QStringLiteral("instanceView"));
        const QPoint tile = view->visualRect(view->currentIndex()).center();
        view->updateGeometries();
        const QPoint header(80, view->category(QStringLiteral("Modded"))->verticalPosition() - view->offset().y() + 3);
        for (const auto& [point, name] : {std::pair{tile, "mainwindow-context-menu-instance"}, {header, "mainwindow-context-menu-group"}}) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
            QApplication::sendEvent(view->viewport(), &event);
            auto* contextMenu = window->findChild<QMenu*>(QStringLiteral("instanceContextMenu"));
            QVERIFY(contextMenu);
            QTRY_VERIFY(contextMenu->isVisible());
            QApplication::processEvents();
            QVERIFY(withPopup(window, contextMenu).save(QDir(reviewFolder()).filePath(QLatin1String(name) + QStringLiteral(".png"))));
            contextMenu->close();
            QTRY_VERIFY(!window->findChild<QMenu*>(QStringLiteral("instanceContextMenu")));
        }

        QString settingsPicture;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->resize(1000, 700);
            settingsPicture = QStringLiteral("settings-dialog");
            shoot(dialog, settingsPicture);
            dialog->close();
        });
        app()->ShowGlobalSettings(window, QStringLiteral("global-settings"));
        QCOMPARE(settingsPicture, QStringLiteral("settings-dialog"));

        ScriptedQuestions killAnswer;  // "Kill Minecraft?": its default, Yes
        app()->kill(running);
        QTRY_VERIFY_WITH_TIMEOUT(!running->isRunning(), 30000);
        window->close();
    }
};

int main(int argc, char** argv)
{
    // Qt's offscreen screen is 800 by 600 pixels, smaller than the window: popups would be pushed away
    // from their buttons. The pictures are taken on a screen that holds the window.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = QDir::current().absoluteFilePath(QStringLiteral("offscreen-screen.json"));
        const QJsonObject screen{{"name", "OffscreenScreen"}, {"x", 0},  {"y", 0}, {"width", 1600}, {"height", 1000}, {"logicalDpi", 96},
                                 {"logicalBaseDpi", 96},      {"dpr", 1}};
        if (TestSupport::writeFile(config, QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson()))
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    Application app(argc, argv);
    ScreenshotTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ScreenshotTest.moc"
