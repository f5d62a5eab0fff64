/*
 * Opens a VersionPage on instances in a temporary folder and checks its actions, dialogs and
 * information frame, and their effect on the component list and the settings. A local HTTP server
 * plays the metadata service, with two packages of two versions each. Before each test, init()
 * rebuilds the same four components in rows 0 to 3: the game, LWJGL, a custom component and a jar
 * mod; the tests name rows by these numbers. Resolving the list takes time, so rebuilding it and
 * opening a page both wait in settle(). Dialog handlers are registered before the action that
 * opens the dialog.
 */
#include "ui/instancepages/VersionPage.h"

#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "settings/INIFile.h"
#include "settings/INISettingsObject.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/InfoFrame.h"
#include "ui/framework/WideBar.h"

#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

using Reply = TestHttpServer::Reply;

// Gives the bytes used both as HTTP replies and as contents of component files.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Builds a package's version index in the order given. All entries share one release time, so the
// time cannot put them in another order; changingTheGameVersion relies on 1.20.2 coming first.
QJsonObject listOf(const QString& uid, const QStringList& versions)
{
    QJsonArray entries;
    for (const QString& version : versions)
        entries.append(QJsonObject{{"version", version}, {"releaseTime", "2023-06-12T13:25:51Z"}, {"type", "release"}});
    return QJsonObject{{"formatVersion", 1}, {"uid", uid}, {"versions", entries}};
}

// The game's real version file as the metadata service serves it, suggesting LWJGL 3.3.1.
QByteArray gameVersion(const QString& version)
{
    // The same file serves for each version asked for; only the fields set below tell 1.20.1 and
    // 1.20.2 apart.
    QFile file(TestSupport::fixturePath(QStringLiteral("real/version/1.20.1.json")));
    file.open(QIODevice::ReadOnly);
    QJsonObject game = QJsonDocument::fromJson(file.readAll()).object();
    // insert() replaces a key that is already there, so these values win over those in the file.
    game.insert("formatVersion", 1);
    game.insert("uid", "net.minecraft");
    game.insert("version", version);
    game.insert("name", "Minecraft");
    // A suggestion names a version without demanding it, so LWJGL can still be changed;
    // lwjglOffersTheGamesSuggestion looks for this 3.3.1.
    game.insert("requires", QJsonArray{QJsonObject{{"uid", "org.lwjgl3"}, {"suggests", "3.3.1"}}});
    return json(game);
}

// Describes a version with its identity and date only, and no libraries.
QByteArray lwjglVersion(const QString& version)
{
    return json({{"formatVersion", 1},
                 {"uid", "org.lwjgl3"},
                 {"version", version},
                 {"name", "LWJGL 3"},
                 {"type", "release"},
                 {"releaseTime", "2023-06-01T00:00:00Z"}});
}

// Counts the dialogs that show while it lives.
class ShownDialogs : public QObject {
public:
    // A filter on the application object sees the events sent to other objects before they do, so
    // dialogs are counted without knowing who opens them.
    ShownDialogs() { qApp->installEventFilter(this); }
    ~ShownDialogs() override { qApp->removeEventFilter(this); }
    // Counts show events, so a dialog that is hidden and shown again counts twice.
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast also matches classes derived from QDialog, such as message boxes and progress
        // dialogs.
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
            ++count;
        // False lets the event go on to its receiver; true would swallow it and change what is
        // being watched.
        return false;
    }
};

// A game instance whose game files are all there.
class UpToDateInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    // An empty list means there is nothing to download, which downloadingNothingShowsNothing
    // builds on.
    QList<shared_qobject_ptr<Task>> createUpdateTask() override { return {}; }
};

}  // namespace

class VersionPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Has to be started before the application, which is given its address at the start.
    TestHttpServer m_meta;
    // Null until initTestCase has found the instance; profile() and folder() use it without a
    // check.
    MinecraftInstance* m_instance = nullptr;

    PackProfile* profile() const { return m_instance->getPackProfile(); }
    QString folder(const QString& relative) const { return QDir(m_instance->instanceRoot()).filePath(relative); }

    // The game, LWJGL and a custom component named "<b>x</b>" from the metadata, and a jar mod added after.
    void resetComponents()
    {
        // The order of the array gives rows 0, 1 and 2; the jar mod installed below takes row 3.
        const QJsonArray components{QJsonObject{{"uid", "net.minecraft"}, {"version", "1.20.1"}, {"important", true}},
                                    QJsonObject{{"uid", "org.lwjgl3"}, {"version", "3.3.1"}, {"dependencyOnly", true}},
                                    QJsonObject{{"uid", "org.test.custom"}, {"version", "1"}}};
        // What the last page changed is written first, so that it cannot overwrite the files below.
        settle();
        profile()->saveNow();
        // Clears both folders, so that the jar mod and patches of the test before do not stay
        // beside the new list.
        QDir(folder("patches")).removeRecursively();
        QDir(folder("jarmods")).removeRecursively();
        QVERIFY(TestSupport::writeFile(folder("tvs-pack.json"), json({{"formatVersion", 1}, {"components", components}})));
        // The metadata index does not list this component, so its name and version can only come
        // from this file in the instance.
        QVERIFY(TestSupport::writeFile(folder("patches/org.test.custom.json"),
                                       json({{"formatVersion", 1}, {"uid", "org.test.custom"}, {"version", "1"}, {"name", "<b>x</b>"}})));
        // The files were changed behind the profile's back, so it has to read them again; the
        // settle() after it waits for the resolution to end.
        QVERIFY(profile()->reload(Net::Mode::Online));
        settle();
        // Two bytes are enough here, as the tests need the entry in the list and not the contents
        // of the archive.
        QVERIFY(TestSupport::writeFile(m_data.filePath(QStringLiteral("mod.zip")), "PK"));
        profile()->installJarMods({m_data.filePath(QStringLiteral("mod.zip"))});
        profile()->saveNow();
        // Three components from the file and one jar mod make four. A failed check here fails
        // init(), and Qt Test then skips the test itself.
        QCOMPARE(profile()->rowCount(), 4);
    }

    // Until the component list's resolution, which the page starts, has ended.
    void settle() const { QTRY_VERIFY_WITH_TIMEOUT(!profile()->getCurrentTask() || profile()->getCurrentTask()->isFinished(), 20000); }
    // Without an argument the page is for m_instance. The page is not shown, so tests cannot ask
    // its children for isVisible(), and the caller owns it.
    std::unique_ptr<VersionPage> openPage(MinecraftInstance* instance = nullptr)
    {
        auto page = std::make_unique<VersionPage>(instance ? instance : m_instance);
        settle();
        return page;
    }

    // Gives null if the page has no child of that name, as does action(); the names are the object
    // names set by the page.
    static QTreeView* list(VersionPage& page) { return page.findChild<QTreeView*>(QStringLiteral("packageView")); }
    static QAction* action(VersionPage& page, const char* name) { return page.findChild<QAction*>(QLatin1String(name)); }
    // Selects the row of the list as a click does: the current item and the selection.
    static void clickRow(VersionPage& page, int row) { list(page)->setCurrentIndex(list(page)->model()->index(row, 0)); }
    // Reads instance.cfg from the disk and not the settings object, so it proves that a change was
    // written. A missing key gives an empty string, just as an empty value does.
    QString stored(const QString& key) const
    {
        INIFile file;
        file.loadFile(folder("instance.cfg"));
        return file.get(key, QString()).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        QVERIFY(m_meta.start());
        m_meta.serve(QStringLiteral("/meta/index.json"),
                     Reply::ok(json({{"formatVersion", 1},
                                     {"packages", QJsonArray{QJsonObject{{"uid", "net.minecraft"}, {"name", "Minecraft"}},
                                                             QJsonObject{{"uid", "org.lwjgl3"}, {"name", "LWJGL 3"}}}}})));
        // The newer version stands first in both lists, which decides what choosing the first row
        // of the dialog means.
        m_meta.serve(QStringLiteral("/meta/net.minecraft/index.json"), Reply::ok(json(listOf("net.minecraft", {"1.20.2", "1.20.1"}))));
        m_meta.serve(QStringLiteral("/meta/org.lwjgl3/index.json"), Reply::ok(json(listOf("org.lwjgl3", {"3.3.2", "3.3.1"}))));
        // Each version named in a list needs its own document, or choosing it would lead to a
        // request that finds nothing prepared.
        for (const QString& version : {QStringLiteral("1.20.1"), QStringLiteral("1.20.2")})
            m_meta.serve(QStringLiteral("/meta/net.minecraft/%1.json").arg(version), Reply::ok(gameVersion(version)));
        for (const QString& version : {QStringLiteral("3.3.1"), QStringLiteral("3.3.2")})
            m_meta.serve(QStringLiteral("/meta/org.lwjgl3/%1.json").arg(version), Reply::ok(lwjglVersion(version)));

        // Written before the application starts, so that the instance Empty has a valid list
        // without components when it is first opened.
        QVERIFY(TestSupport::writeFile(m_data.filePath(QStringLiteral("instances/Empty/tvs-pack.json")),
                                       "{\"formatVersion\": 1, \"components\": []}"));
        QVERIFY(PageTests::startApplication(
            m_data,
            {{QStringLiteral("Game"), "name=Game\nInstanceType=OneSix\n"}, {QStringLiteral("Empty"), "name=Empty\nInstanceType=OneSix\n"}},
            m_meta.url(QStringLiteral("/meta/")).toString()));
        m_instance = PageTests::instance(QStringLiteral("Game"));
        QVERIFY(m_instance);
        // The lists the page asks about are known before it does.
        for (const char* uid : {"net.minecraft", "org.lwjgl3"})
            launcherApplication()->metadataIndex()->get(QLatin1String(uid))->waitToLoad();
    }

    // Qt Test calls this before each test and before each row of a test with data, so the changes
    // of one case do not reach the next.
    void init() { resetComponents(); }
    // The hooks hold references to locals of the test that set them, so they must not outlive it.
    void cleanup() { GuiUtil::setFileChooserHook({}); }

    void theToolBarListsTheActions()
    {
        // Owns the page; the reference below is good only as long as this variable lives.
        const auto opened = openPage();
        VersionPage& page = *opened;
        auto* bar = page.findChild<WideBar*>(QStringLiteral("toolBar"));
        // The menu is made without a parent, so the pointer here has to delete it.
        std::unique_ptr<QMenu> menu(bar->createContextMenu(nullptr, QStringLiteral("menu")));
        QStringList entries;
        // Separators carry no text, so they are written as "|" to let one comparison check the
        // groups as well as the entries.
        for (QAction* entry : menu->actions())
            entries.append(entry->isSeparator() ? QStringLiteral("|") : entry->text());
        QCOMPARE(entries, QStringList({"Change Version",
                                       "Move Up",
                                       "Move Down",
                                       "Remove",
                                       "|",
                                       "Customize",
                                       "Edit",
                                       "Revert",
                                       "|",
                                       "Install Loader",
                                       "Add to Minecraft.jar",
                                       "Replace Minecraft.jar",
                                       "Add Agents",
                                       "Add Empty",
                                       "Import Components",
                                       "|",
                                       "Open .minecraft",
                                       "Open libraries",
                                       "|",
                                       "Reload",
                                       "Download all"}));
        QCOMPARE(page.toolBarArea(bar), Qt::RightToolBarArea);
        // createPopupMenu() may return null, which is as good here: either way no menu offers to
        // hide the tool bar.
        std::unique_ptr<QMenu> popup(page.createPopupMenu());
        QVERIFY(!popup || !popup->actions().contains(bar->toggleViewAction()));
    }

    void theActionsFollowTheSelection_data()
    {
        // Row -1 stands for the instance whose list is empty, where there is nothing to click.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("enabled");
        // These ten need no component, so they are expected in each case, the empty list included.
        const QStringList always{
            "actionInstall_Loader", "actionAdd_to_Minecraft_jar", "actionReplace_Minecraft_jar", "actionAdd_Agents",
            "actionAdd_Empty",      "actionImport_Components",    "actionMinecraftFolder",       "actionLibrariesFolder",
            "actionReload",         "actionDownload_All"};
        // The game can be moved and changed but not removed, which is what sets it apart from
        // LWJGL in the next case.
        QTest::newRow("the game") << 0
                                  << always + QStringList{"actionMove_up", "actionMove_down", "actionChange_version", "actionCustomize"};
        QTest::newRow("LWJGL") << 1
                               << always + QStringList{"actionRemove", "actionMove_up", "actionMove_down", "actionChange_version",
                                                       "actionCustomize"};
        // A component that lives in the instance's own file can be edited, but offers neither
        // another version nor customizing.
        QTest::newRow("a custom component") << 2 << always + QStringList{"actionRemove", "actionMove_up", "actionMove_down", "actionEdit"};
        QTest::newRow("a jar mod") << 3 << always + QStringList{"actionRemove", "actionMove_up", "actionMove_down", "actionEdit"};
        QTest::newRow("an empty list") << -1 << always;
    }
    void theActionsFollowTheSelection()
    {
        QFETCH(int, row);
        QFETCH(QStringList, enabled);
        MinecraftInstance* shown = row >= 0 ? m_instance : PageTests::instance(QStringLiteral("Empty"));
        const auto opened = openPage(shown);
        VersionPage& page = *opened;
        if (row >= 0)
            clickRow(page, row);
        QStringList actual;
        // The search also finds actions that belong to child widgets, so only names beginning with
        // "action" are taken.
        for (QAction* entry : page.findChildren<QAction*>()) {
            if (entry->objectName().startsWith(QLatin1String("action")) && entry->isEnabled())
                actual.append(entry->objectName());
        }
        // Children come in the order they were made, so both lists are sorted; joined into one
        // string, a failure prints them whole.
        actual.sort();
        enabled.sort();
        QCOMPARE(actual.join(u' '), enabled.join(u' '));
    }

    // A filtered list acts on the component it shows.
    void actionsHitTheRowShown()
    {
        const auto opened = openPage();
        VersionPage& page = *opened;
        // Leaves only LWJGL, so row 0 of the view is now row 1 of the profile.
        page.findChild<QLineEdit*>(QStringLiteral("filterEdit"))->setText(QStringLiteral("lwjgl"));
        QCOMPARE(list(page)->model()->rowCount(), 1);
        clickRow(page, 0);
        // LWJGL goes from row 1 to row 2. Had the view's row 0 been used as it is, the game would
        // have moved instead.
        action(page, "actionMove_down")->trigger();
        QCOMPARE(profile()->getComponent(2)->getID(), QStringLiteral("org.lwjgl3"));
    }

    void removingACustomComponentAsks()
    {
        const auto opened = openPage();
        VersionPage& page = *opened;
        clickRow(page, 2);
        QString text;
        // Starts with a value that differs from the expected one, so the check below depends on
        // the handler having read the box. The same holds for the format.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        Qt::TextFormat format = Qt::AutoText;
        ModalAnswers answers({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            text = box->text();
            format = box->textFormat();
            defaultButton = box->standardButton(box->defaultButton());
            // Answers No, so the custom component has to be there still when trigger() returns.
            box->button(QMessageBox::No)->click();
        }});
        action(page, "actionRemove")->trigger();
        QCOMPARE(text, QStringLiteral("You are about to remove \"<b>x</b>\".\nThis is permanent and will completely remove the custom "
                                      "component.\n\nAre you sure?"));
        QCOMPARE(format, Qt::PlainText);
        // With No as the default, pressing Enter by habit does not delete the component.
        QCOMPARE(defaultButton, QMessageBox::No);
        QVERIFY(profile()->getComponent(QStringLiteral("org.test.custom")));

        // The game's requirement brings LWJGL back when the list is resolved again; it went without a question.
        QSignalSpy removed(profile(), &QAbstractItemModel::rowsRemoved);
        clickRow(page, 1);
        action(page, "actionRemove")->trigger();
        // Still the one answer from before: removing LWJGL asked nothing.
        QCOMPARE(answers.answered(), 1);
        // Counts the signal and not the rows, since LWJGL may already be back in the list by now.
        QCOMPARE(removed.count(), 1);
    }

    // A new game version turns off the instance's own Java when the automatic switch may choose one.
    void changingTheGameVersion()
    {
        // The automatic switch is on both for the launcher and for the instance, and the instance
        // has a Java of its own; this is the state in which a new game version has something to
        // reset.
        launcherApplication()->settings()->set(QStringLiteral("AutomaticJavaSwitch"), true);
        SettingsObject* settings = m_instance->settings();
        settings->set(QStringLiteral("AutomaticJava"), true);
        settings->set(QStringLiteral("OverrideJavaLocation"), true);
        settings->set(QStringLiteral("JavaPath"), QStringLiteral("/opt/java/bin/java"));
        // Set to true so that the test can see it go off when a version is picked by hand.
        settings->set(QStringLiteral("UseLatestMinecraftVersion"), true);
        const auto opened = openPage();
        VersionPage& page = *opened;
        clickRow(page, 0);
        QString title;
        ModalAnswers answers({[&](QWidget* widget) {
            title = widget->windowTitle();
            // Picks the first row, which is 1.20.2, while the instance is at 1.20.1.
            ModalAnswers::pick(0)(widget);
        }});
        action(page, "actionChange_version")->trigger();
        QCOMPARE(title, QStringLiteral("Change Minecraft version"));
        QCOMPARE(stored(QStringLiteral("OverrideJavaLocation")), QStringLiteral("false"));
        // Holds whether the key was removed or its value emptied, as stored() gives an empty
        // string for both.
        QCOMPARE(stored(QStringLiteral("JavaPath")), QString());
        QCOMPARE(stored(QStringLiteral("UseLatestMinecraftVersion")), QStringLiteral("false"));
        const auto game = profile()->getComponent(QStringLiteral("net.minecraft"));
        QCOMPARE(game->getRequestedVersion(), QStringLiteral("1.20.2"));
        // The change of version must not lose the mark that the component list set on the game.
        QVERIFY(game->isImportant());
    }

    void lwjglOffersTheGamesSuggestion()
    {
        const auto opened = openPage();
        VersionPage& page = *opened;
        clickRow(page, 1);
        QStringList recommended;
        ModalAnswers answers({[&](QWidget* widget) {
            // The versions are read while the dialog is open, because the dialog and its model may
            // be gone once trigger() returns.
            QAbstractItemModel* versions = widget->findChild<QTreeView*>()->model();
            for (int row = 0; row < versions->rowCount(); ++row) {
                const QModelIndex index = versions->index(row, 0);
                if (index.data(BaseVersionList::RecommendedRole).toBool())
                    recommended.append(index.data(BaseVersionList::VersionIdRole).toString());
            }
            // Closes the dialog without a choice, so the version checked at the end is still
            // 3.3.1.
            ModalAnswers::reject()(widget);
        }});
        action(page, "actionChange_version")->trigger();
        QCOMPARE(answers.answered(), 1);
        // Asks only that 3.3.1 is among the recommended versions; the whole list is printed if it
        // is not.
        QVERIFY2(recommended.contains(QStringLiteral("3.3.1")), qPrintable(recommended.join(u',')));
        QCOMPARE(profile()->getComponentVersion(QStringLiteral("org.lwjgl3")), QStringLiteral("3.3.1"));
    }

    void importingUnreadableComponentsSaysSo()
    {
        // Answers the file chooser with a path where no file was written, so the import fails when
        // it comes to reading.
        GuiUtil::setFileChooserHook([this](const GuiUtil::FileChooserRequest& request) {
            return GuiUtil::FileChooserAnswer{{m_data.filePath(QStringLiteral("missing.json"))}, m_data.path()};
        });
        const auto opened = openPage();
        VersionPage& page = *opened;
        QString title;
        ModalAnswers answers({[&](QWidget* widget) {
            title = widget->windowTitle();
            ModalAnswers::click(QMessageBox::Ok)(widget);
        }});
        action(page, "actionImport_Components")->trigger();
        QCOMPARE(title, QStringLiteral("Failed to import components"));
    }

    void theChoosersStartInTheCentralModsFolder()
    {
        QList<GuiUtil::FileChooserRequest> requests;
        GuiUtil::setFileChooserHook([&](const GuiUtil::FileChooserRequest& request) {
            requests.append(request);
            // An empty answer stands for a cancelled chooser, so the actions ask for a file and
            // then stop.
            return GuiUtil::FileChooserAnswer{};
        });
        QVERIFY(QDir().mkpath(m_data.filePath(QStringLiteral("central"))));
        // Set before the page is opened and to a folder that already exists, so that a chooser can
        // start there.
        launcherApplication()->settings()->set(QStringLiteral("CentralModsDir"), m_data.filePath(QStringLiteral("central")));
        const auto opened = openPage();
        VersionPage& page = *opened;
        // The order of these names gives the index of each request below: 0 is the jar mod and 3
        // the import.
        for (const char* name :
             {"actionAdd_to_Minecraft_jar", "actionReplace_Minecraft_jar", "actionAdd_Agents", "actionImport_Components"})
            action(page, name)->trigger();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests[0].context, QStringLiteral("jarmod"));
        QCOMPARE(requests[0].filter, QStringLiteral("Minecraft.jar mods (*.zip *.jar)"));
        QCOMPARE(requests[1].context, QStringLiteral("jar"));
        // Only one file can take the place of Minecraft.jar, so this chooser must not allow
        // several.
        QCOMPARE(requests[1].mode, GuiUtil::FileChooserRequest::Mode::OneFile);
        QCOMPARE(requests[2].caption, QStringLiteral("Select agents"));
        QCOMPARE(requests[3].filter, QStringLiteral("Components (*.json)"));
        QCOMPARE(requests[0].startFolder, m_data.filePath(QStringLiteral("central")));
        // With each chooser cancelled, the list still has its four components.
        QCOMPARE(profile()->rowCount(), 4);
    }

    void downloadingNothingShowsNothing()
    {
        // A second instance object over the files of Game, differing only in that it has no update
        // tasks. It is declared before the page, so it outlives it.
        UpToDateInstance upToDate(launcherApplication()->settings(),
                                  std::make_unique<INISettingsObject>(folder(QStringLiteral("instance.cfg"))), m_instance->instanceRoot());
        const auto opened = openPage(&upToDate);
        VersionPage& page = *opened;
        // Made after the page is open, so only dialogs shown because of the download are counted.
        ShownDialogs dialogs;
        action(page, "actionDownload_All")->trigger();
        QCOMPARE(dialogs.count, 0);
    }

    // The list cannot be read: the page says why, without holding up the window that builds it.
    void anUnreadableListIsReported()
    {
        // Both files of the instance have to be there before loadList(), which makes it known to
        // the running application.
        QVERIFY(
            TestSupport::writeFile(m_data.filePath(QStringLiteral("instances/Broken/instance.cfg")), "name=Broken\nInstanceType=OneSix\n"));
        // The text breaks off after the opening brace and is not valid JSON, so the list cannot be
        // parsed.
        QVERIFY(TestSupport::writeFile(m_data.filePath(QStringLiteral("instances/Broken/tvs-pack.json")), "{ broken"));
        launcherApplication()->instances()->loadList();
        MinecraftInstance* broken = PageTests::instance(QStringLiteral("Broken"));
        QVERIFY(broken);
        const auto opened = openPage(broken);
        // The page is already built and the box still open, so the message did not block the
        // constructor.
        QMessageBox* box = ModalAnswers::shownBox(QStringLiteral("Error"));
        QVERIFY(box);
        QVERIFY2(!box->text().isEmpty(), qPrintable(box->text()));
        box->close();
    }

    void theFrameNamesTheProblems_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        // The name and the hint both contain markup, so each case also checks that tags are shown
        // as text. A warning and an error differ in the wording of the title and in the prefix.
        QTest::newRow("warning") << int(ProblemSeverity::Warning) << "<b>x</b> possibly has issues."
                                 << "Warning: a <i>hint</i>";
        QTest::newRow("error") << int(ProblemSeverity::Error) << "<b>x</b> has issues!"
                               << "Error: a <i>hint</i>";
    }
    void theFrameNamesTheProblems()
    {
        QFETCH(int, severity);
        QFETCH(QString, name);
        QFETCH(QString, problem);
        const auto opened = openPage();
        VersionPage& page = *opened;
        // The problem is put on the component before its row is clicked, so the frame finds it
        // when the selection changes.
        profile()
            ->getComponent(QStringLiteral("org.test.custom"))
            ->addComponentProblem(ProblemSeverity(severity), QStringLiteral("a <i>hint</i>"));
        clickRow(page, 2);
        auto* frame = page.findChild<InfoFrame*>(QStringLiteral("frame"));
        // isHidden() asks about the frame itself; isVisible() would be false here in any case,
        // because the page has not been shown.
        QVERIFY(!frame->isHidden());
        // Turns the labels' HTML into what a reader sees. An escaped name comes out as "<b>x</b>",
        // while an unescaped one would lose its tags and fail the comparison.
        QTextDocument shownName, shownProblems;
        shownName.setHtml(frame->findChild<QLabel*>(QStringLiteral("nameLabel"))->text());
        shownProblems.setHtml(frame->findChild<QLabel*>(QStringLiteral("descriptionLabel"))->text());
        QCOMPARE(shownName.toPlainText(), name);
        QCOMPARE(shownProblems.toPlainText().trimmed(), problem);
        // One picture is enough, so it is taken for the error only.
        if (severity == int(ProblemSeverity::Error))
            QVERIFY(!TestSupport::grabToPng(&page, QStringLiteral("components-page"), QSize(820, 480)).isNull());
        // The jar mod has no problems, so selecting it has to hide the frame that the custom
        // component brought up.
        clickRow(page, 3);
        QVERIFY(frame->isHidden());
    }
};

int main(int argc, char** argv)
{
    // Declared before the test object and so destroyed after it; the test's members need the
    // application while they are taken down.
    Application app(argc, argv);
    VersionPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "VersionPageTest.moc"
