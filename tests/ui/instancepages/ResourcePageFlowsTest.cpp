/*
 * Runs the content pages of an instance, from mods to shader packs, through updating, downloading,
 * changing a version and resetting metadata, with the platform's answers coming from a local HTTP
 * server. A table gives each kind its model, its page and a writer of valid files, so one test
 * body can serve several kinds. A test installs files, which also records the platform's answer
 * for each hash, may then alter those answers, and opens the page last, because opening it
 * publishes the answers and reloads the model. Dialog handlers are set up before an action is
 * triggered, since the dialogs are answered while the trigger runs.
 */
#include "ui/instancepages/ResourcePageFlows.h"

#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "PlatformAnswers.h"
#include "PlatformsAtLoopback.h"
#include "ResourcePagesSupport.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/ShaderPackFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/ResourceUpdateDialog.h"
#include "ui/download/ResourceDownloadDialog.h"
#include "ui/framework/PageView.h"
#include "ui/instancepages/ModFolderPage.h"
#include "ui/instancepages/ResourcePackPage.h"
#include "ui/instancepages/ShaderPackPage.h"
#include "ui/instancepages/TexturePackPage.h"
#include "utils/Hashing.h"

#include "../../tasks/LogCapture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace ResourcePages;
using Reply = TestHttpServer::Reply;
using Type = ModPlatform::IndexedVersionType;

namespace {

// One kind of content page as the tests meet it.
struct Kind {
    // The model belongs to the instance; the tests use the pointer and do not delete it.
    std::function<ResourceFolderModel*(MinecraftInstance*)> model;
    // Builds a new page that the caller owns, so it goes away at the end of the test while the
    // model stays for the next one.
    std::function<std::unique_ptr<ExternalResourcesPage>(MinecraftInstance*)> page;
    // The bytes of a valid entry of the kind, different for each seed.
    std::function<bool(const QDir& folder, const QString& file, const QByteArray& seed)> write;
    // With its leading dot: it is appended to a name to form the file name, and put behind "*" to
    // list the folder.
    QString suffix;
};

// Writes an archive with a single entry whose content is the seed, so different seeds give
// different bytes and therefore different hashes.
bool writeZip(const QDir& folder, const QString& file, const QString& entry, const QByteArray& seed)
{
    // mkpath also succeeds when the folder is already there; if it cannot be made, no archive is
    // written and the result is false.
    return QDir().mkpath(folder.path()) && ModJars::write(folder.filePath(file), {{entry, seed}});
}

// Looks kinds up by the folder-like names that the data rows use. Indexing the const map yields a
// copy, kept alive by the reference it is bound to in the tests. A misspelt key does not fail at
// the lookup: it gives a Kind with empty functions, which throw when called.
const QMap<QString, Kind>& kinds()
{
    static const QMap<QString, Kind> table{
        {"mods",
         {[](MinecraftInstance* i) -> ResourceFolderModel* { return i->loaderModList(); },
          [](MinecraftInstance* i) -> std::unique_ptr<ExternalResourcesPage> {
              return std::make_unique<ModFolderPage>(i, i->loaderModList());
          },
          [](const QDir& folder, const QString& file, const QByteArray& seed) {
              // Everything before the last dot, so a version in the name survives: "Alpha-2.0.jar"
              // gives the name "Alpha-2.0" and the id "alpha-2.0".
              const QByteArray name = QFileInfo(file).completeBaseName().toUtf8();
              const QByteArray json =
                  R"({"schemaVersion": 1, "id": ")" + name.toLower() + R"(", "version": "1.0", "name": ")" + name + R"("})";
              // The seed gets an entry of its own, so two jars can carry the same mod description
              // and still differ in their hash.
              return QDir().mkpath(folder.path()) && ModJars::write(folder.filePath(file), {{"fabric.mod.json", json}, {"seed.txt", seed}});
          },
          ".jar"}},
        {"resourcepacks",
         {[](MinecraftInstance* i) -> ResourceFolderModel* { return i->resourcePackList(); },
          [](MinecraftInstance* i) -> std::unique_ptr<ExternalResourcesPage> {
              return std::make_unique<ResourcePackPage>(i, i->resourcePackList());
          },
          [](const QDir& folder, const QString& file, const QByteArray& seed) {
              return writeZip(folder, file, "pack.mcmeta", mcmeta(15, seed));
          },
          ".zip"}},
        {"texturepacks",
         {[](MinecraftInstance* i) -> ResourceFolderModel* { return i->texturePackList(); },
          [](MinecraftInstance* i) -> std::unique_ptr<ExternalResourcesPage> {
              return std::make_unique<TexturePackPage>(i, i->texturePackList());
          },
          [](const QDir& folder, const QString& file, const QByteArray& seed) { return writeZip(folder, file, "pack.txt", seed); },
          ".zip"}},
        {"shaderpacks",
         {[](MinecraftInstance* i) -> ResourceFolderModel* { return i->shaderPackList(); },
          [](MinecraftInstance* i) -> std::unique_ptr<ExternalResourcesPage> {
              return std::make_unique<ShaderPackPage>(i, i->shaderPackList());
          },
          [](const QDir& folder, const QString& file, const QByteArray& seed) {
              return writeZip(folder, file, "pack/shaders/final.fsh", seed);
          },
          ".zip"}},
    };
    return table;
}

// Whether a composite task of that name ran: tasks are logged by their names.
bool ranAs(const LogCapture& log, const QString& taskName)
{
    // Kept in a variable so that begin and end come from the same list. The " ID" behind the name
    // closes the match: looking for "Download Resource Pack" does not find a task called "Download
    // Resource Packs".
    const auto entries = log.entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogCapture::Entry& entry) { return entry.message.contains("ConcurrentTask(" + taskName + " ID"); });
}

QByteArray realModrinth(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/" + name));
}

// Finds the flows through the page's QObject children, so it works for every kind of page without
// an accessor; the result is null if the page has no such child.
ResourcePageFlows* flowsOf(ExternalResourcesPage& page)
{
    return page.findChild<ResourcePageFlows*>();
}

}  // namespace

// All tests share one application, one instance and one server, built once in initTestCase. Qt
// calls init before each test and each data row, and that is where folders, answers, received
// requests and settings are put back, so a test may leave them changed.
class ResourcePageFlowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Not owned: it comes from the application's instance list and is null until initTestCase has
    // looked it up.
    MinecraftInstance* m_instance = nullptr;
    // Created in initTestCase, so server() may not be called before that point. As a later member
    // than the data folder it is destroyed first.
    std::unique_ptr<PlatformsAtLoopback> m_platforms;
    // Installed file name to the Modrinth version the update answer gives for its hash.
    QHash<QString, QJsonObject> m_answers;

    // Fetched anew on each call, because the settings exist only after initTestCase has started
    // the application.
    SettingsObject* settings() { return launcherApplication()->settings(); }
    TestHttpServer& server() { return m_platforms->server(); }

    // The file of the kind with its Modrinth metadata, the name "<name>" and its hash as the platform knows it.
    void install(const Kind& kind, const QString& name, const QByteArray& seed = {}, const QString& metadataName = {})
    {
        // Writes the file first, then the metadata that describes it, then the matching platform
        // answer. A failed check in here leaves this helper but not the calling test, which runs
        // on with the failure recorded.
        ResourceFolderModel* model = kind.model(m_instance);
        const QString file = name + kind.suffix;
        // Without a seed the name is used, so "Alpha" and "Beta" differ in their bytes. Equal
        // bytes would mean equal hashes, and the second file would then overwrite the first one's
        // answer.
        QVERIFY(kind.write(model->dir(), file, seed.isEmpty() ? name.toUtf8() : seed));
        Packwiz::V1::Mod mod;
        // The metadata file is named after the slug: "Alpha" is found again as alpha.pw.toml,
        // which the tests check for by that name.
        mod.slug = name.toLower();
        // A separate metadata name changes what the page shows while the file name, slug and ids
        // stay derived from the plain name.
        mod.name = metadataName.isEmpty() ? name : metadataName;
        mod.fileName = file;
        mod.projectId = name + "-id";
        // The installed version is "<name>-1". Tests that want an update answer with "<name>-2"
        // under the same project id.
        mod.fileId = name + "-1";
        mod.versionNumber = "1.0";
        mod.provider = ModPlatform::ResourceProvider::MODRINTH;
        mod.hashFormat = "sha512";
        // Read back from the disk because the hash has to cover the finished archive, not just the
        // seed; it therefore must follow the write above.
        mod.hash = Hashing::hash(TestSupport::readFile(model->dir().filePath(file)), Hashing::Algorithm::Sha512);
        mod.loaders = {ModLoaderType::Fabric};
        // The index folder may not exist yet on the first install; making it again later does no
        // harm.
        QDir().mkpath(model->indexDir().path());
        Packwiz::V1::updateModIndex(model->indexDir(), mod);
        // By default the platform offers the installed file itself: no update.
        PlatformAnswers::ModrinthVersion current;
        // The same project, version, file name and hash as in the metadata, so comparing the two
        // shows nothing newer.
        current.projectId = mod.projectId.toString();
        current.versionId = mod.fileId.toString();
        current.fileName = file;
        current.sha512 = mod.hash;
        current.versionNumber = "1.0";
        current.gameVersions = {"1.20.4"};
        // The key is the hash of the installed file, not its name. It stays the same when a test
        // swaps the value for a newer version, which is how an old file leads to its update.
        m_answers.insert(mod.hash, current.json());
    }

    void serveUpdates()
    {
        // The reply is one object from hash to version, the same for any request to this path. A
        // hash taken out of m_answers is missing from it, which stands for a file the platform
        // does not know. The body is built here, so changes to m_answers after this call have no
        // effect until it is called again.
        QJsonObject answer;
        for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it)
            answer.insert(it.key(), it.value());
        server().serve("/v2/version_files/update", Reply::ok(PlatformAnswers::text(answer)));
    }

    std::unique_ptr<ExternalResourcesPage> shownPage(const Kind& kind)
    {
        // The answers go out before the page exists, so an action can be triggered as soon as this
        // returns.
        serveUpdates();
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a value; the lambda gives it a void function to leave. A failed reload is
        // recorded and the page is still returned.
        [&] { QVERIFY(reload(*kind.model(m_instance))); }();
        auto page = kind.page(m_instance);
        page->show();
        return page;
    }

    // Reads the folder itself rather than the model, so it shows what is on the disk even before
    // the model has caught up. Sorting by name lets the tests compare with fixed lists.
    QStringList files(const Kind& kind)
    {
        // The shader packs' metadata files lie beside them.
        return kind.model(m_instance)->dir().entryList({"*" + kind.suffix}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // The component list and its patches are laid down before the application starts over the
        // folder. With the definitions of both components stored in the instance, the profile can
        // be loaded offline.
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Fabric/tvs-pack.json"), R"({"formatVersion": 1, "components": [
            {"uid": "net.minecraft", "version": "1.20.4", "important": true},
            {"uid": "net.fabricmc.fabric-loader", "version": "0.15.0"}]})"));
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Fabric/patches/net.minecraft.json"),
                                       R"({"formatVersion": 1, "uid": "net.minecraft", "version": "1.20.4", "name": "Minecraft",
                                           "releaseTime": "2023-12-07T12:56:20+00:00"})"));
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Fabric/patches/net.fabricmc.fabric-loader.json"),
                                       R"({"formatVersion": 1, "uid": "net.fabricmc.fabric-loader", "version": "0.15.0",
                                           "name": "Fabric Loader"})"));
        // Adds the instance.cfg, makes the data folder the current directory and starts the
        // services, so the instance can be looked up only after this.
        QVERIFY(PageTests::startApplication(m_data, {{QStringLiteral("Fabric"), "name=Fabric\n"}}));
        m_instance = PageTests::instance(QStringLiteral("Fabric"));
        QVERIFY(m_instance);
        QVERIFY(m_instance->getPackProfile()->reload(Net::Mode::Offline));
        // The mod rows of updateArguments expect exactly this loader, so a profile that resolved
        // wrongly is caught here instead of there.
        QCOMPARE(m_instance->getPackProfile()->getModLoaders(), QSet<ModLoaderType>{ModLoaderType::Fabric});
        m_platforms = std::make_unique<PlatformsAtLoopback>();
        QVERIFY(m_platforms->isListening());
    }
    void init()
    {
        // Both the content and the metadata of every kind are emptied, because a leftover of
        // either would count as a resource in the next test. The models themselves live on and are
        // reloaded when a page is opened.
        for (const Kind& kind : kinds()) {
            empty(kind.model(m_instance)->dir());
            empty(kind.model(m_instance)->indexDir());
        }
        m_answers.clear();
        // Several tests assert that no request was made, which holds only if the requests of
        // earlier tests are forgotten.
        server().clearReceived();
        // runningGameQuestion leaves the instance marked as running, and every later update would
        // then ask its question first.
        m_instance->setRunning(false);
        // The values changed by metadataDisabled, verifyDependenciesFollowsTheSetting and
        // zeroConcurrentDownloads are put back here, so those tests need no clean-up and may fail
        // midway without harming others.
        settings()->set("ModMetadataDisabled", false);
        settings()->set("ModDependenciesDisabled", false);
        settings()->set("NumberOfConcurrentDownloads", 6);
    }

    void metadataDisabled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("mods") << "mods"
                              << "Mod updates are unavailable when metadata is disabled!";
        QTest::newRow("resource packs") << "resourcepacks"
                                        << "Resource pack updates are unavailable when metadata is disabled!";
        QTest::newRow("texture packs") << "texturepacks"
                                       << "Texture pack updates are unavailable when metadata is disabled!";
        QTest::newRow("shader packs") << "shaderpacks"
                                      << "Shader pack updates are unavailable when metadata is disabled!";
    }
    // Both actions that need metadata must refuse with the kind's own message, while downloading
    // and resetting keep working under the same setting.
    void metadataDisabled()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const Kind& of = kinds()[kind];
        install(of, "Alpha");
        install(of, "Beta");
        auto page = shownPage(of);
        // Switched once the page is open and its model loaded, so the refusal has to come from the
        // setting as it is at the click.
        settings()->set("ModMetadataDisabled", true);
        select(*page, *of.model(m_instance), {"Alpha" + of.suffix});

        // Sized in advance, since the handlers keep pointers to the two elements and the list must
        // not grow under them.
        QStringList said(2);
        // One handler for each of the two triggers below, used in that order.
        ModalAnswers refusals({ModalAnswers::click(QMessageBox::Ok, &said[0]), ModalAnswers::click(QMessageBox::Ok, &said[1])});
        action(*page, "actionUpdateItem")->trigger();
        action(*page, "actionChangeVersion")->trigger();
        QCOMPARE(said, QStringList({message, message}));
        // The refusal comes before the check: the server was not even asked.
        QVERIFY(server().received("/v2/version_files/update").isEmpty());

        // Downloading stays available, and so does resetting the metadata.
        action(*page, "actionDownloadItem")->trigger();
        // The guarded pointer turns null when the dialog is deleted, which is what the wait after
        // reject looks for; a plain pointer would dangle.
        QPointer<ResourceDownload::ResourceDownloadDialog> dialog = flowsOf(*page)->downloadDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->reject();
        QTRY_VERIFY(!dialog);
        // Alpha is still the selection, so this single reset brings up no question and needs no
        // handler. Beta was not selected and must keep its metadata.
        action(*page, "actionResetItemMetadata")->trigger();
        QTRY_VERIFY(!QFile::exists(of.model(m_instance)->indexDir().filePath("alpha.pw.toml")));
        QVERIFY(QFile::exists(of.model(m_instance)->indexDir().filePath("beta.pw.toml")));
    }

    void upToDate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("message");
        // An empty selection means the whole folder. The wording follows the number of candidates:
        // with exactly one, its name is used even though nothing was selected.
        QTest::newRow("one mod of the folder") << "mods" << QStringList{"Alpha"} << QStringList() << "'Alpha' is up-to-date! :)";
        QTest::newRow("all mods") << "mods" << QStringList{"Alpha", "Beta"} << QStringList() << "All mods are up-to-date! :)";
        // Gamma is installed but not selected, so "All selected mods" can be told from "All mods"
        // and two candidates from three.
        QTest::newRow("selected mods") << "mods" << QStringList{"Alpha", "Beta", "Gamma"} << QStringList{"Alpha", "Beta"}
                                       << "All selected mods are up-to-date! :)";
        QTest::newRow("all resource packs") << "resourcepacks" << QStringList{"Alpha", "Beta"} << QStringList()
                                            << "All resource packs are up-to-date! :)";
        QTest::newRow("one selected texture pack")
            << "texturepacks" << QStringList{"Alpha", "Beta"} << QStringList{"Beta"} << "'Beta' is up-to-date! :)";
        QTest::newRow("all texture packs") << "texturepacks" << QStringList{"Alpha", "Beta"} << QStringList()
                                           << "All texture packs are up-to-date! :)";
        // The selected packs are not neighbours, so a selection treated as a range from first to
        // last would give three candidates instead of two.
        QTest::newRow("selected shader packs") << "shaderpacks" << QStringList{"Alpha", "Beta", "Gamma"} << QStringList{"Alpha", "Gamma"}
                                               << "All selected shader packs are up-to-date! :)";
    }
    void upToDate()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, selected);
        QFETCH(QString, message);
        const Kind& of = kinds()[kind];
        for (const QString& name : installed)
            install(of, name);
        // Opened after the installs, because the model must know the files before they can be
        // selected in it.
        auto page = shownPage(of);
        QStringList files;
        for (const QString& name : selected)
            files.append(name + of.suffix);
        select(*page, *of.model(m_instance), files);

        QString said;
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Ok, &said)});
        action(*page, "actionUpdateItem")->trigger();
        QCOMPARE(said, message);
        // The dialog is gone by now, so its arguments are read from the static record. With Alpha
        // and Beta selected out of three the count is 2; with nothing selected it is the number
        // installed.
        QCOMPARE(ResourceUpdateDialog::lastArguments().candidates, selected.isEmpty() ? installed.size() : selected.size());
    }

    // Only what a platform answered for is called up to date: a mod it does not know (whose failure the
    // player let pass) or one whose updates are locked is named as not checked.
    void upToDateNamesWhatWasNotChecked_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("unknown");
        QTest::addColumn<QStringList>("locked");
        QTest::addColumn<QString>("message");
        // The rows cover the three wordings: a single candidate left unchecked, some unchecked
        // beside others that were checked, and none checked at all. The last two list the names
        // line by line.
        QTest::newRow("the one mod unknown") << QStringList{"Alpha"} << QStringList{"Alpha"} << QStringList()
                                             << "'Alpha' was not checked for updates.";
        QTest::newRow("one of two unknown") << QStringList{"Alpha", "Beta"} << QStringList{"Beta"} << QStringList()
                                            << "No updates were found, but these were not checked:\nBeta";
        QTest::newRow("one of two locked") << QStringList{"Alpha", "Beta"} << QStringList() << QStringList{"Alpha"}
                                           << "No updates were found, but these were not checked:\nAlpha";
        QTest::newRow("none known") << QStringList{"Alpha", "Beta"} << QStringList{"Alpha", "Beta"} << QStringList()
                                    << "None of them was checked for updates:\nAlpha\nBeta";
    }
    void upToDateNamesWhatWasNotChecked()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, unknown);
        QFETCH(QStringList, locked);
        QFETCH(QString, message);
        const Kind& of = kinds()["mods"];
        ResourceFolderModel* model = of.model(m_instance);
        for (const QString& name : installed) {
            install(of, name);
            // Read back from the index that install has just written, because the test needs the
            // hash stored there as the key of the answer.
            auto record = Packwiz::V1::getIndexForMod(model->indexDir(), name.toLower());
            if (unknown.contains(name))
                m_answers.remove(record.hash);
            if (locked.contains(name)) {
                // The lock lives in the metadata file, so it has to be saved before shownPage
                // reloads the model. The platform's answer for the mod stays in place: the lock
                // alone keeps it unchecked.
                record.updateLocked = true;
                Packwiz::V1::updateModIndex(model->indexDir(), record);
            }
        }
        auto page = shownPage(of);

        QString said;
        // A mod unknown to the platform brings an extra dialog before the result; a locked one
        // does not. The handlers must match that sequence, since they are used in order.
        QList<ModalAnswers::Handler> handlers;
        // The check's failures are listed first, and the player goes on without them.
        if (!unknown.isEmpty())
            handlers.append(ModalAnswers::accept());
        handlers.append(ModalAnswers::click(QMessageBox::Ok, &said));
        ModalAnswers modal(handlers);
        action(*page, "actionUpdateItem")->trigger();
        // Proves that the failure dialog appeared when expected, not just that the final message
        // was right.
        QCOMPARE(modal.answered(), handlers.size());
        QCOMPARE(said, message);
    }

    // A name from outside is shown as it is written.
    void namesArePlainText()
    {
        const Kind& of = kinds()["resourcepacks"];
        // The markup is put into the metadata name alone; the file on the disk is still Pack.zip.
        install(of, "Pack", {}, "<b>x</b>");
        auto page = shownPage(of);
        QString said;
        // Starts with the wrong value, so the comparison below cannot pass if the handler did not
        // run.
        Qt::TextFormat format = Qt::RichText;
        // The format is read before the click, as the box closes with it. The click helper returns
        // a handler, which is called here at once with the same widget.
        ModalAnswers modal({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            format = box->textFormat();
            ModalAnswers::click(QMessageBox::Ok, &said)(widget);
        }});
        action(*page, "actionUpdateItem")->trigger();
        QCOMPARE(said, QStringLiteral("'<b>x</b>' is up-to-date! :)"));
        QCOMPARE(format, Qt::PlainText);
    }

    // The review gets the release types and the dependency flag of the entry chosen, and the loaders of the page.
    void updateArguments_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QList<Type>>("types");
        QTest::addColumn<bool>("dependencies");
        QTest::addColumn<bool>("withLoaders");
        // An empty entry stands for the button itself, which must pass the same arguments as the
        // plain "Check for Updates" below it.
        QTest::newRow("tool button") << "mods" << QString() << QList<Type>() << false << true;
        QTest::newRow("check for updates") << "mods"
                                           << "Check for Updates" << QList<Type>() << false << true;
        QTest::newRow("release only") << "mods"
                                      << "Check for Updates (Release only)" << QList<Type>{Type::Release} << false << true;
        QTest::newRow("release and beta") << "mods"
                                          << "Check for Updates (Release and Beta)" << QList<Type>{Type::Release, Type::Beta} << false
                                          << true;
        QTest::newRow("every type") << "mods"
                                    << "Check for Updates (Release, Beta and Alpha)" << QList<Type>{Type::Release, Type::Beta, Type::Alpha}
                                    << false << true;
        // The one row that asks for dependencies; it passes no release types.
        QTest::newRow("verify dependencies") << "mods"
                                             << "Verify Dependencies" << QList<Type>() << true << true;
        // Packs pass no loaders, although the instance runs Fabric and the installed metadata
        // names it too.
        QTest::newRow("pack menu entry") << "shaderpacks"
                                         << "Check for Updates" << QList<Type>() << false << false;
        QTest::newRow("pack tool button") << "resourcepacks" << QString() << QList<Type>() << false << false;
    }
    void updateArguments()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entry);
        QFETCH(QList<Type>, types);
        QFETCH(bool, dependencies);
        QFETCH(bool, withLoaders);
        const Kind& of = kinds()[kind];
        install(of, "Alpha");
        auto page = shownPage(of);
        QAction* update = action(*page, "actionUpdateItem");
        QAction* chosen = update;
        for (QAction* menuEntry : update->menu()->actions()) {
            // The "&" that marks a shortcut key is removed before comparing. The whole text has to
            // match, because "Check for Updates" is also the beginning of the longer entries.
            if (!entry.isEmpty() && menuEntry->text().remove('&') == entry)
                chosen = menuEntry;
        }
        // If the entry were missing, chosen would still be the button and the row would silently
        // test the wrong action.
        QVERIFY(entry.isEmpty() || chosen != update);
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Ok)});
        chosen->trigger();
        // Waits for the closing message, so that the recorded arguments belong to this check and
        // not to one of an earlier row.
        QTRY_COMPARE(modal.answered(), 1);
        const auto arguments = ResourceUpdateDialog::lastArguments();
        QCOMPARE(arguments.releaseTypes, types);
        QCOMPARE(arguments.includeDependencies, dependencies);
        QCOMPARE(arguments.loaders, withLoaders ? QSet<ModLoaderType>{ModLoaderType::Fabric} : QSet<ModLoaderType>());
    }

    void verifyDependenciesFollowsTheSetting()
    {
        // The page stays open during the whole test: the entry has to follow the setting as it
        // changes, in both directions, not just when the page is built.
        auto page = shownPage(kinds()["mods"]);
        QAction* verify = action(*page, "actionVerifyItemDependencies");
        QVERIFY(verify->isVisible());
        settings()->set("ModDependenciesDisabled", true);
        QVERIFY(!verify->isVisible());
        settings()->set("ModDependenciesDisabled", false);
        QVERIFY(verify->isVisible());
    }

    void runningGameQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("question");
        QTest::newRow("mods")
            << "mods"
            << "Updating mods while the game is running may cause mod duplication and game crashes.\nThe old files may not be "
               "deleted as they are in use.\nAre you sure you want to do this?";
        QTest::newRow("resource packs")
            << "resourcepacks"
            << "Updating resource packs while the game is running may cause pack duplication and game "
               "crashes.\nThe old files may not be deleted as they are in use.\nAre you sure you want to do this?";
    }
    void runningGameQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(QString, question);
        const Kind& of = kinds()[kind];
        install(of, "Alpha");
        auto page = shownPage(of);
        // Set after the page is shown, so the question depends on the state at the click.
        m_instance->setRunning(true);
        QString asked;
        ModalAnswers modal({ModalAnswers::click(QMessageBox::No, &asked)});
        action(*page, "actionUpdateItem")->trigger();
        QCOMPARE(asked, question);
        // Answering No ends the flow: no second dialog follows, and the server sees no update
        // request.
        QCOMPARE(modal.answered(), 1);
        QVERIFY(server().received("/v2/version_files/update").isEmpty());
    }

    // The update found is listed in the review; accepting it replaces the file under the page's task name.
    void updateReplacesTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<bool>("failing");
        QTest::newRow("mods") << "mods"
                              << "Download Mods" << false;
        QTest::newRow("resource packs") << "resourcepacks"
                                        << "Download Resource Packs" << false;
        QTest::newRow("texture packs") << "texturepacks"
                                       << "Download Texture Packs" << false;
        QTest::newRow("shader packs") << "shaderpacks"
                                      << "Download Shader Packs" << false;
        // Runs the same steps with a download answered by 404. It uses a .zip kind, which the
        // check of the error text below relies on.
        QTest::newRow("failing download") << "resourcepacks"
                                          << "Download Resource Packs" << true;
    }
    void updateReplacesTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, taskName);
        QFETCH(bool, failing);
        const Kind& of = kinds()[kind];
        // Explicit seeds keep the bytes of the old Alpha, the new Alpha and Beta apart.
        install(of, "Alpha", "old");
        install(of, "Beta", "other");
        const QString newFile = "Alpha-2.0" + of.suffix;
        // The new version is written outside the content folder, so that it can reach it only
        // through the download. Its bytes serve as the reply, as the source of the hash and as the
        // expected result.
        QTemporaryDir scratch;
        QVERIFY(of.write(QDir(scratch.path()), newFile, "new"));
        const QByteArray newBytes = TestSupport::readFile(scratch.filePath(newFile));
        PlatformAnswers::ModrinthVersion newer;
        newer.projectId = "Alpha-id";
        newer.versionId = "Alpha-2";
        newer.fileName = newFile;
        newer.sha512 = Hashing::hash(newBytes, Hashing::Algorithm::Sha512);
        newer.url = server().url("/files/" + newFile).toString();
        newer.gameVersions = {"1.20.4"};
        // Swaps the value and keeps the key: the hash of the old Alpha now leads to version
        // Alpha-2. Beta's answer is still its own installed version.
        for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
            if (it.value().value("project_id").toString() == "Alpha-id")
                it.value() = newer.json();
        }
        server().serve("/files/" + newFile, failing ? Reply::withStatus(404, "gone") : Reply::ok(newBytes));
        // Comes after the swap, because this call publishes the answers.
        auto page = shownPage(of);

        QStringList rows;
        // The rows are read while the dialog is open; accepting it then starts the download. The
        // first top-level item holds the resources as its children.
        ModalAnswers modal({[&](QWidget* review) {
            const QTreeWidgetItem* resources = review->findChild<QTreeWidget*>()->topLevelItem(0);
            for (int row = 0; row < resources->childCount(); ++row)
                rows.append(resources->child(row)->text(0));
            ModalAnswers::accept()(review);
        }});
        // Begins right before the action, so the task name is looked for among the messages of
        // this update.
        LogCapture log;
        action(*page, "actionUpdateItem")->trigger();
        // Beta has nothing newer and must not be offered.
        QCOMPARE(rows, QStringList{"Alpha"});
        QVERIFY(ranAs(log, taskName));
        if (failing) {
            // This box is not among those the modal handlers answer: it is still open after the
            // trigger returns, so it is waited for and closed by hand.
            QTRY_VERIFY(ModalAnswers::shownBox("Error"));
            const QString reason = ModalAnswers::shownBox("Error")->text();
            // Either the status code or the name of the file will do as the reason, since the
            // exact wording is not what is tested.
            QVERIFY2(reason.contains("404") || reason.contains("Alpha-2.0.zip"), qPrintable(reason));
            ModalAnswers::shownBox("Error")->close();
            // After a failed download the old file must still be there: it may not be removed
            // before the new one has arrived.
            QCOMPARE(files(of), QStringList({"Alpha" + of.suffix, "Beta" + of.suffix}));
            return;
        }
        // For mods this means "Alpha-2.0.jar" and "Beta.jar": the new file has come and the old
        // Alpha.jar is gone. The wait allows for a removal that finishes after the trigger.
        QTRY_COMPARE(files(of), QStringList({newFile, "Beta" + of.suffix}));
        QCOMPARE(TestSupport::readFile(of.model(m_instance)->dir().filePath(newFile)), newBytes);
        QTRY_COMPARE(of.model(m_instance)->rowCount(), 2);
    }

    void reviewScreenshot()
    {
        const Kind& of = kinds()["mods"];
        for (const QString& name : {"Sodium", "Lithium"}) {
            install(of, name);
            // On the second round the answers hold Sodium as well as Lithium, so those of other
            // projects are skipped.
            for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
                if (it.value().value("project_id").toString() != name + "-id")
                    continue;
                PlatformAnswers::ModrinthVersion newer;
                newer.projectId = name + "-id";
                newer.versionId = name + "-2";
                newer.fileName = name.toLower() + "-fabric-0.6.0.jar";
                // Hashing the name is enough to make the version differ from the installed one.
                // The dialog is rejected below, so no file with this hash is ever fetched, and
                // none is served.
                newer.sha512 = Hashing::hash(name.toUtf8(), Hashing::Algorithm::Sha512);
                newer.versionNumber = "0.6.0";
                newer.gameVersions = {"1.20.4"};
                it.value() = newer.json();
            }
        }
        auto page = shownPage(of);
        int rows = 0;
        ModalAnswers modal({[&](QWidget* review) {
            rows = review->findChild<QTreeWidget*>()->topLevelItem(0)->childCount();
            TestSupport::grabToPng(review, "update-review", QSize(700, 400), reviewFolder());
            // The picture is taken first, while the dialog is still open; rejecting it ends the
            // test without a download.
            ModalAnswers::reject()(review);
        }});
        action(*page, "actionUpdateItem")->trigger();
        QCOMPARE(rows, 2);
    }

    // The real mod dialog against the recorded Modrinth answers: lithium is found, its first version chosen
    // and downloaded into the mods folder by the page's task.
    void downloadMods()
    {
        const Kind& of = kinds()["mods"];
        QByteArray jar;
        {
            // The scope removes the scratch folder at once; just the bytes of the jar are needed
            // from here on.
            QTemporaryDir scratch;
            QVERIFY(of.write(QDir(scratch.path()), "lithium.jar", "lithium"));
            jar = TestSupport::readFile(scratch.filePath("lithium.jar"));
        }
        // A file named in the recorded versions. It is the one entry that gets the size and hashes
        // of the small jar, and the one the test expects in the folder.
        const QString fileName = "lithium-fabric-mc1.20.4-0.12.1.jar";
        QJsonArray versions = QJsonDocument::fromJson(realModrinth("project-versions.lithium.json")).array();
        for (auto version = versions.begin(); version != versions.end(); ++version) {
            // Qt's JSON values are copies, so each change has to be written back a level at a
            // time: the file into its list, the list into the version, the version into the array.
            QJsonObject object = version->toObject();
            QJsonArray fileList = object.value("files").toArray();
            for (auto entry = fileList.begin(); entry != fileList.end(); ++entry) {
                QJsonObject file = entry->toObject();
                // Nothing leaves the machine; the first file is the small jar made here.
                file.insert("url", server().url("/files/" + file.value("filename").toString()).toString());
                // The recorded size and hashes belong to the real file and would not fit the small
                // jar served in its place.
                if (file.value("filename").toString() == fileName) {
                    file.insert("size", jar.size());
                    file.insert("hashes", QJsonObject{{"sha512", Hashing::hash(jar, Hashing::Algorithm::Sha512)},
                                                      {"sha1", Hashing::hash(jar, Hashing::Algorithm::Sha1)}});
                }
                *entry = file;
            }
            object.insert("files", fileList);
            *version = object;
        }
        QJsonObject lithium;
        for (const QJsonValue& project : QJsonDocument::fromJson(realModrinth("get-projects-bulk.json")).array()) {
            if (project.toObject().value("slug") == "lithium")
                lithium = project.toObject();
        }
        // Stops here with a clear failure if the recording has no such project, instead of waiting
        // in vain for a search result later.
        QVERIFY(!lithium.isEmpty());
        QJsonObject hit;
        for (const char* key : {"slug", "title", "description", "project_type", "client_side", "server_side", "downloads", "categories"})
            hit.insert(key, lithium.value(key));
        // A search hit has a shape of its own: the id that the project calls "id" is "project_id"
        // here, so it is not among the keys copied above.
        hit.insert("project_id", lithium.value("id"));
        // Images would be loaded from the addresses in the recording, outside this machine.
        lithium.remove("icon_url");
        lithium.remove("gallery");
        server().serve(
            "/v2/search",
            Reply::ok(PlatformAnswers::text(QJsonObject{{"hits", QJsonArray{hit}}, {"offset", 0}, {"limit", 25}, {"total_hits", 1}})));
        server().serve("/v2/tag/category", Reply::ok("[]"));
        // The id in these paths is the one the recorded project carries and the hit passes on;
        // with a different one the dialog would ask for paths that are not served.
        server().serve("/v2/project/gvQqBUqZ", Reply::ok(PlatformAnswers::text(lithium)));
        server().serve("/v2/project/gvQqBUqZ/version", Reply::ok(PlatformAnswers::text(versions)));
        server().serve("/files/" + fileName, Reply::ok(jar));

        auto page = shownPage(of);
        action(*page, "actionDownloadItem")->trigger();
        QPointer<ResourceDownload::ResourceDownloadDialog> dialog = flowsOf(*page)->downloadDialog();
        QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
        auto* list = dialog->findChild<QListView*>("packView");
        auto* versionBox = dialog->findChild<QComboBox*>("versionSelectionBox");
        // The dialog fills in steps, each after a reply from the server: the hit, then its
        // versions, then the enabled button. Each wait must precede the step that uses its result.
        QTRY_COMPARE(list->model()->rowCount(), 1);
        list->setCurrentIndex(list->model()->index(0, 0));
        QTRY_VERIFY(versionBox->count() > 0);
        // The first version listed has to be the one that holds the small jar; the check of the
        // file name below depends on it.
        versionBox->setCurrentIndex(0);
        QTRY_VERIFY(dialog->findChild<QPushButton*>("resourceSelectionButton")->isEnabled());
        dialog->findChild<QPushButton*>("resourceSelectionButton")->click();

        LogCapture log;
        // Set up before Ok is pressed, because the confirmation opens inside that click and would
        // otherwise block it.
        ModalAnswers review({ModalAnswers::accept()});
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(review.answered(), 1);
        // The click returns after the download has run, so the log and the folder are checked
        // without waiting. The row count and the dialog's deletion come later and are waited for.
        QVERIFY(ranAs(log, "Download Mods"));
        QCOMPARE(files(of), QStringList{fileName});
        QCOMPARE(TestSupport::readFile(of.model(m_instance)->dir().filePath(fileName)), jar);
        QTRY_COMPARE(of.model(m_instance)->rowCount(), 1);
        QTRY_VERIFY(!dialog);
    }

    // A hand-edited width of 0 still runs every download.
    void zeroConcurrentDownloads()
    {
        // Taken literally, a width of 0 would start no download and the list would never finish.
        settings()->set("NumberOfConcurrentDownloads", 0);
        const Kind& of = kinds()["resourcepacks"];
        auto page = shownPage(of);
        QList<Task::Ptr> downloads;
        // The tasks are built by hand and handed to the flows directly, without a dialog. The
        // versions carry no hash, so the short text bodies can stand in for packs.
        for (const QString& name : {"One.zip", "Two.zip"}) {
            server().serve("/files/" + name, Reply::ok("pack " + name.toUtf8()));
            auto project = std::make_shared<ModPlatform::IndexedPack>();
            project->name = name;
            project->slug = name.toLower();
            project->addonId = name;
            project->provider = ModPlatform::ResourceProvider::MODRINTH;
            ModPlatform::IndexedVersion version;
            version.fileName = name;
            version.downloadUrl = server().url("/files/" + name).toString();
            version.addonId = name;
            version.fileId = name;
            downloads.append(makeShared<ResourceDownloadTask>(project, version, of.model(m_instance), false));
        }
        // Returns when the downloads are through, which is why the folder is compared right away.
        // Both files must be there, not just the first.
        flowsOf(*page)->runTasks("Download Resource Pack", downloads);
        QCOMPARE(files(of), QStringList({"One.zip", "Two.zip"}));
    }

    // A dependency whose download fails is named, since the mod that needs it is installed all the same;
    // only the file that came is listed.
    void aDependencyThatFailsIsNamed()
    {
        const Kind& of = kinds()["mods"];
        auto page = shownPage(of);
        QTemporaryDir scratch;
        QVERIFY(of.write(QDir(scratch.path()), "Sodium.jar", "sodium"));
        server().serve("/files/Sodium.jar", Reply::ok(TestSupport::readFile(scratch.filePath("Sodium.jar"))));
        server().serve("/files/FabricAPI.jar", Reply::withStatus(404, "gone"));
        QList<Task::Ptr> downloads;
        // Each entry is a file name, a display name and the reason for the download. Both
        // downloads are in the same run, so one fails beside one that succeeds.
        for (const auto& [file, name, reason] :
             {std::tuple{"Sodium.jar", "Sodium", "standalone"}, std::tuple{"FabricAPI.jar", "Fabric API", "dependency"}}) {
            auto project = std::make_shared<ModPlatform::IndexedPack>();
            project->name = name;
            // "Fabric API" becomes "fabricapi", the name under which its metadata file is looked
            // for at the end.
            project->slug = QString(name).toLower().remove(' ');
            project->addonId = project->slug + "-id";
            project->provider = ModPlatform::ResourceProvider::MODRINTH;
            ModPlatform::IndexedVersion version;
            version.fileName = file;
            version.downloadUrl = server().url(QStringLiteral("/files/") + file).toString();
            version.addonId = project->addonId;
            version.fileId = project->slug + "-1";
            downloads.append(makeShared<ResourceDownloadTask>(project, version, of.model(m_instance), true, reason));
        }
        flowsOf(*page)->runTasks("Download Mods", downloads);
        QTRY_VERIFY(ModalAnswers::shownBox("Error"));
        const QString said = ModalAnswers::shownBox("Error")->text();
        ModalAnswers::shownBox("Error")->close();
        // The beginning and the end of the message are checked and the middle is left open, since
        // the cause of the failure stands there.
        QVERIFY2(said.startsWith("The dependency 'Fabric API' could not be installed: "), qPrintable(said));
        QVERIFY2(said.endsWith("\nThe mods that need it may not work without it."), qPrintable(said));
        QVERIFY2(!said.contains("Sodium"), qPrintable(said));
        QCOMPARE(files(of), QStringList{"Sodium.jar"});
        // Reloaded explicitly so that the row count is up to date and needs no wait.
        QVERIFY(reload(*of.model(m_instance)));
        QCOMPARE(of.model(m_instance)->rowCount(), 1);
        // The failed dependency must leave no metadata behind, or it would be recorded as
        // installed without its file.
        QVERIFY(!QFile::exists(of.model(m_instance)->indexDir().filePath("fabricapi.pw.toml")));
    }

    void changeVersionDialog()
    {
        const Kind& of = kinds()["resourcepacks"];
        install(of, "Alpha");
        auto page = shownPage(of);
        select(*page, *of.model(m_instance), {"Alpha.zip"});
        action(*page, "actionChangeVersion")->trigger();
        QPointer<ResourceDownload::ResourceDownloadDialog> dialog = flowsOf(*page)->downloadDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Change Alpha version"));
        // The resource is already settled, so the list of platform pages to search is hidden and
        // just the choice of a version remains.
        QVERIFY(!dialog->findChild<PageView*>()->isVisible());
        // Cancelled, it runs nothing and goes.
        dialog->reject();
        QTRY_VERIFY(!dialog);
        QVERIFY(!ModalAnswers::shownBox("Error"));
    }

    void resetMetadata_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("question");
        QTest::newRow("mods") << "mods"
                              << "You are about to remove the metadata for 2 mods.\nAre you sure?";
        // The question counts the selected resources, not the installed ones: two of the three are
        // selected when it is asked.
        QTest::newRow("texture packs") << "texturepacks"
                                       << "You are about to remove the metadata for 2 texture packs.\nAre you sure?";
    }
    void resetMetadata()
    {
        QFETCH(QString, kind);
        QFETCH(QString, question);
        const Kind& of = kinds()[kind];
        install(of, "Alpha");
        install(of, "Beta");
        install(of, "Gamma");
        auto page = shownPage(of);
        const QDir index = of.model(m_instance)->indexDir();

        // One goes without a question.
        select(*page, *of.model(m_instance), {"Alpha" + of.suffix});
        action(*page, "actionResetItemMetadata")->trigger();
        QTRY_VERIFY(!QFile::exists(index.filePath("alpha.pw.toml")));

        QString asked;
        select(*page, *of.model(m_instance), {"Beta" + of.suffix, "Gamma" + of.suffix});
        {
            // The scope ends the first set of answers before the second is made, so that the No
            // cannot apply to the later question.
            ModalAnswers modal({ModalAnswers::click(QMessageBox::No, &asked)});
            action(*page, "actionResetItemMetadata")->trigger();
            QCOMPARE(asked, question);
        }
        // After No both selected resources are unchanged and still selected, so the same action
        // can be triggered again for the Yes.
        QVERIFY(QFile::exists(index.filePath("beta.pw.toml")));
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Yes)});
        action(*page, "actionResetItemMetadata")->trigger();
        QTRY_VERIFY(!QFile::exists(index.filePath("beta.pw.toml")) && !QFile::exists(index.filePath("gamma.pw.toml")));
    }
};

// Written out because the pages need the launcher's own application class. It is created before
// the test and destroyed after it, so the page and server objects of the tests do not outlive it.
// The exit code is 0 when all tests pass.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ResourcePageFlowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ResourcePageFlowsTest.moc"
