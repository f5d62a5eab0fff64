/*
 * Tests the data pack page over a world's folder and inside the global page of an instance. The
 * tests share one application with one instance, "Game", and a local HTTP server that answers for
 * the platforms, while init() gives each of them an empty world folder and a new model. Pages are
 * driven by triggering their actions, and dialogs are answered by ModalAnswers set up beforehand.
 * install() has to run before shownPage(), which reads the folder into the model and builds the
 * page over it.
 */
#include "ui/instancepages/DataPackPage.h"

#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "PlatformAnswers.h"
#include "PlatformsAtLoopback.h"
#include "ResourcePagesSupport.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "resources/DataPackFolderModel.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/ResourceUpdateDialog.h"
#include "ui/download/ResourceDownloadDialog.h"
#include "ui/framework/GenericPageProvider.h"
#include "ui/framework/PageContainer.h"
#include "ui/instancepages/GlobalDataPackPage.h"
#include "ui/instancepages/ResourcePackPage.h"
#include "ui/instancepages/ResourcePageFlows.h"
#include "utils/Hashing.h"
#include "worlds/WorldList.h"

#include "../../tasks/LogCapture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ResourcePages;
using Reply = TestHttpServer::Reply;

namespace {

QByteArray realModrinth(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/" + name));
}

// The pages of an instance window that matter here, in its order.
class Pages : public BasePageProvider {
public:
    explicit Pages(MinecraftInstance* instance) : m_instance(instance) {}
    QList<BasePage*> getPages() override
    {
        // The order counts: the test takes the global page by index 1 and expects the resource
        // pack page, the first, whenever the global one is hidden. The new pages pass to the
        // caller; nothing here deletes them.
        return {new ResourcePackPage(m_instance, m_instance->resourcePackList()), new GlobalDataPackPage(m_instance)};
    }
    QString dialogTitle() override { return {}; }

private:
    MinecraftInstance* m_instance;
};

}  // namespace

class DataPackPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Set once in initTestCase() from the running application and only borrowed; the tests never
    // delete it.
    MinecraftInstance* m_instance = nullptr;
    std::unique_ptr<PlatformsAtLoopback> m_platforms;
    // A world's data pack folder, as the worlds page lists it.
    std::unique_ptr<DataPackFolderModel> m_world;

    SettingsObject* settings() { return launcherApplication()->settings(); }
    TestHttpServer& server() { return m_platforms->server(); }
    // The tests create no other file of this world, only its data pack folder.
    QString worldFolder() const { return m_instance->worldList()->dir().filePath("World/datapacks"); }

    std::unique_ptr<DataPackPage> shownPage()
    {
        // A failing QVERIFY returns without a value, which this function cannot do, so it sits in
        // a lambda. A failed reload is recorded, but the page is still built and returned.
        [&] { QVERIFY(reload(*m_world)); }();
        // The page gets a plain pointer to the model, so it has to go first. In the tests it is a
        // local variable, gone before cleanup() drops the model.
        auto page = std::make_unique<DataPackPage>(m_instance, m_world.get());
        page->show();
        return page;
    }

    // Packs of the world's folder with Modrinth metadata; the platform offers each installed file itself.
    void install(const QStringList& names)
    {
        // The answer for all packs is gathered in one object, keyed by each file's hash, and
        // served once after the loop.
        QJsonObject answer;
        for (const QString& name : names) {
            // A failure here leaves install() only; the calling test goes on with the failure
            // recorded.
            QVERIFY(writePack(m_world->dir(), name + ".zip", mcmeta(15, name.toUtf8())));
            // "Alpha" gets the slug alpha, the file Alpha.zip, the project Alpha-id and the
            // version Alpha-1.
            Packwiz::V1::Mod mod;
            mod.slug = name.toLower();
            mod.name = name;
            mod.fileName = name + ".zip";
            mod.projectId = name + "-id";
            mod.fileId = name + "-1";
            mod.versionNumber = "1.0";
            mod.provider = ModPlatform::ResourceProvider::MODRINTH;
            mod.hashFormat = "sha512";
            // Hashes the file just written, so the metadata matches the zip on disk; this cannot
            // move above writePack().
            mod.hash = Hashing::hash(TestSupport::readFile(m_world->dir().filePath(mod.fileName)), Hashing::Algorithm::Sha512);
            // The index folder may not exist yet in a fresh world folder, so it is made before the
            // entry is written.
            QDir().mkpath(m_world->indexDir().path());
            Packwiz::V1::updateModIndex(m_world->indexDir(), mod);
            // The version offered has the ids and the hash of the installed one, so an update
            // check finds nothing newer.
            PlatformAnswers::ModrinthVersion current;
            current.projectId = mod.projectId.toString();
            current.versionId = mod.fileId.toString();
            current.fileName = mod.fileName;
            current.sha512 = mod.hash;
            current.versionNumber = "1.0";
            // The loader and the game version agree with the page's data pack loader and the
            // instance's 1.20.4.
            current.loaders = {"datapack"};
            current.gameVersions = {"1.20.4"};
            answer.insert(mod.hash, current.json());
        }
        server().serve("/v2/version_files/update", Reply::ok(PlatformAnswers::text(answer)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // The instance's files have to be on disk before the application starts and its instance
        // is fetched. The Minecraft component takes its data from the local patch written next,
        // which goes with the offline reload further down.
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Game/tvs-pack.json"), R"({"formatVersion": 1, "components": [
            {"uid": "net.minecraft", "version": "1.20.4", "important": true}]})"));
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Game/patches/net.minecraft.json"),
                                       R"({"formatVersion": 1, "uid": "net.minecraft", "version": "1.20.4", "name": "Minecraft",
                                           "releaseTime": "2023-12-07T12:56:20+00:00"})"));
        QVERIFY(PageTests::startApplication(m_data, {{QStringLiteral("Game"), "name=Game\n"}}));
        m_instance = PageTests::instance(QStringLiteral("Game"));
        QVERIFY(m_instance);
        QVERIFY(m_instance->getPackProfile()->reload(Net::Mode::Offline));
        m_platforms = std::make_unique<PlatformsAtLoopback>();
        QVERIFY(m_platforms->isListening());
    }

    void init()
    {
        // Packs left by the test before have to be gone before a new model is made over the
        // folder.
        QDir(worldFolder()).removeRecursively();
        m_world = std::make_unique<DataPackFolderModel>(worldFolder(), m_instance, true, true);
        // Some tests change these settings, and a failed one may stop before undoing it, so they
        // are reset here and not at the end of a test.
        settings()->set("ModMetadataDisabled", false);
        m_instance->settings()->set("GlobalDataPacksEnabled", false);
        server().clearReceived();
    }

    // Runs after a failed test too, so no model lives on when the next init() empties the folder.
    void cleanup() { m_world.reset(); }

    void theBarAndItsTexts()
    {
        install({"Alpha", "Beta", "Gamma"});
        auto page = shownPage();
        QCOMPARE(page->id(), "datapacks");
        QCOMPARE(page->displayName(), "Data Packs");
        QCOMPARE(page->helpPage(), "Data-packs");
        // Only the first five entries are compared; what follows them in the bar is left open.
        QCOMPARE(barEntries(*page).mid(0, 5),
                 (QStringList{"Download Packs", "Check for Updates", "Change Version", "Lock Updates", "Unlock Updates"}));

        QString said;
        {
            // The answer is set up before the trigger, because a message box runs its own loop and
            // would otherwise wait for a user. The inner block ends one set of answers before the
            // next is made, and the text outlives it for the check.
            ModalAnswers modal({ModalAnswers::click(QMessageBox::Ok, &said)});
            action(*page, "actionUpdateItem")->trigger();
        }
        QCOMPARE(said, "All data packs are up-to-date! :)");
        // The arguments of the last update check can still be read after its dialog is gone. The
        // three candidates are the three packs installed above.
        const auto arguments = ResourceUpdateDialog::lastArguments();
        QCOMPARE(arguments.loaders, QSet<ModLoaderType>{ModLoaderType::DataPack});
        QCOMPARE(arguments.includeDependencies, false);
        QVERIFY(arguments.releaseTypes.isEmpty());
        QCOMPARE(arguments.candidates, 3);

        select(*page, *m_world, {"Alpha.zip", "Beta.zip", "Gamma.zip"});
        {
            // The answer is No, as only the wording of the question and its count of three are
            // checked.
            ModalAnswers modal({ModalAnswers::click(QMessageBox::No, &said)});
            action(*page, "actionResetItemMetadata")->trigger();
        }
        QCOMPARE(said, "You are about to remove the metadata for 3 data packs.\nAre you sure?");

        // The page is already open, so the setting has to be looked up when the action is
        // triggered, not when the page is built.
        settings()->set("ModMetadataDisabled", true);
        {
            ModalAnswers modal({ModalAnswers::click(QMessageBox::Ok, &said)});
            action(*page, "actionUpdateItem")->trigger();
        }
        QCOMPARE(said, "Data pack updates are unavailable when metadata is disabled!");
    }

    void changeVersionNeedsOnePackWithMetadata()
    {
        install({"Alpha", "Beta"});
        // Written without an index entry, so this pack has no metadata.
        QVERIFY(writePack(m_world->dir(), "Plain.zip"));
        auto page = shownPage();
        // The first selection has too many packs, the second a single one without metadata; the
        // action must do nothing for both.
        for (const QStringList& rows : {QStringList{"Alpha.zip", "Beta.zip"}, QStringList{"Plain.zip"}}) {
            select(*page, *m_world, rows);
            action(*page, "actionChangeVersion")->trigger();
            QVERIFY(!page->findChild<ResourcePageFlows*>()->downloadDialog());
            // A message box would be as wrong here as a download dialog.
            QVERIFY(!QApplication::activeModalWidget());
        }
    }

    // The global page: listed while its setting is on, after the page before it, and rebuilt over the
    // folder the settings name.
    void theGlobalPageFollowsItsSettings()
    {
        // init() has turned the setting off, so the page keeps its id but has no name, help page
        // or icon.
        GlobalDataPackPage alone(m_instance);
        QCOMPARE(alone.id(), "datapacks");
        QCOMPARE(alone.displayName(), "");
        QCOMPARE(alone.helpPage(), "");
        QVERIFY(alone.icon().isNull());
        QVERIFY(alone.apply());

        Pages provider(m_instance);
        PageContainer container(&provider);
        container.show();
        // Index 1 follows from the order in Pages::getPages(); the cast itself is unchecked.
        auto* global = static_cast<GlobalDataPackPage*>(container.getPages().at(1));
        QVERIFY(!global->shouldDisplay());
        // A page that is not displayed cannot be selected, so the first page stays in front.
        container.selectPage("datapacks");
        QCOMPARE(container.selectedPage()->id(), "resourcepacks");

        // The open page takes up the setting at once: its texts are there with no event pass and
        // no reload.
        m_instance->settings()->set("GlobalDataPacksEnabled", true);
        QCOMPARE(global->displayName(), "Data Packs");
        QCOMPARE(global->helpPage(), "Data-packs");
        QVERIFY(container.selectPage("datapacks"));
        QCOMPARE(container.selectedPage(), global);
        // The guarded pointer turns null when the inner page is deleted, which is how its
        // replacement is noticed below.
        QPointer<DataPackPage> embedded = global->findChild<DataPackPage*>();
        QVERIFY(embedded);
        // With no path set, the folder is "datapacks" below the game root.
        QCOMPARE(m_instance->dataPackList()->dir().absolutePath(), QDir(m_instance->gameRoot()).absoluteFilePath("datapacks"));

        QVERIFY(writePack(QDir(m_data.filePath("instances/Game/minecraft/elsewhere")), "Moved.zip"));
        // The path is relative to the game root, so "elsewhere" becomes
        // instances/Game/minecraft/elsewhere.
        m_instance->settings()->set("GlobalDataPacksPath", "elsewhere");
        // The old inner page is deleted within set(), with no event pass, and the next lines find
        // a new one in its place.
        QVERIFY(!embedded);
        DataPackPage* replaced = global->findChild<DataPackPage*>();
        QVERIFY(replaced);
        // The model is asked for anew, since a pointer kept from before the change could refer to
        // the old one.
        QVERIFY(reload(*m_instance->dataPackList()));
        QCOMPARE(m_instance->dataPackList()->dir().absolutePath(),
                 QDir(m_data.filePath("instances/Game/minecraft/elsewhere")).absolutePath());
        // The old model goes later, after the old page.
        QTest::qWait(50);
        TestSupport::grabToPng(global, "global-datapacks-page", QSize(800, 500), reviewFolder());

        // Switched off while it is selected, the page drops its inner page and the container goes
        // back to the first one.
        m_instance->settings()->set("GlobalDataPacksEnabled", false);
        QVERIFY(!global->findChild<DataPackPage*>());
        QCOMPARE(container.selectedPage(), container.getPages().first());
        // init() does not reset the path, so this test has to do it for those that run after it.
        m_instance->settings()->set("GlobalDataPacksPath", "");
    }

    // The real download dialog against recorded Modrinth answers: the pack chosen lands in the world's
    // folder, not the instance's global one, under the data packs' task.
    void downloadIntoTheWorld()
    {
        // The pack to serve is built outside the world, so that finding it there later proves a
        // download.
        QTemporaryDir scratch;
        QVERIFY(writePack(QDir(scratch.path()), "tower.zip", mcmeta(15, "Tower")));
        const QByteArray zip = TestSupport::readFile(scratch.filePath("tower.zip"));
        QJsonObject project;
        // The recorded answer is an array of projects. If none has this slug, the object stays
        // empty and the check below ends the test.
        for (const QJsonValue& entry : QJsonDocument::fromJson(realModrinth("get-projects-bulk.json")).array()) {
            if (entry.toObject().value("slug") == "lithium")
                project = entry.toObject();
        }
        QVERIFY(!project.isEmpty());
        // The recorded project is a mod, so its type and loaders are rewritten to suit a search
        // for data packs.
        project.insert("project_type", "datapack");
        project.insert("loaders", QJsonArray{"datapack"});
        // Without these keys the project names no pictures to fetch.
        project.remove("icon_url");
        project.remove("gallery");
        const QString id = project.value("id").toString();
        PlatformAnswers::ModrinthVersion version;
        version.projectId = id;
        version.versionId = "tower-1";
        version.fileName = "tower.zip";
        // The hash, and the size set further down, have to describe the very bytes served, as a
        // download can be checked against them.
        version.sha512 = Hashing::hash(zip, Hashing::Algorithm::Sha512);
        version.url = server().url("/files/tower.zip").toString();
        version.loaders = {"datapack"};
        version.gameVersions = {"1.20.4"};
        QJsonObject versionJson = version.json();
        // Qt's JSON values are copies, so the changed file goes back into the array and the array
        // into the version; otherwise the new size would be lost.
        QJsonArray files = versionJson.value("files").toArray();
        QJsonObject file = files.first().toObject();
        file.insert("size", zip.size());
        files[0] = file;
        versionJson.insert("files", files);
        QJsonObject hit;
        // A search hit shares these keys with the full project but calls the id "project_id". A
        // key the project lacks stays out, since inserting an undefined value adds nothing.
        for (const char* key : {"slug", "title", "description", "project_type", "client_side", "server_side", "downloads", "categories"})
            hit.insert(key, project.value(key));
        hit.insert("project_id", id);
        // One hit with offset 0 and a total of 1 is a complete result, which gives the single row
        // awaited below.
        server().serve(
            "/v2/search",
            Reply::ok(PlatformAnswers::text(QJsonObject{{"hits", QJsonArray{hit}}, {"offset", 0}, {"limit", 25}, {"total_hits", 1}})));
        server().serve("/v2/tag/category", Reply::ok("[]"));
        server().serve("/v2/project/" + id, Reply::ok(PlatformAnswers::text(project)));
        server().serve("/v2/project/" + id + "/version", Reply::ok(PlatformAnswers::text(QJsonArray{versionJson})));
        server().serve("/files/tower.zip", Reply::ok(zip));
        // With the global folder in use the pack has two possible targets, so the checks at the
        // end can tell them apart.
        m_instance->settings()->set("GlobalDataPacksEnabled", true);

        auto page = shownPage();
        action(*page, "actionDownloadItem")->trigger();
        // The trigger returns with the dialog still open, so the test can operate it. The guarded
        // pointer later shows that it was deleted.
        QPointer<ResourceDownload::ResourceDownloadDialog> dialog = page->findChild<ResourcePageFlows*>()->downloadDialog();
        QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
        auto* list = dialog->findChild<QListView*>("packView");
        auto* versionBox = dialog->findChild<QComboBox*>("versionSelectionBox");
        // The answers arrive through the event loop, so each step waits for what the one before
        // brings: the row, then its versions, then the enabled button.
        QTRY_COMPARE(list->model()->rowCount(), 1);
        list->setCurrentIndex(list->model()->index(0, 0));
        QTRY_VERIFY(versionBox->count() > 0);
        versionBox->setCurrentIndex(0);
        QTRY_VERIFY(dialog->findChild<QPushButton*>("resourceSelectionButton")->isEnabled());
        dialog->findChild<QPushButton*>("resourceSelectionButton")->click();

        // The log and the answer to the review dialog are in place before the click on OK, which
        // runs the review and the download. The results are read right after it without waiting.
        LogCapture log;
        ModalAnswers review({ModalAnswers::accept()});
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(review.answered(), 1);
        const auto entries = log.entries();
        QVERIFY(std::any_of(entries.begin(), entries.end(), [](const LogCapture::Entry& entry) {
            return entry.message.contains("ConcurrentTask(Download Data Packs ID");
        }));
        // Compared byte for byte with the zip that was served.
        QCOMPARE(TestSupport::readFile(QDir(worldFolder()).filePath("tower.zip")), zip);
        QVERIFY(!QFileInfo::exists(m_instance->dataPacksDir() + "/tower.zip"));
        // The dialog may be deleted only in a later event pass, so this check waits for it.
        QTRY_VERIFY(!dialog);
    }
};

int main(int argc, char** argv)
{
    // The pages need an Application, while QTEST_MAIN would make a plain QApplication. The test is
    // declared after it and so is destroyed first, together with its server and its temporary
    // folder, while the application still exists.
    Application app(argc, argv);
    DataPackPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DataPackPageTest.moc"
