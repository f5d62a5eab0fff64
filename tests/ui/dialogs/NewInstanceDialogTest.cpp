// The new-instance dialog over a data folder of the test's own, outside the system temp folder: its pages and
// their order, the search text carried between catalogues, the fields every instance shares, the suggestion
// rules, links it opens on, the template and location boxes, the icon a page brings and the task it hands out.

#include "../mainwindow/GridTestSupport.h"
#include "GameMetadataFixture.h"
#include "ModalAnswers.h"
#include "PlatformsAtLoopback.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "instances/InstanceTask.h"
#include "meta/Index.h"
#include "modpacks/InstanceImportTask.h"
#include "net/Environment.h"
#include "services/IconList.h"
#include "ui/creation/ModpackProviderBasePage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/PageContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// A creation task that only stands for what a page offers.
class OfferedTask : public InstanceTask {
protected:
    // Finishes at once without creating anything; the tests look at the fields the dialog sets on
    // the task and do not run it.
    void executeTask() override { emitSucceeded(); }
};

// Returned by unique_ptr because setSuggestedPack() takes over ownership; each suggestion needs a
// fresh task.
std::unique_ptr<InstanceTask> offer()
{
    return std::make_unique<OfferedTask>();
}

// QIcon has no equality operator, so icons are compared as images rendered at one fixed size.
QImage pictureOf(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage();
}

}  // namespace

// Checks the dialog against a data folder that init() prepares anew, with the metadata service and
// the platforms answered by local servers. Settings are written before a dialog is built, as its
// pages, groups and locations are read from them during construction. The tests then select pages,
// hand in suggestions the way a page would, and inspect the task that extractTask() gives away.
class NewInstanceDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    // The directory the test was started in, noted once before the first prepare() and handed to
    // it for each test.
    QString m_work;
    GameMetadataFixture::Service m_meta;
    // The Modrinth and CurseForge pages search as soon as they are shown.
    PlatformsAtLoopback m_platforms;

    static PageContainer* container(NewInstanceDialog& dialog) { return dialog.findChild<PageContainer*>(); }
    static QPushButton* ok(NewInstanceDialog& dialog)
    {
        // The dialog can hold more than one button box, so the first that has an OK button is
        // taken; null if none has.
        for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
            if (QPushButton* button = buttons->button(QDialogButtonBox::Ok))
                return button;
        }
        return nullptr;
    }
    static QLineEdit* nameBox(NewInstanceDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("instNameTextBox")); }
    static QCheckBox* templateBox(NewInstanceDialog& dialog) { return dialog.findChild<QCheckBox*>(QStringLiteral("templateBox")); }
    static QComboBox* combo(NewInstanceDialog& dialog, const char* name) { return dialog.findChild<QComboBox*>(QLatin1String(name)); }
    static QStringList items(QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
    // A page is reached as a BasePage, which is not itself a widget, hence the cast. A missing
    // page yields a marker text, so the comparison fails readably instead of the test crashing.
    static QString searchText(NewInstanceDialog& dialog, const QString& id)
    {
        auto* page = dynamic_cast<QWidget*>(container(dialog)->getPage(id));
        return page ? page->findChild<QLineEdit*>(QStringLiteral("searchEdit"))->text() : QStringLiteral("(no page)");
    }
    static QStringList pageIds(NewInstanceDialog& dialog)
    {
        QStringList ids;
        for (BasePage* page : container(dialog)->getPages())
            ids.append(page->id());
        return ids;
    }
    static QImage buttonPicture(NewInstanceDialog& dialog)
    {
        return pictureOf(dialog.findChild<QToolButton*>(QStringLiteral("iconButton"))->icon());
    }

    // Writing the setting alone is not enough: updateCapabilities() has to follow. It must also
    // happen before the dialog is built, since that is when the list of pages is settled.
    void setFlameKey(const QString& key)
    {
        m_data.settings()->set(QStringLiteral("FlameKeyOverride"), key);
        launcherApplication()->updateCapabilities();
    }
    // Creates the folders on the way to the file. An empty string is returned if saving fails.
    QString writePicture(const QString& relative, Qt::GlobalColor color)
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(color);
        const QString path = m_data.path(relative);
        QDir().mkpath(QFileInfo(path).path());
        return picture.save(path) ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_meta.start());
        QVERIFY(m_platforms.isListening());
        // Valid but empty catalogues, so these two pages get an answer when shown and bring no
        // packs of their own into the tests.
        m_platforms.server().serve(QStringLiteral("/technic/trending"), TestHttpServer::Reply::ok(R"({"modpacks": []})"));
        m_platforms.server().serve(QStringLiteral("/atl/launcher/json/packsnew.json"), TestHttpServer::Reply::ok("[]"));
    }

    // QtTest calls this before every test function and again for every data row, so no setting or
    // instance carries over from one to the next.
    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        // Comes after prepare(), because the settings belong to the data folder made there, and
        // before the versions are loaded from this address.
        m_data.settings()->set(QStringLiteral("MetaURLOverride"), m_meta.url());
        // Tests start without a CurseForge key; the one that wants the page sets a key itself.
        setFlameKey(QString());
        // The custom page loads the game's versions.
        QVERIFY(GridTests::loadGameVersions());
    }

    // Pages

    void pagesInTheirOrder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("help");
        // The row title is a label for the test report; the columns hold the page's id, its
        // visible name, its icon's name in the theme and its help page.
        QTest::newRow("custom") << "vanilla"
                                << "Custom"
                                << "minecraft"
                                << "Vanilla-platform";
        QTest::newRow("import") << "import"
                                << "Import"
                                << "viewfolder"
                                << "Zip-import";
        QTest::newRow("ATLauncher") << "atl"
                                    << "ATLauncher"
                                    << "atlauncher"
                                    << "ATL-platform";
        QTest::newRow("CurseForge") << "flame"
                                    << "CurseForge"
                                    << "flame"
                                    << "Flame-platform";
        QTest::newRow("FTB") << "ftb"
                             << "FTB"
                             << "ftb_logo"
                             << "FTB-platform";
        QTest::newRow("legacy FTB") << "legacy_ftb"
                                    << "FTB Legacy"
                                    << "ftb_logo"
                                    << "FTB-legacy";
        QTest::newRow("FTB App") << "import_ftb"
                                 << "FTB App Import"
                                 << "ftb_logo"
                                 << "FTB-import";
        QTest::newRow("Modrinth") << "modrinth"
                                  << "Modrinth"
                                  << "modrinth"
                                  << "Modrinth-platform";
        QTest::newRow("Technic") << "technic"
                                 << "Technic"
                                 << "technic"
                                 << "Technic-platform";
    }

    void pagesInTheirOrder()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, help);
        // The page's presence depends on a key being set, so a placeholder is enough.
        setFlameKey(QStringLiteral("key"));
        NewInstanceDialog dialog{QString()};
        // The whole list is compared in every row, so a page that is added, dropped or moved fails
        // here even if its own details are right.
        QCOMPARE(pageIds(dialog),
                 (QStringList{"vanilla", "import", "atl", "flame", "ftb", "legacy_ftb", "import_ftb", "modrinth", "technic"}));
        // With no link given, the dialog opens on the first page.
        QCOMPARE(container(dialog)->selectedPage()->id(), QStringLiteral("vanilla"));
        BasePage* page = container(dialog)->getPage(id);
        QCOMPARE(page->displayName(), name);
        QCOMPARE(page->helpPage(), help);
        QVERIFY(page->shouldDisplay());
        // The name is looked up in the theme that main() selects. The check for null below catches
        // a name with no picture behind it.
        QCOMPARE(page->icon().name(), icon);
        QVERIFY(!page->icon().isNull());
        // The catalogues carry the search text; the custom and import pages do not.
        QCOMPARE(dynamic_cast<ModpackProviderBasePage*>(page) != nullptr, id != QLatin1String("vanilla") && id != QLatin1String("import"));
    }

    void withoutCurseForgeKeyThereIsNoCurseForgePage()
    {
        NewInstanceDialog dialog{QString()};
        // The list from the test before minus "flame"; the order of the others is unchanged.
        QCOMPARE(pageIds(dialog), (QStringList{"vanilla", "import", "atl", "ftb", "legacy_ftb", "import_ftb", "modrinth", "technic"}));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Instance"));
        QCOMPARE(dialog.dialogTitle(), QStringLiteral("New Instance"));
        QVERIFY(!dialog.windowIcon().isNull());
        // Asks the resource directly, so a missing file shows up even if the window took its icon
        // from elsewhere.
        QVERIFY(!QIcon(QStringLiteral(":/icons/toolbar/new")).pixmap(32, 32).isNull());
    }

    void searchTextMovesBetweenCatalogues()
    {
        NewInstanceDialog dialog{QString()};
        PageContainer* pages = container(dialog);
        // Walks over both pages without a search field first: the first catalogue reached must
        // start empty.
        pages->selectPage(QStringLiteral("vanilla"));
        pages->selectPage(QStringLiteral("import"));
        pages->selectPage(QStringLiteral("technic"));
        QCOMPARE(searchText(dialog, QStringLiteral("technic")), QString());

        pages->selectPage(QStringLiteral("modrinth"));
        // Typed into the field itself, so the text is taken from what the user sees and not from a
        // call to the page.
        QTest::keyClicks(
            dynamic_cast<QWidget*>(pages->getPage(QStringLiteral("modrinth")))->findChild<QLineEdit*>(QStringLiteral("searchEdit")),
            QStringLiteral("sky"));
        pages->selectPage(QStringLiteral("ftb"));
        QCOMPARE(searchText(dialog, QStringLiteral("ftb")), QStringLiteral("sky"));
        // Set through the page interface this time. "vanilla" and "import" lie between the two
        // catalogues and have no search text, so "sea" arrives only if the dialog remembers the
        // last catalogue rather than the page just left.
        dynamic_cast<ModpackProviderBasePage*>(pages->getPage(QStringLiteral("ftb")))->setSearchTerm(QStringLiteral("sea"));
        pages->selectPage(QStringLiteral("vanilla"));
        pages->selectPage(QStringLiteral("import"));
        pages->selectPage(QStringLiteral("technic"));
        QCOMPARE(searchText(dialog, QStringLiteral("technic")), QStringLiteral("sea"));
    }

    // Links

    void modrinthLinkOpensTheModrinthPageOnThePack()
    {
        // The scheme is recognised whatever its case. The pack comes from the pack_id entry, as
        // the link itself names none.
        NewInstanceDialog dialog(QString(), QStringLiteral("MODRINTH://x"), {{QStringLiteral("pack_id"), QStringLiteral("abc")}});
        QCOMPARE(container(dialog)->selectedPage()->id(), QStringLiteral("modrinth"));
        // The switch made while the dialog was built carried nothing over the pack's search.
        QCOMPARE(searchText(dialog, QStringLiteral("modrinth")), QStringLiteral("#abc"));
        // From here on the pack's search counts like typed text and moves along to the next
        // catalogue.
        container(dialog)->selectPage(QStringLiteral("technic"));
        QCOMPARE(searchText(dialog, QStringLiteral("technic")), QStringLiteral("#abc"));
    }

    void otherLinksOpenTheImportPage_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("packId");
        // A pack_id alone does not lead to the Modrinth page: the scheme has to fit too.
        QTest::newRow("download link") << "http://127.0.0.1:9/packs/pack.zip"
                                       << "7";
        // The opposite case: the scheme fits, but the pack_id is empty.
        QTest::newRow("modrinth link without pack") << "modrinth://modpack/x"
                                                    << "";
    }

    void otherLinksOpenTheImportPage()
    {
        QFETCH(QString, link);
        QFETCH(QString, packId);
        // The second entry means nothing to the choice of page and shows that the map reaches the
        // task whole.
        const QMap<QString, QString> extra{{QStringLiteral("pack_id"), packId}, {QStringLiteral("note"), QStringLiteral("kept")}};
        NewInstanceDialog dialog(QString(), link, extra);
        QCOMPARE(container(dialog)->selectedPage()->id(), QStringLiteral("import"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("modpackEdit"))->text(), link);
        // Nothing was clicked: filling in the link is enough for the import page to offer its
        // task.
        std::unique_ptr<InstanceTask> task = dialog.extractTask();
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        QCOMPARE(import->sourceUrl(), QUrl(link));
        QVERIFY(!import->isTrusted());
        QCOMPARE(import->extraInfo(), extra);
    }

    // The task runs after the dialog and its pages are gone: its questions go to the dialog's parent.
    void importAsksOverTheDialogsParent()
    {
        // Declared before the dialog and still alive after it is destroyed, as the task keeps a
        // pointer to it.
        QWidget window;
        auto dialog = std::make_unique<NewInstanceDialog>(QString(), QStringLiteral("http://127.0.0.1:9/pack.zip"),
                                                          QMap<QString, QString>{}, &window);
        // Ownership moves to the test here, so the task survives the reset below.
        std::unique_ptr<InstanceTask> task = dialog->extractTask();
        dialog.reset();
        QCOMPARE(dynamic_cast<InstanceImportTask*>(task.get())->questionParent(), &window);
    }

    // Fields

    void fieldsEveryInstanceShares()
    {
        // The groups of existing instances fill the group box. They are added as Vanilla then
        // Testing but listed alphabetically.
        QVERIFY(m_data.addInstance(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("Vanilla")));
        QVERIFY(m_data.addInstance(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("Testing")));
        // No instance is in this group yet; the dialog adds it in its alphabetical place and
        // selects it.
        NewInstanceDialog dialog(QStringLiteral("Modded"));
        QCOMPARE(nameBox(dialog)->maxLength(), 128);
        QComboBox* groups = combo(dialog, "groupBox");
        QCOMPARE(items(groups), (QStringList{"", "Modded", "Testing", "Vanilla"}));
        QCOMPARE(groups->currentText(), QStringLiteral("Modded"));
        QCOMPARE(groups->lineEdit()->placeholderText(), QStringLiteral("No group"));
        QCOMPARE(dialog.instGroup(), QStringLiteral("Modded"));
        // No additional folders are configured, so the default location stands alone, shown by its
        // short label while instDir() gives the canonical path.
        QCOMPARE(items(combo(dialog, "instDirBox")), QStringList{"Default (instances)"});
        QCOMPARE(dialog.instDir(), QFileInfo(m_data.path(QStringLiteral("instances"))).canonicalFilePath());

        NewInstanceDialog known(QStringLiteral("Testing"));
        // A group that already exists is not listed twice. Its index is 1 because the empty entry,
        // meaning no group, holds 0.
        QCOMPARE(items(combo(known, "groupBox")), (QStringList{"", "Testing", "Vanilla"}));
        QCOMPARE(combo(known, "groupBox")->currentIndex(), 1);
    }

    void suggestionsFillTheNameUntilTheUserTypes()
    {
        NewInstanceDialog dialog{QString()};
        dialog.show();
        // Leaves the first page, so that what is on offer from here on is what the test hands in.
        container(dialog)->selectPage(QStringLiteral("atl"));
        // An empty name with a null task means there is nothing to create, which turns OK off.
        dialog.setSuggestedPack(QString(), nullptr);
        QVERIFY(!ok(dialog)->isEnabled());

        dialog.setSuggestedPack(QStringLiteral("Foo"), offer());
        QCOMPARE(nameBox(dialog)->text(), QStringLiteral("Foo"));
        QVERIFY(ok(dialog)->isEnabled());

        // Keystrokes make QLineEdit emit textEdited, which setText() does not, so this is the way
        // to stand in for a user. Selecting first replaces "Foo" instead of appending to it.
        nameBox(dialog)->selectAll();
        QTest::keyClicks(nameBox(dialog), QStringLiteral("Bar"));
        // The new task is taken, but the name the user typed stays in the box.
        dialog.setSuggestedPack(QStringLiteral("Baz"), offer());
        QCOMPARE(nameBox(dialog)->text(), QStringLiteral("Bar"));
        QCOMPARE(dialog.instName(), QStringLiteral("Bar"));

        // Without a name of the user's the suggestion names the instance.
        nameBox(dialog)->clear();
        // The latest suggestion counts, "Baz" and not the "Foo" that once filled the box.
        QCOMPARE(dialog.instName(), QStringLiteral("Baz"));
        QVERIFY(ok(dialog)->isEnabled());

        // A withdrawn offer takes its icon with it.
        const QImage defaultPicture = buttonPicture(dialog);
        dialog.setSuggestedIconFromFile(writePicture(QStringLiteral("Downloads/red.png"), Qt::red), QStringLiteral("red.png"));
        QVERIFY(buttonPicture(dialog) != defaultPicture);
        dialog.setSuggestedPack(QString(), nullptr);
        QVERIFY(!ok(dialog)->isEnabled());
        QCOMPARE(buttonPicture(dialog), defaultPicture);
        QVERIFY(!dialog.extractTask());
    }

    void extractTaskCarriesTheChoices()
    {
        // Has to exist before the dialog is built, since the template box is set up from the
        // folder then; the task's shouldUseTemplate() below rests on it.
        QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("instance-template"))));
        NewInstanceDialog dialog(QStringLiteral("Group A"));
        container(dialog)->selectPage(QStringLiteral("atl"));
        // Blanks around both the suggested and the typed name are there to be trimmed: "  Pack  "
        // ends as the original name "Pack", "  Made  " as the chosen name "Made".
        dialog.setSuggestedPack(QStringLiteral("  Pack  "), QStringLiteral("1.2"), offer());
        nameBox(dialog)->setText(QStringLiteral("  Made  "));
        std::unique_ptr<InstanceTask> task = dialog.extractTask();
        QVERIFY(task);
        QCOMPARE(task->chosenName(), QStringLiteral("Made"));
        QCOMPARE(task->originalName(), QStringLiteral("Pack"));
        QCOMPARE(task->version(), QStringLiteral("1.2"));
        QCOMPARE(task->group(), QStringLiteral("Group A"));
        QCOMPARE(task->iconKey(), QStringLiteral("default"));
        QCOMPARE(task->targetRoot(), QFileInfo(m_data.path(QStringLiteral("instances"))).canonicalFilePath());
        QVERIFY(task->shouldUseTemplate());
        // The task was moved out by the first call; there is none to give until a page offers
        // another.
        QVERIFY(!dialog.extractTask());

        // A cleared name leaves the task the suggestion's name.
        dialog.setSuggestedPack(QStringLiteral("Foo"), offer());
        nameBox(dialog)->clear();
        task = dialog.extractTask();
        // The chosen name stays empty rather than being filled with the suggestion; name() falls
        // back to the original name by itself.
        QCOMPARE(task->chosenName(), QString());
        QCOMPARE(task->name(), QStringLiteral("Foo"));
    }

    // Template and location

    void templateBoxFollowsTheTemplateFolder()
    {
        // The box is set up while the dialog is built, so each state of the folder below gets a
        // new dialog.
        m_data.settings()->set(QStringLiteral("TemplateDir"), QStringLiteral("missing"));
        {
            NewInstanceDialog dialog{QString()};
            QVERIFY(!templateBox(dialog)->isEnabled());
            QVERIFY(!templateBox(dialog)->isChecked());
            QCOMPARE(templateBox(dialog)->toolTip(), QStringLiteral("Template directory does not exist."));
            QCOMPARE(templateBox(dialog)->text(), QStringLiteral("Use instance template"));
            QVERIFY(!dialog.copyTemplateDir());
        }
        const QString folder = m_data.path(QStringLiteral("template"));
        // Two levels deep, so the link made later lies well below the top of the template.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/a/b")));
        m_data.settings()->set(QStringLiteral("TemplateDir"), folder);
        {
            NewInstanceDialog dialog{QString()};
            QVERIFY(templateBox(dialog)->isEnabled());
            QVERIFY(templateBox(dialog)->isChecked());
            QVERIFY(templateBox(dialog)->toolTip().isEmpty());
        }
        // The link has a hidden name and sits in a/b while pointing back to a. The search must
        // therefore look at hidden entries in subfolders, and it would run in circles if it
        // followed links.
        QVERIFY(QFile::link(folder + QStringLiteral("/a"), folder + QStringLiteral("/a/b/.link")));
        NewInstanceDialog dialog{QString()};
        // A link brings a warning, not a refusal: the box stays usable and checked.
        QVERIFY(templateBox(dialog)->isChecked());
        QCOMPARE(templateBox(dialog)->toolTip(), QStringLiteral("On Windows, symbolic links may require admin permission to create."));
    }

    void locationThatVanishedKeepsTheDialogOpen()
    {
        const QString extra = m_data.path(QStringLiteral("more instances"));
        QVERIFY(QDir().mkpath(extra));
        const QString canonical = QFileInfo(extra).canonicalFilePath();
        // Three entries, of which one is usable: the folder just made, an empty string and a
        // folder that is removed below.
        m_data.settings()->set(QStringLiteral("AdditionalInstanceDirs"),
                               QStringLiteral("[\"%1\", \"\", \"%2\"]").arg(extra, m_data.path("gone")));
        // Names the location to preselect, in the canonical form in which the box lists it.
        m_data.settings()->set(QStringLiteral("LastUsedInstDirForNewInstance"), canonical);
        // The instance list makes the folders it is given; one that is gone is not offered.
        QVERIFY(QDir(m_data.path("gone")).removeRecursively());
        NewInstanceDialog dialog{QString()};
        QComboBox* locations = combo(dialog, "instDirBox");
        QCOMPARE(items(locations), (QStringList{"Default (instances)", canonical}));
        QCOMPARE(dialog.instDir(), canonical);
        dialog.show();
        // Removed after the dialog has offered and selected it, so the loss can be noticed only on
        // accept().
        QVERIFY(QDir(extra).removeRecursively());

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QString title;
        QString text;
        // Has to be in place before accept(), which blocks in the message box until this answer
        // closes it. What the box said is copied out, because the box is gone by the time the
        // comparisons run.
        ModalAnswers modal({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            title = box->windowTitle();
            text = box->text();
            QCOMPARE(box->textFormat(), Qt::PlainText);
            box->button(QMessageBox::Ok)->click();
        }});
        dialog.accept();
        QCOMPARE(modal.answered(), 1);
        QCOMPARE(title, QStringLiteral("Directory unavailable"));
        QCOMPARE(text,
                 QStringLiteral("The instance directory \"%1\" is no longer accessible. Please choose another location.").arg(canonical));
        // The dialog goes on: nothing was accepted, it is still visible, and the lost folder has
        // left the list, so the user can pick again.
        QCOMPARE(accepted.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(items(locations), QStringList{"Default (instances)"});
    }

    // Icons

    void iconFromAFileIsInstalledOnOk()
    {
        NewInstanceDialog dialog{QString()};
        container(dialog)->selectPage(QStringLiteral("atl"));
        dialog.setSuggestedPack(QStringLiteral("Pack"), offer());
        // The file is called abc.png while the suggested name is modrinth_abc.png. The icon must
        // be installed under the latter.
        const QString logo = writePicture(QStringLiteral("cache/ModrinthModpacks/logos/abc.png"), Qt::red);
        dialog.setSuggestedIconFromFile(logo, QStringLiteral("modrinth_abc.png"));
        // The button shows the picture straight from the file, before anything is installed.
        QCOMPARE(buttonPicture(dialog).pixelColor(16, 16), QColor(Qt::red));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        IconList* icons = launcherApplication()->icons();
        // The list may take up the new file only after events have run, hence the retrying check.
        // The key is the suggested name without its suffix.
        QTRY_VERIFY(icons->iconFileExists(QStringLiteral("modrinth_abc")));
        QVERIFY(QFileInfo::exists(QDir(icons->getDirectory()).filePath(QStringLiteral("modrinth_abc.png"))));
        // Read after accept(), since installing the icon is what turns the suggestion into a key.
        QCOMPARE(dialog.extractTask()->iconKey(), QStringLiteral("modrinth_abc"));
    }

    // The names that would leave the icon folder, need a subfolder, or give a hidden or nameless
    // file.
    void iconNameThatIsNoPlainFileNameChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("climbing out") << "../escape.png";
        QTest::newRow("into a folder") << "sub/escape.png";
        QTest::newRow("hidden") << ".escape.png";
        QTest::newRow("empty") << "";
    }

    void iconNameThatIsNoPlainFileNameChangesNothing()
    {
        QFETCH(QString, name);
        NewInstanceDialog dialog{QString()};
        container(dialog)->selectPage(QStringLiteral("atl"));
        dialog.setSuggestedPack(QStringLiteral("Pack"), offer());
        const int before = launcherApplication()->icons()->rowCount();
        // The picture itself is valid, so the name is the sole reason to turn the icon down. The
        // pack is still accepted and gets the default icon.
        dialog.setSuggestedIconFromFile(writePicture(QStringLiteral("Downloads/logo.png"), Qt::red), name);
        dialog.accept();
        QCOMPARE(dialog.iconKey(), QStringLiteral("default"));
        QCOMPARE(launcherApplication()->icons()->rowCount(), before);
        // Where "../escape.png" would end up: the icon folder lies directly in the data folder, so
        // one step up is the data folder itself.
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("escape.png"))));
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("icons/sub"))));
        QCOMPARE(dialog.extractTask()->iconKey(), QStringLiteral("default"));
    }

    // Geometry

    void geometryIsStoredAndRestored()
    {
        // Outlives the inner scope, whose dialog must be closed and destroyed before the second
        // one is built.
        QSize first;
        {
            NewInstanceDialog dialog{QString()};
            const int available = dialog.screen()->availableGeometry().height();
            // 710 at most, or 50 less than the usable screen height: 1040 available gives 710, 700
            // available gives 650.
            QCOMPARE(dialog.height(), qMin(710, available - 50));
            dialog.show();
            dialog.resize(800, 500);
            // The window system may apply the new size with a delay, so the size is waited for
            // before the dialog is closed.
            QTRY_COMPARE(dialog.size(), QSize(800, 500));
            first = dialog.size();
            // Cancelling stores the geometry too; it is not tied to accepting.
            dialog.reject();
        }
        QVERIFY(!m_data.settings()->get(QStringLiteral("NewInstanceGeometry")).toString().isEmpty());
        NewInstanceDialog again{QString()};
        // Compared before show(), so the stored size is applied during construction.
        QCOMPARE(again.size(), first);
    }
};

// Written out instead of QTEST_MAIN because the dialog relies on the launcher's own Application
// class. It has to exist before the icon theme is set and before the test object, whose members
// include local servers and the data folder, is constructed.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    NewInstanceDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "NewInstanceDialogTest.moc"
