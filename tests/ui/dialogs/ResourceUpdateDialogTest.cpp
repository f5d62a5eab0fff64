/*
 * Runs the update review dialog against a loopback server that answers for Modrinth under /v2 and
 * for CurseForge under /v1. A test installs jars with metadata, tells the server which newer files
 * to offer and builds the dialog, mostly through review(). checkCandidates() then does the lookups
 * and opens modal boxes, which a ModalAnswers object created beforehand answers. Results are read
 * from the tree, from aborted(), noUpdates() and getTasks(), and from the requests received. The
 * tests share one application and server, so init() empties the Fabric instance's folders and
 * restores the default answer and settings.
 */
#include "ui/dialogs/ResourceUpdateDialog.h"

#include "ModalAnswers.h"
#include "PlatformAnswers.h"
#include "PlatformsAtLoopback.h"
#include "Screenshot.h"
#include "UrlSpy.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "platforms/Packwiz.h"
#include "resources/ModFolderModel.h"
#include "resources/Resource.h"
#include "resources/ResourcePackFolderModel.h"
#include "settings/SettingsObject.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "utils/Hashing.h"

#include "../instancepages/PageTestSupport.h"
#include "../instancepages/ResourcePagesSupport.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

using Reply = TestHttpServer::Reply;
using Provider = ModPlatform::ResourceProvider;
using Type = ModPlatform::IndexedVersionType;
using PlatformAnswers::ModrinthVersion;

namespace {

// The resources are children of the tree's first top-level item, not top-level items themselves.
QTreeWidgetItem* resourcesOf(QDialog& dialog)
{
    return dialog.findChild<QTreeWidget*>("modTreeWidget")->topLevelItem(0);
}

// Reads the first column of the direct children in tree order. It serves both for the list of
// resources and for the detail lines below one of them.
QStringList texts(const QTreeWidgetItem* parent)
{
    QStringList list;
    for (int i = 0; i < parent->childCount(); ++i)
        list.append(parent->child(i)->text(0));
    return list;
}

// Gives the first resource with exactly this name, or null when there is none.
QTreeWidgetItem* row(QDialog& dialog, const QString& name)
{
    QTreeWidgetItem* root = resourcesOf(dialog);
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == name)
            return root->child(i);
    }
    return nullptr;
}

// Answers the provider choice: the platform, the try-others box and the button pressed.
ModalAnswers::Handler choose(const QString& button, bool tryOthers = false, const QString& provider = "Modrinth", int* asked = nullptr)
{
    // Captures by value, because the handler runs after choose() has returned. The counter is a
    // pointer so that the count reaches the caller, whose variable must outlive the handler; just
    // the provider dialog adds to it.
    return [=](QWidget* widget) {
        if (asked && widget->inherits("ChooseProviderDialog"))
            ++*asked;
        for (QAbstractButton* candidate : widget->findChildren<QAbstractButton*>()) {
            if (candidate->text() == provider)
                candidate->click();
        }
        if (auto* box = widget->findChild<QCheckBox*>("tryOthersCheckbox"))
            box->setChecked(tryOthers);
        // Pressed last, since this button answers the box; the platform and the check box have to
        // be set by then.
        ModalAnswers::press(button)(widget);
    };
}

// Keeps the plain text of a scroll box's body, and its document for the links, then answers it.
ModalAnswers::Handler scrollBox(bool accept, QString* body, const QString& picture = {}, bool tickOption = false)
{
    // The window title is put in front of the text, so a test can check both with one comparison.
    // A null body skips the text, an empty picture name skips the image.
    return [=](QWidget* widget) {
        auto* browser = widget->findChild<QTextBrowser*>();
        if (body && browser)
            *body = widget->windowTitle() + "\n" + browser->toPlainText();
        if (!picture.isEmpty())
            TestSupport::grabToPng(widget, picture, QSize(500, 320), ResourcePages::reviewFolder());
        if (tickOption)
            widget->findChild<QCheckBox*>("optionCheckBox")->setChecked(true);
        (accept ? ModalAnswers::accept() : ModalAnswers::reject())(widget);
    };
}

// The link targets of a rich text, one per linked run, and whether any run is bold.
std::pair<QStringList, bool> linksOf(const QTextDocument* document)
{
    // A target already listed is not added again, so one link split into several runs counts once.
    // An address that broke out of its link would show up as a second target or as bold text.
    QStringList links;
    bool bold = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !links.contains(format.anchorHref()))
                links.append(format.anchorHref());
            bold = bold || format.fontWeight() > QFont::Normal;
        }
    }
    return {links, bold};
}

}  // namespace

// initTestCase() sets up the application, the instances and the server once for the whole run.
// m_candidates and m_updates are filled by the helpers, not by the tests' own setup.
class ResourceUpdateDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Points to the instance named Fabric, which the application provides; it is not deleted here.
    MinecraftInstance* m_instance = nullptr;
    std::unique_ptr<PlatformsAtLoopback> m_platforms;
    // Filled by review() from the reloaded model. It is a member so that the list lasts as long as
    // the dialog built from it and a test can check its size.
    QList<Resource*> m_candidates;
    // The Modrinth update answer, by the installed file's hash.
    QJsonObject m_updates;

    SettingsObject* settings() { return launcherApplication()->settings(); }
    TestHttpServer& server() { return m_platforms->server(); }
    ModFolderModel& mods() { return *m_instance->loaderModList(); }

    // A Fabric mod of that name; its bytes differ with the name.
    QByteArray writeJar(ResourceFolderModel& model, const QString& file, const QString& name)
    {
        // The id is the file name up to the first dot, so "sodium.jar" gets the id "sodium".
        const QJsonObject metadata{{"schemaVersion", 1}, {"id", file.section(QLatin1Char('.'), 0, 0)}, {"version", "1.0"}, {"name", name}};
        const QByteArray json = QJsonDocument(metadata).toJson();
        // On failure QVERIFY executes a plain return, which does not compile in a function that
        // returns a value, hence the lambda. A failure is recorded, but the function goes on after
        // it.
        [&] {
            QVERIFY(ModJars::write(model.dir().filePath(file), {{"fabric.mod.json", json}, {"pack.mcmeta", ResourcePages::mcmeta()}}));
        }();
        return TestSupport::readFile(model.dir().filePath(file));
    }

    // A Modrinth mod with its metadata; by default the platform offers nothing newer.
    void installModrinth(ResourceFolderModel& model,
                         const QString& file,
                         const QString& name,
                         const QString& version = "1.0",
                         bool locked = false)
    {
        // The hash is taken from the bytes just written. offerUpdate() hashes the same file, and
        // the update answer is keyed by that hash, so the two must agree.
        const QString hash = Hashing::hash(writeJar(model, file, name), Hashing::Algorithm::Sha512);
        Packwiz::V1::Mod mod;
        // Project and file ids derive from the file name: "sodium.jar" gives sodium-id and
        // sodium-1. offerUpdate() and serveDependency() form project ids the same way, which is
        // what ties their answers to the installed mod.
        mod.slug = file.section('.', 0, 0);
        mod.name = name;
        mod.fileName = file;
        mod.projectId = mod.slug + "-id";
        mod.fileId = mod.slug + "-1";
        mod.versionNumber = version;
        mod.provider = Provider::MODRINTH;
        mod.hashFormat = "sha512";
        mod.hash = hash;
        mod.loaders = {ModLoaderType::Fabric};
        mod.updateLocked = locked;
        QDir().mkpath(model.indexDir().path());
        Packwiz::V1::updateModIndex(model.indexDir(), mod);
    }

    // A CurseForge mod of project 100, file 1000, with its metadata.
    void installFlame(const QString& file, const QString& name)
    {
        const QByteArray bytes = writeJar(mods(), file, name);
        Packwiz::V1::Mod mod;
        // The index gets the slug as its name while the jar carries the given name. The boxes and
        // the tree show the jar's one, "Flamed" for flamed.jar.
        mod.slug = mod.name = file.section('.', 0, 0);
        mod.fileName = file;
        // The ids are constants, so a test can install one mod this way; the /v1/mods/100 paths
        // served by the tests rely on them.
        mod.projectId = 100;
        mod.fileId = 1000;
        mod.provider = Provider::FLAME;
        mod.hashFormat = "sha1";
        mod.hash = Hashing::hash(bytes, Hashing::Algorithm::Sha1);
        QDir().mkpath(mods().indexDir().path());
        Packwiz::V1::updateModIndex(mods().indexDir(), mod);
    }

    // The platform offers a newer file of the installed one, downloadable from the server.
    ModrinthVersion offerUpdate(ResourceFolderModel& model, const QString& file, const QString& version, const QStringList& needs = {})
    {
        // For "sodium.jar" and "0.5.3" this offers version sodium-2 of project sodium-id in the
        // file sodium-0.5.3.jar. The jar must be installed beforehand, as its hash is the key of
        // the answer.
        const QString slug = file.section('.', 0, 0);
        ModrinthVersion newer;
        newer.projectId = slug + "-id";
        newer.versionId = slug + "-2";
        newer.fileName = slug + "-" + version + ".jar";
        // The served bytes and the offered hash belong together, so a download of the new file
        // passes a hash check.
        const QByteArray bytes = "new " + slug.toUtf8();
        newer.sha512 = Hashing::hash(bytes, Hashing::Algorithm::Sha512);
        newer.url = server().url("/files/" + newer.fileName).toString();
        newer.versionNumber = version;
        for (const QString& dependency : needs)
            newer.dependencies.append(PlatformAnswers::modrinthDependency(dependency + "-id"));
        server().serve("/files/" + newer.fileName, Reply::ok(bytes));
        const QString hash = Hashing::hash(TestSupport::readFile(model.dir().filePath(file)), Hashing::Algorithm::Sha512);
        // Entries add up within a test, and the whole set is served again after each one, so two
        // calls offer updates for two mods in one answer. init() clears the set.
        m_updates.insert(hash, newer.json());
        server().serve("/v2/version_files/update", Reply::ok(PlatformAnswers::text(m_updates)));
        return newer;
    }

    // A Modrinth project needed by another, with one file.
    void serveDependency(const QString& slug, const QString& fileName)
    {
        ModrinthVersion version;
        version.projectId = slug + "-id";
        version.versionId = slug + "-v";
        version.fileName = fileName;
        // The tests do not download a dependency, so this hash need not match a file.
        version.sha512 = "0";
        version.versionNumber = "3.0";
        // A dependency takes two answers: the project, which gives its name, and the list of
        // versions, from which a file is chosen.
        server().serve("/v2/project/" + version.projectId,
                       Reply::ok(PlatformAnswers::text(PlatformAnswers::modrinthProject(version.projectId, slug))));
        server().serve("/v2/project/" + version.projectId + "/version", Reply::ok(PlatformAnswers::text(QJsonArray{version.json()})));
    }

    std::unique_ptr<ResourceUpdateDialog> review(ResourceFolderModel& model,
                                                 bool includeDeps = false,
                                                 std::vector<Type> types = {},
                                                 MinecraftInstance* instance = nullptr)
    {
        // The jars were written behind the model's back, so it is reloaded before its resources
        // are listed. The lambda is needed for the same reason as in writeJar().
        [&] { QVERIFY(ResourcePages::reload(model)); }();
        m_candidates = model.allResources();
        // With an empty list of types the dialog takes the release types from the
        // ModUpdateReleaseTypes setting.
        return std::make_unique<ResourceUpdateDialog>(nullptr, instance ? instance : m_instance, &model, m_candidates, includeDeps,
                                                      QSet<ModLoaderType>{ModLoaderType::Fabric}, std::move(types));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // The instance files are written before startApplication(), so that the application finds
        // them when it starts. The patches hold the component versions locally, which lets the
        // offline reload below work without a network.
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Fabric/tvs-pack.json"), R"({"formatVersion": 1, "components": [
            {"uid": "net.minecraft", "version": "1.20.1", "important": true},
            {"uid": "net.fabricmc.fabric-loader", "version": "0.15.0"}]})"));
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Fabric/patches/net.minecraft.json"),
                                       R"({"formatVersion": 1, "uid": "net.minecraft", "version": "1.20.1", "name": "Minecraft"})"));
        QVERIFY(TestSupport::writeFile(
            m_data.filePath("instances/Fabric/patches/net.fabricmc.fabric-loader.json"),
            R"({"formatVersion": 1, "uid": "net.fabricmc.fabric-loader", "version": "0.15.0", "name": "Fabric Loader"})"));
        // Without components this instance has no game version, which is the case noGameVersion()
        // needs.
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/Bare/tvs-pack.json"), R"({"formatVersion": 1, "components": []})"));
        QVERIFY(PageTests::startApplication(m_data, {{"Fabric", "name=Fabric\n"}, {"Bare", "name=Bare\n"}}));
        m_instance = PageTests::instance("Fabric");
        QVERIFY(m_instance && m_instance->getPackProfile()->reload(Net::Mode::Offline));
        QVERIFY(PageTests::instance("Bare")->getPackProfile()->reload(Net::Mode::Offline));
        m_platforms = std::make_unique<PlatformsAtLoopback>("127.0.0.2");
        // With a key set, CurseForge is open to the tests; withoutACurseForgeKey() takes the key
        // away for its own run and puts it back.
        m_platforms->setFlameAPIKey("test-key");
        QVERIFY(m_platforms->isListening());
    }
    void init()
    {
        for (ResourceFolderModel* model :
             {static_cast<ResourceFolderModel*>(&mods()), static_cast<ResourceFolderModel*>(m_instance->resourcePackList())}) {
            ResourcePages::empty(model->dir());
            ResourcePages::empty(model->indexDir());
            QDir().mkpath(model->dir().path());
        }
        m_updates = {};
        // The default answer names no file, so an installed mod for which a test offers nothing
        // ends up in the failure box.
        server().serve("/v2/version_files/update", Reply::ok("{}"));
        // Earlier requests are dropped, so a test can count hits from zero.
        server().clearReceived();
        settings()->set("ModDependenciesDisabled", false);
        settings()->reset("ModUpdateReleaseTypes");
    }

    void oneUpdate()
    {
        installModrinth(mods(), "sodium.jar", "Sodium", "0.5.0");
        const ModrinthVersion newer = offerUpdate(mods(), "sodium.jar", "0.5.3");
        auto dialog = review(mods());
        dialog->checkCandidates();
        QVERIFY(!dialog->aborted() && !dialog->noUpdates());
        QCOMPARE(dialog->windowTitle(), "Confirm resources to update");
        QCOMPARE(dialog->size(), QSize(800, 600));
        QCOMPARE(texts(resourcesOf(*dialog)), QStringList{"Sodium"});
        QTreeWidgetItem* sodium = row(*dialog, "Sodium");
        // The order of these lines is part of the check: the indexes 1 and 4 used below refer to
        // it.
        QCOMPARE(texts(sodium), (QStringList{"Provider: Modrinth", "Old version: 0.5.0", "New version: 0.5.3", "New Version Type: Release",
                                             "Changelog of the latest version"}));
        // The item data holds the bare version, without the label that the visible text puts
        // before it.
        QCOMPARE(sodium->child(1)->data(0, Qt::UserRole).toString(), "0.5.0");
        QCOMPARE(sodium->child(4)->child(0)->data(0, Qt::UserRole).toString(), "Changes of 0.5.3");

        sodium->setCheckState(0, Qt::Unchecked);
        // getTasks() follows the check boxes at the time of the call, so a resource unticked by
        // the user yields no task.
        QVERIFY(dialog->getTasks().isEmpty());
        sodium->setCheckState(0, Qt::Checked);
        const auto tasks = dialog->getTasks();
        QCOMPARE(tasks.size(), 1);
        // The dialog is destroyed before the task starts, so the task must not depend on it.
        dialog.reset();
        QSignalSpy finished(tasks.first().get(), &Task::finished);
        tasks.first()->start();
        QVERIFY(finished.wait(10000));
        QVERIFY(tasks.first()->wasSuccessful());
        // The new file takes the place of the old one: sodium.jar is gone and sodium-0.5.3.jar is
        // the one jar left.
        QCOMPARE(mods().dir().entryList({"*.jar"}, QDir::Files), QStringList{newer.fileName});
    }

    // The setting's names are read without regard to case, in their order; others add nothing.
    void releaseTypesFromTheSetting()
    {
        installModrinth(mods(), "sodium.jar", "Sodium");
        settings()->set("ModUpdateReleaseTypes", R"(["beta","RELEASE","Unknown","x"])");
        // Nothing is offered: the check's failure box is refused.
        ModalAnswers modal({scrollBox(false, nullptr)});
        review(mods())->checkCandidates();
        const auto sent = server().received("/v2/version_files/update");
        // Checked first because first() must not be called on an empty list.
        QVERIFY(!sent.isEmpty());
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value("version_types").toArray(), (QJsonArray{"beta", "release"}));
    }

    void lockedOnlyHasNoUpdates()
    {
        installModrinth(mods(), "sodium.jar", "Sodium", "1.0", true);
        installModrinth(mods(), "lithium.jar", "Lithium", "1.0", true);
        auto dialog = review(mods());
        dialog->checkCandidates();
        // Having no updates and being aborted are separate outcomes. Locked mods are left out
        // before the lookup, so no request is sent, no box opens and the check is not aborted.
        QVERIFY(dialog->noUpdates());
        QVERIFY(!dialog->aborted());
        QVERIFY(server().received("/v2/version_files/update").isEmpty());
    }

    // The failure box names what came from the file as it is written, and refusing it ends the update.
    void metadataFailureRefused()
    {
        // Written without metadata, so the dialog has to ask for a provider. The name is markup on
        // purpose: as rich text it would show a bold x instead of the tags.
        writeJar(mods(), "bold.jar", "<b>x</b>");
        // An empty object matches no hash, so the metadata cannot be made and the failure box
        // opens.
        server().serve("/v2/version_files", Reply::ok("{}"));
        QString body;
        ModalAnswers modal({choose("Confirm"), scrollBox(false, &body, "update-review-metadata-failed")});
        auto dialog = review(mods());
        dialog->checkCandidates();
        // Two boxes were answered, the provider choice and the failure. Refusing the second stops
        // the check before an update request is sent.
        QCOMPARE(modal.answered(), 2);
        QVERIFY(dialog->aborted());
        QVERIFY2(
            body.startsWith("Metadata generation failed\nMod name: <b>x</b>\nFile name: bold.jar\nReason: Couldn't find a valid version"),
            qPrintable(body));
        QVERIFY(server().received("/v2/version_files/update").isEmpty());
    }

    void askingOnceForAll_data()
    {
        QTest::addColumn<QString>("button");
        // The number of hashes expected in the lookup: none when the files are skipped, and the
        // three jars when one answer confirms them together.
        QTest::addColumn<int>("lookups");
        QTest::newRow("skip all") << "Skip all" << 0;
        QTest::newRow("confirm for all") << "Confirm for all" << 3;
    }
    void askingOnceForAll()
    {
        QFETCH(QString, button);
        QFETCH(int, lookups);
        for (const QString name : {"one", "two", "three"})
            writeJar(mods(), name + ".jar", name);
        server().serve("/v2/version_files", Reply::ok("{}"));
        int asked = 0;
        ModalAnswers modal({choose(button, false, "Modrinth", &asked), scrollBox(false, nullptr)});
        auto dialog = review(mods());
        dialog->checkCandidates();
        // Three files lack metadata but the question comes once, since both buttons settle it for
        // the remaining files as well.
        QCOMPARE(asked, 1);
        const auto sent = server().received("/v2/version_files");
        // The confirmed files share one request with three hashes, not three requests.
        QCOMPARE(sent.size(), lookups ? 1 : 0);
        if (lookups)
            QCOMPARE(QJsonDocument::fromJson(sent.first().body).object().value("hashes").toArray().size(), lookups);
    }

    void folderIsNeverAsked()
    {
        ResourceFolderModel& packs = *m_instance->resourcePackList();
        QVERIFY(ResourcePages::writePack(packs.dir(), "Folder pack"));
        // No box is expected. The handler is there so that an unexpected one would be answered and
        // counted instead of blocking the test.
        ModalAnswers modal({ModalAnswers::reject()});
        auto dialog = review(packs);
        // The pack is among the candidates, so it is the check that drops it without asking, not
        // the listing.
        QCOMPARE(m_candidates.size(), 1);
        dialog->checkCandidates();
        QCOMPARE(modal.answered(), 0);
        QVERIFY(dialog->noUpdates());
    }

    // Every first lookup ends before any retry on the other platform starts.
    void retryOnTheOtherPlatform()
    {
        for (const QString name : {"one", "two"})
            writeJar(mods(), name + ".jar", name);
        // This answer is held back, so a retry that started before the first lookup ended would
        // show in the order of the requests.
        server().serve("/v2/version_files", Reply::late("{}", 100));
        server().serve("/v1/fingerprints", Reply::ok(R"({"data": {"exactMatches": [], "exactFingerprints": []}})"));
        QString body;
        ModalAnswers modal({choose("Confirm for all", true), scrollBox(false, &body)});
        review(mods())->checkCandidates();
        QStringList paths;
        for (const auto& request : server().received())
            paths.append(request.url.path());
        // The first platform gets both files in one request; the retries then go to CurseForge one
        // file at a time.
        QCOMPARE(paths, (QStringList{"/v2/version_files", "/v1/fingerprints", "/v1/fingerprints"}));
        QCOMPARE(body.count("Mod name:"), 2);
    }

    // Without a CurseForge key nothing goes to CurseForge: a file without metadata is offered Modrinth only,
    // and a CurseForge mod is reported as needing the key.
    void withoutACurseForgeKey()
    {
        m_platforms->setFlameAPIKey(QString());
        // A failed QVERIFY returns early, so the key is put back by a scope guard. Otherwise the
        // later tests would run without one.
        const auto restore = qScopeGuard([this] { m_platforms->setFlameAPIKey("test-key"); });
        if (m_platforms->hasFlameAPIKey())
            QSKIP("This build has a CurseForge key of its own.");
        installFlame("flamed.jar", "Flamed");
        writeJar(mods(), "loose.jar", "Loose");
        server().serve("/v2/version_files", Reply::ok("{}"));
        QStringList offered;
        bool tryOthersShown = true;
        QString body;
        // The handlers follow the order of the boxes: the provider choice, the metadata failure of
        // Loose, then the failed check of Flamed. The last two are accepted so that the check goes
        // on.
        ModalAnswers modal({[&](QWidget* widget) {
                                for (QRadioButton* radio : widget->findChildren<QRadioButton*>())
                                    offered.append(radio->text());
                                // Read while the dialog is open, as isVisible() would be false
                                // once it has closed. With a single platform to choose from there
                                // are no others to try.
                                tryOthersShown = widget->findChild<QCheckBox*>("tryOthersCheckbox")->isVisible();
                                TestSupport::grabToPng(widget, "update-review-choose-provider-no-key", {}, ResourcePages::reviewFolder());
                                choose("Confirm")(widget);
                            },
                            scrollBox(true, nullptr), scrollBox(true, &body)});
        auto dialog = review(mods());
        dialog->checkCandidates();
        QCOMPARE(offered, QStringList{"Modrinth"});
        QVERIFY(!tryOthersShown);
        QVERIFY2(body.contains("Mod name: Flamed\nReason: CurseForge needs an API key: enter one in Settings, Services, under API Keys."),
                 qPrintable(body));
        for (const auto& request : server().received())
            QVERIFY2(!request.url.path().startsWith("/v1/"), qPrintable(request.url.toString()));
        QVERIFY(dialog->noUpdates());
        // Both mods remain unchecked for different reasons: Flamed lacks the key, Loose has no
        // match on Modrinth. The user accepted the boxes, so this ends as no updates.
        QCOMPARE(dialog->notChecked(), (QStringList{"Flamed", "Loose"}));
    }

    // Ticking the option disables exactly the resources listed in the box; the review still opens.
    void disableUnavailable()
    {
        installModrinth(mods(), "alpha.jar", "Alpha");
        installModrinth(mods(), "beta.jar", "Beta");
        installModrinth(mods(), "gamma.jar", "Gamma");
        offerUpdate(mods(), "alpha.jar", "2.0");
        // Gamma's own file is offered: up to date. Beta gets no answer: it cannot be checked.
        const QString gammaHash = Hashing::hash(TestSupport::readFile(mods().dir().filePath("gamma.jar")), Hashing::Algorithm::Sha512);
        ModrinthVersion same;
        same.projectId = "gamma-id";
        same.versionId = "gamma-1";
        same.fileName = "gamma.jar";
        // An offered file with the installed file's own hash means that the mod is up to date, so
        // Gamma appears neither in the box nor in the review.
        same.sha512 = gammaHash;
        m_updates.insert(gammaHash, same.json());
        server().serve("/v2/version_files/update", Reply::ok(PlatformAnswers::text(m_updates)));

        QString body;
        ModalAnswers modal({scrollBox(true, &body, {}, true)});
        auto dialog = review(mods());
        dialog->checkCandidates();
        QVERIFY(body.startsWith("Failed to check for updates\nMod name: Beta\nReason: No valid version"));
        QVERIFY(!body.contains("Alpha") && !body.contains("Gamma"));
        QVERIFY(!dialog->aborted());
        QCOMPARE(texts(resourcesOf(*dialog)), QStringList{"Alpha"});
        // Disabling renames the file by adding ".disabled", so the folder listing shows which mods
        // were touched: Beta alone.
        QCOMPARE(mods().dir().entryList({"*.jar*"}, QDir::Files, QDir::Name), (QStringList{"alpha.jar", "beta.jar.disabled", "gamma.jar"}));
    }

    // A recovery address from the platform stays one link, however it is written.
    void recoveryAddressIsOneLink()
    {
        installFlame("blocked.jar", "<i>Blocked</i>");
        PlatformAnswers::FlameFile newer;
        newer.projectId = 100;
        newer.fileId = 1001;
        newer.fileName = "blocked-2.jar";
        // Without a download address the file cannot be fetched, so the box gives the user a page
        // to get it from: the project's website address followed by /download/ and the file id,
        // here 1001.
        newer.url.clear();
        newer.gameVersions = {"1.20.1", "Fabric"};
        server().serve("/v1/mods/100/files", Reply::ok(PlatformAnswers::text(QJsonObject{{"data", QJsonArray{newer.json()}}})));
        QJsonObject project = PlatformAnswers::flameProject(100, "blocked");
        // Unescaped, the quote would end the link's attribute and the tag after it would turn the
        // rest bold. linksOf() looks for both signs.
        project.insert("links", QJsonObject{{"websiteUrl", "https://x/'><b>y"}});
        server().serve("/v1/mods/100", Reply::ok(PlatformAnswers::text(QJsonObject{{"data", project}})));

        QStringList links;
        // Starts as true, so the test fails unless the handler has really read the box.
        bool bold = true;
        QString body;
        ModalAnswers modal({[&](QWidget* widget) {
            std::tie(links, bold) = linksOf(widget->findChild<QTextBrowser*>()->document());
            scrollBox(false, &body, "update-review-check-failed")(widget);
        }});
        auto dialog = review(mods());
        dialog->checkCandidates();
        QVERIFY(dialog->aborted());
        QCOMPARE(links.size(), 1);
        QVERIFY2(links.first().startsWith("https://x/"), qPrintable(links.first()));
        QVERIFY(links.first().endsWith("/download/1001"));
        QVERIFY(!bold);
        QVERIFY2(body.contains("Mod name: <i>Blocked</i>"), qPrintable(body));
        // The address may appear as written or percent-encoded, depending on how it passes through
        // a URL; both forms are accepted.
        QVERIFY2(body.contains("https://x/'><b>y/download/1001") || body.contains("https://x/'%3E%3Cb%3Ey/download/1001"),
                 qPrintable(body));
    }

    void dependencies()
    {
        installModrinth(mods(), "alpha.jar", "Alpha");
        installModrinth(mods(), "beta.jar", "Beta");
        // Installed without metadata under a file name close to the offered helper-0.2.jar, which
        // makes the dialog suspect that the helper is already there.
        writeJar(mods(), "helper-0.1.jar", "An older helper");
        offerUpdate(mods(), "alpha.jar", "2.0", {"library", "helper"});
        offerUpdate(mods(), "beta.jar", "2.0", {"library"});
        serveDependency("library", "library-3.0.jar");
        serveDependency("helper", "helper-0.2.jar");
        m_candidates.clear();

        [&] { QVERIFY(ResourcePages::reload(mods())); }();
        QList<Resource*> withMetadata;
        // Leaves out the old helper, whose lack of metadata would open the provider question.
        // review() passes the complete list, so the dialog is built directly here.
        for (Resource* resource : mods().allResources()) {
            if (resource->metadata())
                withMetadata.append(resource);
        }
        ResourceUpdateDialog dialog(nullptr, m_instance, &mods(), withMetadata, true, {ModLoaderType::Fabric}, {});
        dialog.checkCandidates();
        QVERIFY(!dialog.aborted());
        // The dependencies join the updates as rows of their own, and library is listed once
        // although two mods need it.
        QCOMPARE(texts(resourcesOf(dialog)), (QStringList{"Alpha", "Beta", "helper", "library"}));
        QTreeWidgetItem* library = row(dialog, "library");
        // Several requirers are listed as children below this line; a single one is written into
        // the line itself, as for helper.
        QCOMPARE(library->child(0)->text(0), "Required by:");
        // In the order the check found them, which its answer does not fix.
        QStringList requirers = texts(library->child(0));
        requirers.sort();
        QCOMPARE(requirers, (QStringList{"Alpha", "Beta"}));
        QCOMPARE(library->child(2)->text(0), "Old version: Not installed");
        QCOMPARE(library->checkState(0), Qt::Checked);
        QTreeWidgetItem* helper = row(dialog, "helper");
        QCOMPARE(helper->child(0)->text(0), "Required by: Alpha");
        QCOMPARE(helper->checkState(0), Qt::Unchecked);
        QCOMPARE(helper->toolTip(0), "Mod was disabled as it may be already installed.");
        // Alpha, Beta and library are ticked. The helper starts unticked, as it may be installed
        // already, and so yields no task.
        QCOMPARE(dialog.getTasks().size(), 3);

        auto* toggle = dialog.findChild<QPushButton*>("toggleDepsButton");
        // isVisible() is true only within a shown window, so the dialog has to be shown before the
        // button is checked.
        dialog.show();
        QVERIFY(toggle->isVisible());
        TestSupport::grabToPng(&dialog, "update-review-dependencies", QSize(800, 600), ResourcePages::reviewFolder());
        // The button acts on the dependencies alone. The first click unticks them and leaves the
        // updates as they are; the second ticks them both, including the helper that began
        // unticked, which brings the tasks from three to four.
        toggle->click();
        QCOMPARE(library->checkState(0), Qt::Unchecked);
        QCOMPARE(helper->checkState(0), Qt::Unchecked);
        QCOMPARE(row(dialog, "Alpha")->checkState(0), Qt::Checked);
        toggle->click();
        QCOMPARE(helper->checkState(0), Qt::Checked);
        QCOMPARE(row(dialog, "Beta")->checkState(0), Qt::Checked);
        QCOMPARE(dialog.getTasks().size(), 4);
    }

    // A CurseForge dependency's changelog is asked for by its file.
    void curseForgeDependencyChangelog()
    {
        installFlame("flamed.jar", "Flamed");
        // Wraps a file in the answer's "data" list and replaces its dependencies. The default
        // empty list keeps the dependency from pulling in more projects.
        const auto filesOf = [](const PlatformAnswers::FlameFile& file, const QJsonArray& dependencies = {}) {
            QJsonObject json = file.json();
            json.insert("dependencies", dependencies);
            return PlatformAnswers::text(QJsonObject{{"data", QJsonArray{json}}});
        };
        PlatformAnswers::FlameFile newer;
        newer.projectId = 100;
        newer.fileId = 1001;
        newer.fileName = "flamed-2.jar";
        newer.sha1 = "1";
        // The newer file of project 100 depends on project 300, whose project page, file list and
        // changelog are served below.
        server().serve("/v1/mods/100/files", Reply::ok(filesOf(newer, {QJsonObject{{"modId", 300}, {"relationType", 3}}})));
        server().serve("/v1/mods/100/files/1001/changelog", Reply::ok(R"({"data": "<p>Update notes</p>"})"));
        PlatformAnswers::FlameFile needed;
        needed.projectId = 300;
        needed.fileId = 3001;
        needed.fileName = "needed-1.jar";
        needed.sha1 = "2";
        server().serve("/v1/mods/300",
                       Reply::ok(PlatformAnswers::text(QJsonObject{{"data", PlatformAnswers::flameProject(300, "Needed")}})));
        server().serve("/v1/mods/300/files", Reply::ok(filesOf(needed)));
        server().serve("/v1/mods/300/files/3001/changelog", Reply::ok(R"({"data": "<p>Dependency notes</p>"})"));

        auto dialog = review(mods(), true);
        dialog->checkCandidates();
        QCOMPARE(texts(resourcesOf(*dialog)), (QStringList{"Flamed", "Needed"}));
        // The changelog is the last line below a resource, so its position is counted from the
        // end; a dependency has a "Required by" line that an update lacks.
        QTreeWidgetItem* changelog = row(*dialog, "Needed")->child(row(*dialog, "Needed")->childCount() - 1);
        QCOMPARE(changelog->text(0), "Changelog of the latest version");
        QCOMPARE(changelog->child(0)->data(0, Qt::UserRole).toString(), "<p>Dependency notes</p>");
        QCOMPARE(server().hits("/v1/mods/300/files/3001/changelog"), 1);
        QCOMPARE(texts(row(*dialog, "Needed")).first(), "Required by: Flamed");
    }

    void dependencyStepSkipped_data()
    {
        QTest::addColumn<bool>("includeDeps");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("modPage");
        // In each row one condition alone keeps the step from running: the caller's flag, the
        // user's setting or the kind of resource. The other two would allow it.
        QTest::newRow("not asked for") << false << false << true;
        QTest::newRow("setting") << true << true << true;
        QTest::newRow("resource packs") << true << false << false;
    }
    void dependencyStepSkipped()
    {
        QFETCH(bool, includeDeps);
        QFETCH(bool, disabled);
        QFETCH(bool, modPage);
        settings()->set("ModDependenciesDisabled", disabled);
        // The cast gives both branches of the conditional the same base type.
        ResourceFolderModel& model = modPage ? static_cast<ResourceFolderModel&>(mods()) : *m_instance->resourcePackList();
        const QString file = modPage ? "alpha.jar" : "alpha.zip";
        installModrinth(model, file, "Alpha");
        offerUpdate(model, file, "2.0", {"library"});
        serveDependency("library", "library-3.0.jar");
        auto dialog = review(model, includeDeps);
        dialog->checkCandidates();
        QCOMPARE(texts(resourcesOf(*dialog)), QStringList{"Alpha"});
        // The offered update does name the dependency, so without the skip this project would have
        // been looked up.
        QCOMPARE(server().hits("/v2/project/library-id"), 0);
        QVERIFY(dialog->findChild<QPushButton*>("toggleDepsButton")->isHidden());
    }

    // A changelog's links open only when they lead to a web page, and its images are not fetched.
    void changelogLinksAndImages()
    {
        installModrinth(mods(), "sodium.jar", "Sodium");
        ModrinthVersion newer = offerUpdate(mods(), "sodium.jar", "2.0");
        // One update was offered, so the first entry is the one to change. It has to be served
        // again, because offerUpdate() has already served the answer with the old changelog.
        QJsonObject answer = m_updates.begin().value().toObject();
        const QString image = server().url("/image.png").toString();
        answer.insert("changelog", "[local](file:///etc/passwd) [site](https://example.org/notes) <img src=\"" + image + "\">");
        m_updates.insert(m_updates.begin().key(), answer);
        server().serve("/v2/version_files/update", Reply::ok(PlatformAnswers::text(m_updates)));
        auto dialog = review(mods());
        dialog->checkCandidates();
        auto* browser = dialog->findChild<ProjectDescriptionPage*>();
        QVERIFY(browser);
        QVERIFY(browser->toPlainText().contains("local"));
        dialog->show();
        // Gives a request for the image time to arrive; a count taken at once would prove nothing.
        QTest::qWait(200);
        QCOMPARE(server().hits("/image.png"), 0);

        UrlSpy spy({"file", "https"});
        // The signal is emitted directly in place of a mouse click, so the test needs no link
        // position. The file link must be dropped while the web link goes through.
        Q_EMIT browser->anchorClicked(QUrl("file:///etc/passwd"));
        Q_EMIT browser->anchorClicked(QUrl("https://example.org/notes"));
        QCOMPARE(spy.opened, QList<QUrl>{QUrl("https://example.org/notes")});
    }

    void noGameVersion()
    {
        MinecraftInstance* bare = PageTests::instance("Bare");
        ModFolderModel& bareMods = *bare->loaderModList();
        // init() prepares just the Fabric instance, so this folder is created here.
        QDir().mkpath(bareMods.dir().path());
        installModrinth(bareMods, "sodium.jar", "Sodium");
        QString said;
        // The message is kept in said and the box answered with OK. The check ends there as
        // aborted, before a request is sent.
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Ok, &said)});
        auto dialog = review(bareMods, false, {}, bare);
        dialog->checkCandidates();
        QVERIFY(dialog->aborted());
        QCOMPARE(said, "This instance has no game version to check updates for.");
        QVERIFY(server().received("/v2/version_files/update").isEmpty());
    }
};

// The tests use the launcher's settings and instances, so the launcher's Application is
// constructed first and outlives the test object.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ResourceUpdateDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ResourceUpdateDialogTest.moc"
