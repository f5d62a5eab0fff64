// The main window, the settings dialog's pages and an instance window in the glass, Dark and Bright themes, for
// reviewers, into build/screenshots/themes/. The themes are switched live, as a player does on the Appearance
// page with the windows open: the main window with a tile being renamed and the accounts menu, every page of
// the settings dialog (the Tools page with a world tool, the Minecraft page's environment variables with one
// being typed), and every page of an instance with worlds and packs whose names carry the game's formatting
// codes. After each switch to a theme without a style sheet, no widget of the three windows may keep a colour of
// the theme before.

#include "../resources/ModJars.h"
#include "FileFixtures.h"
#include "ImageFixtures.h"
#include "Screenshot.h"
#include "ScriptedQuestions.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "WorldFixtures.h"
#include "accounts/AccountList.h"
#include "accounts/AuthFlow.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"
#include "themes/ThemeManager.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/PageContainer.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/InstanceWindow.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ViewLogWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Each id does three jobs: it is looked up as item data in the Appearance page's combo box,
// compared with the stored ApplicationTheme setting, and put in front of the picture names. An
// entry that is no item of the combo box fails at the setting check.
const QStringList themeIds{QStringLiteral("vitrel_quor"), QStringLiteral("dark"), QStringLiteral("bright")};

// Built from an environment variable and not from the current folder, because the test moves into
// its own data folder before it takes a picture.
QString pictureFolder()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots/themes"));
}

// The description goes into the JSON unescaped, so it must hold no quotation mark or backslash.
// Formatting codes pass through as the UTF-8 bytes of the source.
QByteArray packMeta(const QByteArray& description)
{
    return R"({"pack": {"pack_format": 34, "description": ")" + description + R"("}})";
}

// Widgets whose colours come from none of the theme's: what a live switch left of the theme before.
QStringList foreignColours(QWidget* top, const QPalette& theme)
{
    // Every group and role of the palette counts, so a widget that uses, say, the theme's Base as
    // its Window is not reported. Comparing rgba() includes alpha: the same colour at another
    // opacity is foreign.
    QSet<QRgb> colours;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            colours.insert(theme.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgba());
    QStringList foreign;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        // Qt sets this attribute on a widget that was given a palette of its own, so its colours
        // are not expected to follow the application's.
        if (widget->testAttribute(Qt::WA_SetPalette))
            continue;
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Text}) {
            if (!colours.contains(widget->palette().color(role).rgba())) {
                // The class name is added because many widgets have an empty object name. The
                // break lists a widget once, however many of its four roles are foreign.
                foreign.append(QStringLiteral("%1 (%2)").arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className())));
                break;
            }
        }
    }
    return foreign;
}

}  // namespace

// One slot carries the whole run, with the main window and the instance window kept open across
// all themes. Each shoot method therefore has to leave its window ready for the next round:
// editors cancelled, menu closed.
class ThemeScreenshotTest : public QObject {
    Q_OBJECT

    TestHttpServer m_meta;
    // The folder the test was started in, kept because theThreeThemesLive changes the current
    // folder.
    QString m_work;
    std::unique_ptr<ScriptedQuestions> m_questions;

    Application* app() const { return launcherApplication(); }
    ThemeManager* themes() const { return app()->themeManager(); }
    // The picture takes the widget's size at that moment and a name made of theme and subject,
    // such as "dark" and "mainwindow" giving "dark-mainwindow".
    QImage shoot(QWidget* widget, const QString& theme, const QString& what)
    {
        return TestSupport::grabToPng(widget, theme + QLatin1Char('-') + what, widget->size(), pictureFolder());
    }

    // An instance with worlds and packs named in the game's colours, screenshots and notes.
    static bool writeInstance(const QString& id, const QString& name)
    {
        // Relative to the current folder, so the data folder must have been entered before this is
        // called.
        const QString root = QStringLiteral("instances/%1/").arg(id);
        const QByteArray components = R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.21.1",
                                          "cachedName": "Minecraft", "cachedVersion": "1.21.1", "important": true}]})";
        // The name becomes one line of a key=value file and must not contain a line break.
        return TestSupport::writeFile(root + QStringLiteral("instance.cfg"), "InstanceType=OneSix\nname=" + name.toUtf8() +
                                                                                 "\nnotes=Seed 8675309. The base is east of spawn.\n") &&
               TestSupport::writeFile(root + QStringLiteral("tvs-pack.json"), components);
    }
    static bool fillGameFolder(const QString& id)
    {
        const QDir game(QDir::current().filePath(QStringLiteral("instances/%1/minecraft").arg(id)));
        // Only the first entry spells out std::pair: the list's type is deduced from it, and the
        // plain braces after it convert to that type. The level names need fromUtf8 because the
        // section sign is not ASCII. One world has no codes, as a comparison.
        for (const auto& [folder, level] :
             {std::pair{"pastry", "§aPocket-sized §f§lPastry"}, {"gold", "§6Gold §nRush"}, {"plain", "Plain World"}})
            if (!TestSupport::writeFile(game.filePath(QStringLiteral("saves/%1/level.dat").arg(QLatin1String(folder))),
                                        WorldFixtures::levelDatNamed(QString::fromUtf8(level))))
                return false;
        // shootInstancePages finds the rows by parts of these file names, "Plain" and "Sunny", so
        // renaming a pack means changing the search there too. mkpath also succeeds when the
        // folder exists, so repeating it for each pack does no harm.
        for (const auto& [file, description] : {std::pair{"Sunny.zip", "§eSunflowers everywhere §7and grey stones"},
                                                {"Snowy.zip", "§fWhite §lsnow§r and §bcyan ice"},
                                                {"Plain.zip", "A plain pack"}})
            if (!QDir().mkpath(game.filePath(QStringLiteral("resourcepacks"))) ||
                !ModJars::write(game.filePath(QStringLiteral("resourcepacks/") + QLatin1String(file)),
                                {{QStringLiteral("pack.mcmeta"), packMeta(description)}}))
                return false;
        // shootInstancePages waits for exactly two rows on the screenshots page, so a picture
        // added here changes that count as well.
        return TestSupport::writeFile(game.filePath(QStringLiteral("screenshots/2024-05-01_12.00.00.png")),
                                      TestSupport::landscape(QColor(120, 180, 240), QColor(70, 140, 60))) &&
               TestSupport::writeFile(game.filePath(QStringLiteral("screenshots/2024-05-02_18.30.00.png")),
                                      TestSupport::landscape(QColor(240, 150, 90), QColor(60, 90, 50)));
    }

    // The page's list with the row that names the text selected; false when no row does.
    static bool selectRow(QWidget* page, const QString& text)
    {
        // The first visible view with a match wins; views on hidden tabs or pages are passed over.
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* model = view->model();
            if (!view->isVisible() || !model)
                continue;
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                // Looks through the rows directly under the root, one column at a time, and stops
                // at the first hit. The match ignores case and accepts part of the text. While the
                // entries are still loading nothing is found, and the false result lets callers
                // poll this method with QTRY_VERIFY.
                const QModelIndexList found =
                    model->match(model->index(0, column, view->rootIndex()), Qt::DisplayRole, text, 1, Qt::MatchContains);
                if (!found.isEmpty()) {
                    view->setCurrentIndex(found.first());
                    return true;
                }
            }
        }
        return false;
    }

    // A failed QVERIFY returns from this method alone; the caller goes on to its next step, with
    // the failure already recorded.
    void shootMainWindow(MainWindow* window, const QString& theme)
    {
        shoot(window, theme, QStringLiteral("mainwindow"));

        // A tile being renamed, its name typed.
        auto* view = window->findChild<InstanceView*>(QStringLiteral("instanceView"));
        window->setSelectedInstanceById(QStringLiteral("pocket"));
        // edit() works on the current index, which the selection by id has to set first.
        view->edit(view->currentIndex());
        auto* editor = view->viewport()->findChild<QTextEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Pocket Edition"));
        shoot(window, theme, QStringLiteral("mainwindow-rename"));
        QTest::keyClick(editor, Qt::Key_Escape);
        // Item views delete a closed editor through the event loop, so its disappearance is waited
        // for. Otherwise a later search of the viewport could find the old editor.
        QTRY_VERIFY(!view->viewport()->findChild<QTextEdit*>());

        QAction* accounts = window->findChild<QAction*>(QStringLiteral("actionAccountsButton"));
        QWidget* button = window->findChild<QToolBar*>(QStringLiteral("mainToolBar"))->widgetForAction(accounts);
        QMenu* menu = accounts->menu();
        // Lines up the right edges of menu and button, just below the button. With a button 120
        // wide and a menu 200 wide, x is -80, so the menu starts 80 pixels to the left of the
        // button. popup() returns at once, unlike exec(), which leaves the test free to take the
        // picture.
        menu->popup(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height())));
        QTRY_VERIFY(menu->isVisible());
        QApplication::processEvents();
        // The menu is a top-level window of its own and would be absent from a grab of the main
        // window, so the two are put together in one picture.
        QVERIFY(TestSupport::withPopup(window, menu).save(QDir(pictureFolder()).filePath(theme + QStringLiteral("-accounts-menu.png"))));
        menu->close();
    }

    // Every page of the open settings dialog; on the Minecraft page also its environment variables with one
    // being typed.
    void shootSettingsPages(QDialog* dialog, const QString& theme)
    {
        auto* pages = dialog->findChild<PageContainer*>();
        for (BasePage* page : pages->getPages()) {
            QVERIFY(pages->selectPage(page->id()));
            QApplication::processEvents();
            shoot(dialog, theme, QStringLiteral("settings-") + page->id());
            if (page->id() != QLatin1String("minecraft-settings"))
                continue;
            // A cross-cast: BasePage is the page's interface, and the same object is also the
            // widget whose children are searched.
            auto* widget = dynamic_cast<QWidget*>(page);
            auto* tabs = widget->findChild<QTabWidget*>();
            QWidget* variables = widget->findChild<QWidget*>(QStringLiteral("environmentVariables"));
            QVERIFY(tabs && variables);
            // Steps forward until the current tab contains the variables, without relying on a
            // fixed tab number. The widget must lie in the current tab or a later one, as nothing
            // else ends the loop.
            while (!tabs->currentWidget()->isAncestorOf(variables))
                tabs->setCurrentIndex(tabs->currentIndex() + 1);
            variables->findChild<QPushButton*>(QStringLiteral("add"))->click();
            QLineEdit* editor = nullptr;
            // The assignment inside the macro repeats with every retry, so editor holds the line
            // edit as soon as the view has created it. The second pair of parentheses marks the
            // assignment as intended.
            QTRY_VERIFY((editor = variables->findChild<QTreeWidget*>(QStringLiteral("list"))->viewport()->findChild<QLineEdit*>()));
            QTest::keyClicks(editor, QStringLiteral("JAVA_TOOL_OPTIONS"));
            shoot(dialog, theme, QStringLiteral("settings-minecraft-environment"));
            QTest::keyClick(editor, Qt::Key_Escape);
            // The search for the variables only moves forward, so the first tab is restored.
            tabs->setCurrentIndex(0);
        }
    }

    // Every page the instance window shows; a pack and a world selected, a screenshot being renamed.
    void shootInstancePages(InstanceWindow* window, const QString& theme)
    {
        PageContainer* pages = window->findChild<PageContainer*>();
        for (BasePage* page : pages->getPages()) {
            if (!page->shouldDisplay())
                continue;
            QVERIFY(window->selectPage(page->id()));
            auto* widget = dynamic_cast<QWidget*>(page);
            // The folder pages read their entries off the GUI thread.
            if (page->id() == QLatin1String("resourcepacks")) {
                // Polls for up to ten seconds instead of the macro's usual five. "Plain" is chosen
                // first so that the later move to "Sunny" is a real change of row.
                QTRY_VERIFY_WITH_TIMEOUT(selectRow(widget, QStringLiteral("Plain")), 10000);
                // The description is read off the GUI thread after the row appears; the panel shows it
                // once the pack is selected again.
                QTRY_VERIFY(!widget->findChild<QLabel*>(QStringLiteral("descriptionLabel"))->isHidden());
                QVERIFY(selectRow(widget, QStringLiteral("Sunny")));
            }
            if (page->id() == QLatin1String("worlds"))
                QTRY_VERIFY(selectRow(widget, QStringLiteral("Pastry")));
            // Keeps the event loop running for a moment, for pages whose content has no condition
            // to wait on here.
            QTest::qWait(200);
            shoot(window, theme, QStringLiteral("instance-") + page->id());
            if (page->id() != QLatin1String("screenshots"))
                continue;
            auto* shots = widget->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            // Both files from fillGameFolder must be listed before the first row is edited.
            QTRY_VERIFY(shots->model()->rowCount(shots->rootIndex()) == 2);
            shots->setCurrentIndex(shots->model()->index(0, 0, shots->rootIndex()));
            shots->edit(shots->currentIndex());
            QLineEdit* editor = nullptr;
            QTRY_VERIFY((editor = shots->viewport()->findChild<QLineEdit*>()));
            shoot(window, theme, QStringLiteral("instance-screenshots-rename"));
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must be read before the test slot changes the current folder.
        m_work = QDir::currentPath();
        app()->showLogWindow()->hide();
        QVERIFY(m_meta.start());
        // Set before any main window opens, so the news address is the local test server's.
        app()->setNewsFeedUrl(m_meta.url(QStringLiteral("/feed.xml")).toString());
    }

    void theThreeThemesLive()
    {
        QDir data(QDir(m_work).filePath(QStringLiteral("themes-data")));
        // The order matters: clear the last run's data, create the folder, then enter it.
        // removeRecursively() also succeeds when the folder does not exist. The instance helpers
        // below write relative to the folder entered here.
        QVERIFY(data.removeRecursively() && QDir().mkpath(data.path()) && QDir::setCurrent(data.path()));
        QVERIFY(writeInstance(QStringLiteral("pocket"), QStringLiteral("Pocket Test")));
        QVERIFY(writeInstance(QStringLiteral("vanilla"), QStringLiteral("Vanilla 1.21")));
        QVERIFY(fillGameFolder(QStringLiteral("pocket")));
        app()->initGlobalSettings();
        app()->settings()->set(QStringLiteral("WorldTools"), QStringLiteral(R"({"NBTExplorer": "nbtexplorer ${WORLD_PATH}"})"));
        // Like the world tool, this is stored between initGlobalSettings and initServices, so the
        // services start with the value already set.
        app()->settings()->set(QStringLiteral("MetaURLOverride"), m_meta.url(QStringLiteral("/meta/")).toString());
        app()->initServices();
        TestSupport::useBuiltInIconTheme();
        themes()->applyCurrentlySelectedTheme(true);
        m_questions = std::make_unique<ScriptedQuestions>();
        AccountList* accounts = app()->accounts();
        for (const QString& name : {QStringLiteral("Steve"), QStringLiteral("Alex")}) {
            MinecraftAccountPtr account = MinecraftAccount::createOffline(name);
            account->login(false)->start();
            accounts->addAccount(account);
        }
        accounts->setDefaultAccount(accounts->at(0));

        MainWindow* window = app()->showMainWindow();
        window->resize(1100, 700);
        auto* instance = qobject_cast<MinecraftInstance*>(app()->instances()->getInstanceById(QStringLiteral("pocket")));
        // Covers two cases at once: no instance with this id was loaded, or it is not a
        // MinecraftInstance.
        QVERIFY(instance);
        InstanceWindow* instanceWindow = app()->showInstanceWindow(instance);
        instanceWindow->resize(1000, 640);

        for (const QString& theme : themeIds) {
            // Stays false when the callback stops early, since a failed QVERIFY inside the lambda
            // leaves only the lambda.
            bool shot = false;
            // Queued before the dialog opens, because ShowGlobalSettings returns only once the
            // dialog is closed. The timer fires in the dialog's own event loop, while the captured
            // locals are still alive.
            QTimer::singleShot(0, this, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // Closed whatever the checks find, so that the test goes on to report them.
                const auto close = qScopeGuard([dialog] { dialog->reject(); });
                dialog->resize(1000, 700);
                // Picked on the Appearance page, as a player does.
                auto* chooser = dialog->findChild<QComboBox*>(QStringLiteral("widgetStyleComboBox"));
                QVERIFY(chooser);
                // findData() gives -1 for an id the combo box lacks. That clears the choice, and
                // the comparison with the setting then fails.
                chooser->setCurrentIndex(chooser->findData(theme));
                QCOMPARE(app()->settings()->get(QStringLiteral("ApplicationTheme")).toString(), theme);
                QApplication::processEvents();
                // The themes without a sheet colour every widget from their palette.
                const QPalette palette = QApplication::palette();
                // The casts give the list a single element type, which the three different classes
                // would not allow. With a style sheet set, colours need not come from the palette,
                // so the check is skipped.
                for (QWidget* top : {static_cast<QWidget*>(dialog), static_cast<QWidget*>(window), static_cast<QWidget*>(instanceWindow)})
                    if (qApp->styleSheet().isEmpty())
                        QVERIFY2(foreignColours(top, palette).isEmpty(),
                                 qPrintable(foreignColours(top, palette).join(QStringLiteral(", "))));
                shootSettingsPages(dialog, theme);
                shot = true;
            });
            app()->ShowGlobalSettings(window, QStringLiteral("appearance-settings"));
            QVERIFY(shot);
            // These follow the closing of the dialog, because a modal dialog blocks user input to
            // the other windows.
            shootMainWindow(window, theme);
            shootInstancePages(instanceWindow, theme);
        }
        instanceWindow->close();
        window->close();
        themes()->setApplicationTheme(QStringLiteral("vitrel_quor"), false);
    }
};

// The screen is prepared before Application is constructed, as Qt picks its platform at that
// point. The test is declared after the application and so is destroyed before it, along with the
// objects it owns.
int main(int argc, char** argv)
{
    TestSupport::useScreenThatHoldsTheWindows();
    Application app(argc, argv);
    ThemeScreenshotTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ThemeScreenshotTest.moc"
