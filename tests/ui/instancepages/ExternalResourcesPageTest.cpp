/*
 * Drives the resource pack, mod and shader pack pages through their own widgets and checks the
 * effect on disk, in the tool bar and in the count text. One launcher application and one instance
 * serve the whole run, and the pack and mod folders are emptied before each test. A typical test
 * writes files, has the folder model read them, builds a page over that model, selects rows and
 * triggers an action by its object name. Results that arrive through later events are awaited with
 * the QTRY macros. Dialogs, the file chooser and opened links are answered or recorded by helpers,
 * so no test needs a user.
 */
#include "ui/instancepages/ExternalResourcesPage.h"

#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "ResourcePagesSupport.h"
#include "Screenshot.h"
#include "UrlSpy.h"
#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/ShaderPackFolderModel.h"
#include "settings/SettingsObject.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/WideBar.h"
#include "ui/instancepages/ModFolderPage.h"
#include "ui/instancepages/ResourcePackPage.h"
#include "ui/instancepages/ShaderPackPage.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace ResourcePages;

class ExternalResourcesPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Null until initTestCase() has run. The helpers below dereference it without a check, so they
    // must not be used earlier, such as in a constructor. The pointer is only borrowed: nothing
    // here deletes it.
    MinecraftInstance* m_instance = nullptr;

    ResourcePackFolderModel& packs() { return *m_instance->resourcePackList(); }
    ModFolderModel& mods() { return *m_instance->loaderModList(); }
    QDir packsDir() { return packs().dir(); }

    // A page over the resource packs of these names, shown and read.
    std::unique_ptr<ResourcePackPage> packPage(const QStringList& names = {})
    {
        // QVERIFY returns with a bare `return;`, which does not compile in a function that returns
        // a value, hence the void lambdas. A failed check is still recorded against the test, but
        // it leaves only the lambda, so packPage() goes on and hands back a page.
        for (const QString& name : names)
            [&] { QVERIFY(writePack(packsDir(), name)); }();
        // The model is read before the page is built, so the caller can select rows at once. This
        // also picks up files and metadata that a test wrote before it called packPage().
        [&] { QVERIFY(reload(packs())); }();
        auto page = std::make_unique<ResourcePackPage>(m_instance, &packs());
        page->show();
        return page;
    }

    // Sorted by name, so a test can compare the whole list. QDir::System matters for links:
    // without it QDir leaves out a link whose target is gone, and such a link would look as if it
    // had been removed.
    QStringList packFiles() { return packsDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name); }

private Q_SLOTS:
    // QTest runs this once, before the first test. If a check fails here, the tests are not run,
    // so they can rely on m_instance being set.
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        QVERIFY(PageTests::startApplication(m_data, {{QStringLiteral("Packs"), "name=Packs\n"}}));
        m_instance = PageTests::instance(QStringLiteral("Packs"));
        QVERIFY(m_instance);
    }
    // QTest runs this before every test and again before every data row, so the rows of counts()
    // or remove() do not see each other's packs. The shader pack folder is not emptied here; a
    // test that counts its contents has to empty it.
    void init()
    {
        empty(packsDir());
        empty(mods().dir());
        // One row set of remove() marks the instance as running. Without this reset the next test
        // would be asked the extra question about a running game.
        m_instance->setRunning(false);
    }
    // Runs after a failed test too. The hook set in addFilesWithPlusKey() holds references to that
    // test's local variables, so it must not outlive the test.
    void cleanup() { GuiUtil::setFileChooserHook({}); }

    // Which text wins: two or more selected rows give the number selected, a filter gives the
    // number of hits, and otherwise the totals are shown. A single selected row keeps the totals.
    void counts_data()
    {
        QTest::addColumn<QStringList>("packs");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("text");
        // The .disabled ending is what makes a pack count as disabled: three files, one of them
        // with the ending, give "3 installed, 2 enabled".
        const QStringList three{"Alpha.zip", "Beta.zip", "Gamma.zip.disabled"};
        QTest::newRow("empty folder") << QStringList() << QString() << QStringList() << "0 installed and enabled";
        QTest::newRow("one disabled") << three << QString() << QStringList() << "3 installed, 2 enabled";
        QTest::newRow("one selected") << three << QString() << QStringList{"Beta.zip"} << "3 installed, 2 enabled";
        QTest::newRow("filter") << three << "alp" << QStringList() << "1 search results";
        QTest::newRow("two selected") << three << QString() << QStringList{"Alpha.zip", "Beta.zip"} << "2 items selected";
        // An opening bracket alone is not a valid regular expression. It has to match nothing, not
        // fall back to showing the three packs.
        QTest::newRow("invalid pattern") << three << "(" << QStringList() << "0 search results";
    }
    void counts()
    {
        QFETCH(QStringList, packs);
        QFETCH(QString, filter);
        QFETCH(QStringList, selected);
        QFETCH(QString, text);
        auto page = packPage(packs);
        page->findChild<QLineEdit*>("filterEdit")->setText(filter);
        // `this->` is needed because QFETCH declares a local variable named packs, which hides the
        // method. In the same way counts() of the helpers needs its namespace in the next line, as
        // this test has the same name.
        select(*page, this->packs(), selected);
        QCOMPARE(ResourcePages::counts(*page), text);
        page->findChild<QLineEdit*>("filterEdit")->clear();
        // With the filter gone the totals must be back. The row with two selected packs is left
        // out, since its selection still stands and the text goes on giving the number selected.
        if (selected.size() < 2)
            QVERIFY(ResourcePages::counts(*page).contains("installed"));
    }

    // Compares the tool bars entry by entry, in order, with "|" for a separator. A new, renamed or
    // moved action therefore has to be entered here too.
    void toolBars()
    {
        ModFolderPage modsPage(m_instance, &mods());
        // The run of entries that both pages share. Around it the mods page has "Download Mods",
        // "Export List" and "View Configs", while the shader page has "Download Packs" and neither
        // of the other two.
        const QStringList common{"Add File", "|", "Remove", "Enable", "Disable", "|", "View Homepage"};
        QCOMPARE(barEntries(modsPage),
                 QStringList({"Download Mods", "Check for Updates", "Change Version", "Lock Updates", "Unlock Updates"}) + common +
                     QStringList({"Export List", "spacer", "View Folder", "View Configs"}));
        ShaderPackPage shaders(m_instance, m_instance->shaderPackList());
        QCOMPARE(barEntries(shaders),
                 QStringList({"Download Packs", "Check for Updates", "Change Version", "Lock Updates", "Unlock Updates"}) + common +
                     QStringList({"spacer", "View Folder"}));

        // The bar cannot be hidden from the page's popup menu; the list's context menu is the bar's own.
        std::unique_ptr<QMenu> popup(modsPage.createPopupMenu());
        // QMainWindow may answer with no menu at all, which also meets the requirement that the
        // bar cannot be hidden.
        if (popup) {
            for (QAction* entry : popup->actions())
                QVERIFY(entry != bar(modsPage)->toggleViewAction());
        }
        // Both menus are held by pointers declared after the page. They are destroyed before it,
        // which takes them off the page's list of children, so the page does not delete them a
        // second time.
        std::unique_ptr<QMenu> context(bar(modsPage)->createContextMenu(&modsPage, "Context menu"));
        QStringList contextEntries;
        // Action texts can carry a '&' that marks the shortcut letter. It is taken out so that the
        // names can be compared with those of the bar.
        for (QAction* entry : context->actions())
            contextEntries.append(entry->isSeparator() ? "|" : entry->text().remove('&'));
        QStringList barWithoutSpacer = barEntries(modsPage);
        // A menu has no stretching space, so the bar's spacer is expected as a separator there.
        // The comparison with the full list above has already shown that "spacer" is present, so
        // indexOf() does not give -1 here.
        barWithoutSpacer.replace(barWithoutSpacer.indexOf("spacer"), "|");
        QCOMPARE(contextEntries, barWithoutSpacer);
    }

    // Each row names only the actions it makes a claim about, by object name. An action in neither
    // list is not checked for that selection.
    void actionStates_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        // Alpha has unlocked metadata, Beta locked metadata, Gamma none.
        QTest::newRow("nothing selected") << QStringList() << QStringList{"actionUpdateItem", "actionExportMetadata"}
                                          << QStringList{"actionChangeVersion", "actionLockUpdates", "actionRemoveItem"};
        // A selection with nothing but locked packs has nothing to update, and locking it again
        // would change nothing, so both actions are off. Changing the version by hand stays
        // possible.
        QTest::newRow("every selected locked") << QStringList{"Beta.zip"} << QStringList{"actionUnlockUpdates", "actionChangeVersion"}
                                               << QStringList{"actionUpdateItem", "actionLockUpdates"};
        // One locked and one unlocked pack leave work for both lock actions, so both are on.
        // Changing the version needs a single pack and is off.
        QTest::newRow("mixed locks") << QStringList{"Alpha.zip", "Beta.zip"}
                                     << QStringList{"actionLockUpdates", "actionUnlockUpdates", "actionUpdateItem", "actionRemoveItem"}
                                     << QStringList{"actionChangeVersion"};
        // Updating stays on for a pack without metadata, while the lock actions and the version
        // change, which work on metadata, are off.
        QTest::newRow("without metadata") << QStringList{"Gamma.zip"} << QStringList{"actionUpdateItem", "actionEnableItem"}
                                          << QStringList{"actionLockUpdates", "actionUnlockUpdates", "actionChangeVersion"};
        QTest::newRow("one with metadata") << QStringList{"Alpha.zip"} << QStringList{"actionChangeVersion", "actionLockUpdates"}
                                           << QStringList{"actionUnlockUpdates"};
    }
    void actionStates()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        // Written before packPage(), so that the reload in there finds packs and metadata
        // together. The names must match those given to packPage(), or the metadata belongs to no
        // listed pack.
        writeMetadata(packs(), "alpha", "Alpha.zip");
        writeMetadata(packs(), "beta", "Beta.zip", true);
        auto page = packPage({"Alpha.zip", "Beta.zip", "Gamma.zip"});
        select(*page, packs(), selected);
        for (const QString& name : enabled)
            QVERIFY2(action(*page, name.toLatin1())->isEnabled(), qPrintable(name));
        for (const QString& name : disabled)
            QVERIFY2(!action(*page, name.toLatin1())->isEnabled(), qPrintable(name));
    }

    // Asks the index folder, not the model, whether the lock was stored. The checks do not wait:
    // the index and the action states must be up to date when trigger() returns, with the
    // selection left as it was.
    void lockAndUnlock()
    {
        writeMetadata(packs(), "alpha", "Alpha.zip");
        auto page = packPage({"Alpha.zip"});
        select(*page, packs(), {"Alpha.zip"});
        action(*page, "actionLockUpdates")->trigger();
        QVERIFY(Packwiz::V1::getIndexForMod(packs().indexDir(), "alpha").updateLocked);
        QVERIFY(!action(*page, "actionLockUpdates")->isEnabled());
        QVERIFY(action(*page, "actionUnlockUpdates")->isEnabled());
        action(*page, "actionUnlockUpdates")->trigger();
        QVERIFY(!Packwiz::V1::getIndexForMod(packs().indexDir(), "alpha").updateLocked);
    }

    // A single file goes without a question, a folder is asked about by name, and several items
    // are asked about by number. A running game adds a second question after the first. Each row
    // needs as many answers as questions, in the order in which the dialogs appear.
    void remove_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<bool>("removed");
        const QString two =
            "You are about to remove 2 items.\nThese items will be sent to your Trash if possible - if not they will be "
            "permanently gone!\n\nAre you sure?";
        const QString folder =
            "You are about to remove the folder \"Folder\".\nThis folder will be sent to your Trash if possible - if "
            "not it will be permanently gone!\n\nAre you sure?";
        using B = QMessageBox::StandardButton;
        QTest::newRow("one file") << QStringList{"Alpha.zip"} << false << false << QStringList() << QList<B>() << true;
        QTest::newRow("one folder") << QStringList{"Folder"} << false << false << QStringList{folder} << QList<B>{B::Yes} << true;
        QTest::newRow("one folder, no") << QStringList{"Folder"} << false << false << QStringList{folder} << QList<B>{B::No} << false;
        QTest::newRow("two items") << QStringList{"Alpha.zip", "Folder"} << false << false << QStringList{two} << QList<B>{B::Yes} << true;
        QTest::newRow("two by the Delete key") << QStringList{"Alpha.zip", "Folder"} << false << true << QStringList{two}
                                               << QList<B>{B::Yes} << true;
        const QString running =
            "If you remove this resource while the game is running it may crash your game.\nAre you sure you want to do this?";
        QTest::newRow("running, yes twice") << QStringList{"Alpha.zip", "Folder"} << true << false << QStringList{two, running}
                                            << QList<B>{B::Yes, B::Yes} << true;
        // The second question comes before anything is removed, so a No there must leave both
        // items in place although the first answer was Yes.
        QTest::newRow("running, no at the second")
            << QStringList{"Alpha.zip", "Folder"} << true << false << QStringList{two, running} << QList<B>{B::Yes, B::No} << false;
    }
    void remove()
    {
        QFETCH(QStringList, selected);
        QFETCH(bool, running);
        QFETCH(bool, byKey);
        QFETCH(QStringList, questions);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(bool, removed);
        auto page = packPage({"Alpha.zip", "Folder", "Other.zip"});
        // Set once the page is already open, so the removal has to go by the state at the time of
        // the action and not by the one the page was built with.
        m_instance->setRunning(running);
        select(*page, packs(), selected);

        // Sized in advance because each handler keeps a pointer to its element. Appending to the
        // list while the handlers are in use could move the strings and leave those pointers
        // dangling.
        QStringList asked(answers.size());
        QList<ModalAnswers::Handler> handlers;
        for (int i = 0; i < answers.size(); ++i)
            handlers.append(ModalAnswers::click(answers.at(i), &asked[i]));
        ModalAnswers modal(handlers);
        if (byKey)
            QTest::keyClick(view(*page), Qt::Key_Delete);
        else
            action(*page, "actionRemoveItem")->trigger();
        // Comparing the number catches a dialog that never came, and comparing the texts catches a
        // wrong one or a wrong order. For a single file both lists are empty.
        QCOMPARE(modal.answered(), answers.size());
        QCOMPARE(asked, questions);
        for (const QString& name : selected)
            QTRY_COMPARE(packFiles().contains(name), !removed);
        // The pack that was not selected has to survive in each row.
        QVERIFY(packFiles().contains("Other.zip"));
    }

    // A folder pack that is a link to a folder elsewhere loses the link, never the folder's files.
    void removeLinkedFolder()
    {
        // Lies outside the instance's folders, so init() does not touch it and it vanishes with
        // this test.
        QTemporaryDir elsewhere;
        QVERIFY(writePack(QDir(elsewhere.path()), "Real"));
        QVERIFY(QFile::link(elsewhere.filePath("Real"), packsDir().filePath("Linked")));
        // No names are passed, as the link is already in the folder and the reload in packPage()
        // finds it there.
        auto page = packPage();
        select(*page, packs(), {"Linked"});
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Yes)});
        action(*page, "actionRemoveItem")->trigger();
        QTRY_VERIFY(!packFiles().contains("Linked"));
        // Looked up at the real place and not through the link. Had the removal followed the link,
        // the folder entry would be gone and so would this file.
        QVERIFY(QFile::exists(elsewhere.filePath("Real/pack.mcmeta")));
    }

    void addFilesWithPlusKey()
    {
        const QString central = m_data.filePath("central");
        QVERIFY(QDir().mkpath(central));
        // The chooser has to open in the folder named by this setting, which is why the folder is
        // made first and the request's start folder is compared with it below.
        launcherApplication()->settings()->set("CentralModsDir", central);
        QVERIFY(writePack(QDir(central), "New.zip"));
        GuiUtil::FileChooserRequest asked;
        // Takes the place of the file dialog: it keeps the request for the checks below and
        // answers with New.zip. It captures by reference, so `asked` and `central` have to live as
        // long as the hook can be called.
        GuiUtil::setFileChooserHook([&](const GuiUtil::FileChooserRequest& request) {
            asked = request;
            return GuiUtil::FileChooserAnswer{{QDir(central).filePath("New.zip")}, central};
        });
        auto page = packPage();
        // Sent to the list itself, which must have the key handled without a click on the tool
        // bar.
        QTest::keyClick(view(*page), Qt::Key_Plus);
        QCOMPARE(asked.caption, QStringLiteral("Select Resource Packs"));
        QCOMPARE(asked.startFolder, central);
        QCOMPARE(asked.context, QStringLiteral("Resource-packs"));
        QCOMPARE(asked.mode, GuiUtil::FileChooserRequest::Mode::Files);
        // Two waits, because two things happen in turn: the file appears in the folder, and then
        // the model has to read it before the count can change.
        QTRY_VERIFY(packFiles().contains("New.zip"));
        QTRY_COMPARE(ResourcePages::counts(*page), QStringLiteral("1 installed and enabled"));
    }

    // Homepages written into the jars are opened only when they are web pages.
    void homepagesAreFiltered()
    {
        QVERIFY(writeMod(mods().dir(), "a.jar", "a", "A", "https://a.example"));
        QVERIFY(writeMod(mods().dir(), "b.jar", "b", "B", "file:///etc/passwd"));
        QVERIFY(writeMod(mods().dir(), "c.jar", "c", "C", "steam://run/1"));
        QVERIFY(reload(mods()));
        ModFolderPage page(m_instance, &mods());
        // With one web page among three selected mods the action stays on. The filtering is done
        // per link when it is triggered, not by refusing the whole selection.
        select(page, mods(), {"a.jar", "b.jar", "c.jar"});
        QVERIFY(action(page, "actionViewHomepage")->isEnabled());
        // The spy also covers the schemes that must be refused. A link that was let through would
        // turn up in `opened` and fail the comparison.
        UrlSpy spy({"https", "http", "file", "steam"});
        action(page, "actionViewHomepage")->trigger();
        QCOMPARE(spy.opened, QList<QUrl>{QUrl("https://a.example")});
    }

    void viewFolders()
    {
        auto page = packPage();
        UrlSpy spy({"file"});
        action(*page, "actionViewFolder")->trigger();
        QCOMPARE(spy.opened, QList<QUrl>{QUrl::fromLocalFile(packsDir().absolutePath())});
    }

    // Before the user sizes them, the columns show their whole titles, and the date column a whole date.
    void columnsFitTheirTitles()
    {
        auto page = packPage({"Faithful.zip"});
        auto* tree = page->findChild<QTreeView*>("treeView");
        QHeaderView* header = tree->header();
        // Hidden columns are passed over because a QTreeView reports a width of 0 for them, which
        // would fail against any title.
        for (int column = 2; column < header->count(); ++column) {
            if (!tree->isColumnHidden(column))
                QVERIFY2(tree->columnWidth(column) >= header->sectionSizeHint(column), qPrintable(QString::number(column)));
        }
        const int date = 4;
        // Pins the number to its title. If a column is added or moved, the test stops here and
        // does not go on to measure the wrong one; the mods list below has its dates in column 3.
        QCOMPARE(packs().headerData(date, Qt::Horizontal).toString(), QStringLiteral("Last Modified"));
        // QTreeView makes its sizeHintForColumn() protected, while the one in QAbstractItemView is
        // public. The cast only gives access: the call is virtual and still runs the tree's
        // version.
        const int dates = static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(date);
        // Without rows to measure the hint can be -1 or 0, and then the width check after it would
        // pass for any width.
        QVERIFY(dates > 0);
        QVERIFY(tree->columnWidth(date) >= dates);

        // A list read after the page opened: its dates are measured once they are there.
        QVERIFY(writeMod(mods().dir(), "a.jar", "a", "A"));
        ModFolderPage modsPage(m_instance, &mods());
        // A tree view measures the rows laid out in its viewport, so the page needs a size and has
        // to be shown before its dates can be measured.
        modsPage.resize(700, 400);
        modsPage.show();
        auto* modTree = modsPage.findChild<QTreeView*>("treeView");
        QVERIFY(reload(mods()));
        QTRY_VERIFY(modTree->model()->rowCount() == 1);
        QCOMPARE(mods().headerData(3, Qt::Horizontal).toString(), QStringLiteral("Last Modified"));
        // The row can be in the model before the view has laid it out, so the hint is awaited
        // first and the width compared only then.
        QTRY_VERIFY(static_cast<const QAbstractItemView*>(modTree)->sizeHintForColumn(3) > 0);
        QVERIFY(modTree->columnWidth(3) >= static_cast<const QAbstractItemView*>(modTree)->sizeHintForColumn(3));
    }

    // A pack that cannot be read stays listed, marked, with the reason in its tooltip, and can be removed.
    void unreadablePacksAreListed()
    {
        QVERIFY(writePack(packsDir(), "Good"));
        // Two ways to fail: Broken.zip is no archive at all, while NoMeta.zip is a proper archive
        // that lacks the pack.mcmeta file. Good stands beside them to show that a readable pack is
        // not marked.
        QVERIFY(TestSupport::writeFile(packsDir().filePath("Broken.zip"), "not an archive"));
        QVERIFY(ModJars::write(packsDir().filePath("NoMeta.zip"), {{"assets/readme.txt", "no pack.mcmeta"}}));
        ResourceFolderModel& shaders = *m_instance->shaderPackList();
        // init() leaves this folder alone, and a pack from another test would upset the row count
        // of 1. It is emptied again at the end.
        empty(shaders.dir());
        QVERIFY(ModJars::write(shaders.dir().filePath("NotShaders.zip"), {{"textures/a.png", "x"}}));
        auto page = packPage();
        QCOMPARE(packs().rowCount(), 3);
        QVERIFY(reload(shaders));
        QCOMPARE(shaders.rowCount(), 1);

        // Finds the row by looking for the resource's pointer in the model's list. A file the
        // model does not know gives row -1, so the tooltip of some other row is not taken for its
        // own.
        const auto tipOf = [](ResourceFolderModel& model, const QString& file) {
            const int row = model.find(file) ? int(model.allResources().indexOf(model.find(file).get())) : -1;
            return model.index(row, 1).data(Qt::ToolTipRole).toString();
        };
        QVERIFY(!tipOf(packs(), "Good").contains("could not be read"));
        // Only the beginning is compared, so the detail about the damaged archive may be worded in
        // any way. For NoMeta.zip the whole text is fixed.
        QVERIFY2(
            tipOf(packs(), "Broken.zip").startsWith("Broken.zip\nThis resource could not be read: Its pack.mcmeta could not be read: "),
            qPrintable(tipOf(packs(), "Broken.zip")));
        QCOMPARE(tipOf(packs(), "NoMeta.zip"),
                 "NoMeta.zip\nThis resource could not be read: Its pack.mcmeta could not be read: File not found");
        QCOMPARE(tipOf(shaders, "NotShaders.zip"), "NotShaders.zip\nThis resource could not be read: It holds no \"shaders\" folder.");
        select(*page, packs(), {"Broken.zip"});
        TestSupport::grabToPng(page.get(), "resourcepacks-page-unreadable", QSize(1042, 501), reviewFolder());

        // No dialog answers are set up here: Broken.zip is a single file, and those are removed
        // without a question.
        action(*page, "actionRemoveItem")->trigger();
        QTRY_COMPARE(packFiles(), (QStringList{"Good", "NoMeta.zip"}));
        QVERIFY(reload(packs()));
        QCOMPARE(packs().rowCount(), 2);
        empty(shaders.dir());
    }

    void screenshots()
    {
        // Writes a pack with a plain 64 by 64 icon and hands back whether that worked, so that
        // each call can sit in a QVERIFY of the test itself.
        const auto iconPack = [this](const QString& name, int format, const QByteArray& description, QColor colour) {
            return ModJars::write(packsDir().filePath(name),
                                  {{"pack.mcmeta", mcmeta(format, description)}, {"pack.png", TestSupport::solidImage({64, 64}, colour)}});
        };
        QVERIFY(iconPack("Faithful.zip", 15, "\u00a7aThe classic look, \u00a7lsharper", QColor(70, 140, 60)));
        // Claims format 99, and Old Pack below claims 1, so the picture shows packs on either side
        // of Faithful's 15. The file name makes it a disabled one as well.
        QVERIFY(iconPack("Future.zip.disabled", 99, "Made for a game not out yet", QColor(60, 90, 170)));
        QVERIFY(writePack(packsDir(), "Old Pack", mcmeta(1, "From the first days")));
        auto page = packPage();
        select(*page, packs(), {"Faithful.zip"});
        // A page without this label passes at once. Where there is one, its pixmap has to reach
        // the icon's width of 64 first, or the picture could be taken with the icon still missing.
        QTRY_VERIFY(!page->findChild<QLabel*>("iconLabel") || page->findChild<QLabel*>("iconLabel")->pixmap().width() == 64);
        // Lets the events that are still waiting, such as repaints, be handled before the picture
        // is taken.
        QTest::qWait(200);
        TestSupport::grabToPng(page.get(), "resourcepacks-page", QSize(1042, 501), reviewFolder());

        QVERIFY(
            ModJars::write(m_instance->shaderPackList()->dir().filePath("Complementary.zip"), {{"shaders/final.fsh", "void main() {}"}}));
        // A folder this time, where Complementary is an archive, so the list shows both forms of a
        // shader pack.
        QVERIFY(TestSupport::writeFile(m_instance->shaderPackList()->dir().filePath("BSL/shaders/final.fsh"), "void main() {}"));
        QVERIFY(reload(*m_instance->shaderPackList()));
        ShaderPackPage shaders(m_instance, m_instance->shaderPackList());
        select(shaders, *m_instance->shaderPackList(), {"BSL"});
        TestSupport::grabToPng(&shaders, "shaderpacks-page", QSize(1042, 501), reviewFolder());
    }
};

// Written out in place of QTEST_MAIN because the pages need the launcher's own Application object.
// The test object comes second and is destroyed first, so its temporary folder is removed while
// the application still exists.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ExternalResourcesPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ExternalResourcesPageTest.moc"
