/*
 * Exercises the search models for resource, shader, data and texture packs, and the texture-pack
 * download dialog, against a local HTTP server, judging them by the requests they send and the
 * signals, rows and texts that result. A case first serves its answers, then builds a model or
 * dialog and starts a search, because a dialog sends requests as soon as it is shown. What was
 * asked is then read back from the server's hit counts and recorded addresses. Qt Test runs the
 * slots in the order of their declaration, so moving a case changes which version list is already
 * in memory when it starts.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "DownloadServices.h"
#include "GameMetadataFixture.h"
#include "PlatformAnswers.h"
#include "Screenshot.h"
#include "SearchAnswers.h"
#include "TestResourcePage.h"
#include "platforms/Packwiz.h"
#include "ui/download/DataPackResourceModel.h"
#include "ui/download/FlameTexturePackModel.h"
#include "ui/download/ResourcePackResourceModel.h"
#include "ui/download/ShaderPackResourceModel.h"
#include "ui/download/TexturePackResourcePage.h"

using namespace ResourceDownload;
using Reply = TestHttpServer::Reply;
namespace D = DownloadDialogs;
namespace A = SearchAnswers;
namespace G = GameMetadataFixture;

namespace {

// QTest::ignoreMessage compares the whole text and fails the test when the message does not come,
// so this constant also proves that the fallback was taken. It has to match the logged message
// exactly.
const char* const fallback = "The version list could not be loaded. Falling back to showing all entries.";

// An absent list and an empty one both give an empty result here, so cases that care about the
// difference test the optional itself.
QStringList texts(const std::optional<std::vector<Version>>& versions)
{
    QStringList names;
    for (const Version& version : versions.value_or(std::vector<Version>{}))
        names.append(version.toString());
    return names;
}

}  // namespace

// The texture-pack cases that need the game's version list unreachable come first: once the list has been
// read, every texture-pack model of the process keeps its old versions.
class PackModelsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    DownloadServices m_services;
    // Built once in initTestCase() and shared by the cases; instance() looks names up with at(),
    // which throws for a name not created there.
    D::Instances m_instances;
    // Made anew for each test and passed to the dialogs as parent. It is destroyed in cleanup()
    // before the services are reset.
    std::unique_ptr<QWidget> m_parent;

    TestHttpServer& server() { return m_services.server(); }
    MinecraftInstance* instance(const QString& name) { return m_instances.at(name).get(); }
    // The game's versions from 1.20.1 down to 1.5.2.
    void serveGameVersions()
    {
        QJsonArray versions;
        // Counts down so that the list runs from newest to oldest: 1.20.1 gets day 30, 1.7.10 day
        // 29, and so on to 1.5.2 with day 26. Starting at 30 also keeps the day at two digits
        // without padding.
        int day = 30;
        // 1.6.1 and 1.6 are both listed because texturePackVersions() expects the limit to fall
        // exactly between them.
        for (const char* id : {"1.20.1", "1.7.10", "1.6.1", "1.6", "1.5.2"})
            versions.append(G::version(QLatin1String(id), QStringLiteral("2013-01-%1T00:00:00+00:00").arg(day--), "release", false));
        // The list is read in two steps: this index names the package, and the package's own index
        // below holds its versions. Both addresses have to answer.
        server().serve("/meta/index.json", Reply::ok(R"({"formatVersion":1,"packages":[{"uid":"net.minecraft","name":"Minecraft"}]})"));
        server().serve("/meta/net.minecraft/index.json", Reply::ok(G::list("net.minecraft", "Minecraft", versions)));
    }
    // The Modrinth texture-pack dialog of the Fabric instance, shown; its first search starts at once.
    QPointer<ResourceDownloadDialog> texturePackDialog()
    {
        MinecraftInstance* target = instance(QStringLiteral("fabric"));
        QPointer<ResourceDownloadDialog> dialog =
            ResourceDownloadDialog::createTexturePack(m_parent.get(), target->texturePackList(), target, false);
        dialog->show();
        return dialog;
    }
    static QLineEdit* searchEdit(ResourceDownloadDialog* dialog)
    {
        // The page is cast to QWidget to reach findChild(). The result is null when no line edit
        // has that name, so the caller checks it before typing.
        return dynamic_cast<QWidget*>(dialog->getPages().first())->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
        // without the application or its instances.
        QVERIFY(D::startApplication(m_data.path()));
        m_instances = D::namedInstances(m_data.filePath(QStringLiteral("instances")), {"fabric", "old"});
        QVERIFY(!m_instances.empty());
    }
    void init()
    {
        QVERIFY(m_services.reset());
        // Sends the version list look-up to this test's server, which is why the cases serve it
        // under "/meta/". It is set after the reset, from the address of the server now in use.
        m_services.environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"),
                                                       server().url(QStringLiteral("/meta/")).toString());
        // Gives the searches an empty answer by default. Cases that need hits serve "/v2/search"
        // again, which replaces it.
        A::serveEmpty(server());
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(900, 700);
    }
    void cleanup()
    {
        // The widgets go first, while the server they may still be talking to exists. The wait at
        // the end runs the event loop, so late deliveries are handled here and not in the next
        // test.
        m_parent.reset();
        // A load still running for this test's server ends with it, before the next test starts.
        QVERIFY(m_services.reset());
        QTest::qWait(300);
    }

    // The search waits for the list without blocking: what is typed meanwhile makes one search, of the
    // newest text, sent when the wait is over.
    void waitForTheVersionList()
    {
        // The answer comes far later than the 5 seconds allowed below, so the search can be on
        // time only if the wait has a limit of its own.
        server().serve("/meta/index.json", Reply::late("{}", 20000));
        QElapsedTimer clock;
        clock.start();
        QPointer<ResourceDownloadDialog> dialog = texturePackDialog();
        QLineEdit* edit = searchEdit(dialog);
        QVERIFY(edit);
        // Three keys with pauses of 400 ms take about 1.2 seconds, enough for separate searches of
        // "a" and "ab" to show up if typing did not wait for the list.
        for (const char key : {'a', 'b', 'c'}) {
            QTest::keyClick(edit, key);
            QTest::qWait(400);
        }
        QCOMPARE(server().hits("/v2/search"), 0);
        // Registered before the event loop runs again, since the message comes when the wait ends,
        // inside the next statement.
        QTest::ignoreMessage(QtCriticalMsg, fallback);
        // The timeout is longer than the limit checked next, so a search that is slightly late
        // fails there, with the measured time in the report.
        QTRY_COMPARE_WITH_TIMEOUT(server().hits("/v2/search"), 1, 6000);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        const QString facets = A::modrinthFacets(server()).first();
        // With no version list there is no "versions" group: the search narrows by project type
        // alone.
        QCOMPARE(facets, R"([["project_type:resourcepack"]])");
        QCOMPARE(A::query(server().received("/v2/search").first().url, "query"), "abc");
        // Leaves time for a second search of an older text to arrive, which the single hit then
        // rules out.
        QTest::qWait(500);
        QCOMPARE(server().hits("/v2/search"), 1);
        delete dialog;
    }

    // Closing the dialog has to drop the search that is still waiting. The dialog goes after 200
    // ms, and the following 4.3 seconds run the event loop long enough for a leftover search to be
    // sent, or for a callback to reach the deleted dialog.
    void closedDuringTheWait()
    {
        server().serve("/meta/index.json", Reply::late("{}", 20000));
        QPointer<ResourceDownloadDialog> dialog = texturePackDialog();
        QTest::qWait(200);
        delete dialog;
        QTest::qWait(4300);
        QCOMPARE(server().hits("/v2/search"), 0);
    }

    // A list that cannot be read ends the wait at once: every texture pack is asked for, and both
    // requests say why.
    void versionListFails()
    {
        server().serve("/meta/index.json", Reply::withStatus(404));
        TexturePackResourceModel model(nullptr, &ModrinthAPI::get(), QStringLiteral("Modrinth"), QStringLiteral("ModrinthPacks"));
        QTest::ignoreMessage(QtCriticalMsg, fallback);
        model.searchWithTerm(QString(""), 0);
        QTRY_COMPARE(server().hits("/v2/search"), 1);
        QCOMPARE(A::modrinthFacets(server()).first(), R"([["project_type:resourcepack"]])");
        // One ignoreMessage() call covers one message. Building the version arguments logs the
        // fallback again, so it needs its own.
        QTest::ignoreMessage(QtCriticalMsg, fallback);
        // An unset optional means no limit on game versions, which is different from a list that
        // is set but empty.
        QVERIFY(!model.createVersionsArguments({}).mcVersions);
    }

    // "Change Version" asks for one project; while the game's version list still loads the look-up waits,
    // and so does the page: it shows the project once found, and never says meanwhile that it was not.
    void changeVersionWaitsForTheLookUp()
    {
        // Late enough for the checks below to run while the list is loading, yet well inside the 6
        // seconds allowed for the look-up. The answer "{}" names no package, so the look-up has to
        // go on without versions.
        server().serve("/meta/index.json", Reply::late("{}", 1500));
        QJsonObject project = PlatformAnswers::modrinthProject(QStringLiteral("faithful-id"), QStringLiteral("faithful"));
        project.insert("project_type", "resourcepack");
        server().serve("/v2/project/faithful-id", Reply::ok(PlatformAnswers::text(project)));
        server().serve("/v2/project/faithful-id/version", Reply::ok("[]"));
        QPointer<ResourceDownloadDialog> dialog = texturePackDialog();
        auto metadata = std::make_shared<Packwiz::V1::Mod>();
        metadata->name = QStringLiteral("Faithful");
        metadata->provider = ModPlatform::ResourceProvider::MODRINTH;
        metadata->projectId = QStringLiteral("faithful-id");
        dialog->setResourceMetadata(metadata);

        auto* page = dynamic_cast<QWidget*>(dialog->getPages().first());
        auto* description = page->findChild<QTextBrowser*>(QStringLiteral("packDescription"));
        auto* view = page->findChild<QListView*>(QStringLiteral("packView"));
        QVERIFY(description && view);
        QCOMPARE(server().hits("/v2/project/faithful-id"), 0);
        QVERIFY(description->toPlainText() != "The resource was not found");
        // Asks for at least one hit and not exactly one, because the details of a selected entry
        // are read from the same address as the look-up.
        QTRY_VERIFY_WITH_TIMEOUT(server().hits("/v2/project/faithful-id") > 0, 6000);
        QTRY_VERIFY(view->currentIndex().isValid());
        // The metadata says "Faithful" and the served project "faithful", so the lower-case title
        // shows that the row was filled from the server's answer.
        QCOMPARE(view->currentIndex().data(ResourceModel::TitleRole).toString(), "faithful");
        QVERIFY(description->toPlainText() != "The resource was not found");
        delete dialog;
    }

    // The first case with a readable list. Of the five versions served, 1.20.1, 1.7.10 and 1.6.1
    // are left out and 1.6 and 1.5.2 remain, both in the search and in the request for files.
    void texturePackVersions()
    {
        serveGameVersions();
        TexturePackResourceModel model(nullptr, &ModrinthAPI::get(), QStringLiteral("Modrinth"), QStringLiteral("ModrinthPacks"));
        QCOMPARE(model.debugName(), "Modrinth (Model)");
        model.searchWithTerm(QString(""), 0);
        // The search is sent after the list has been read, so waiting for it also makes sure that
        // createVersionsArguments() below finds the versions in memory.
        QTRY_COMPARE(server().hits("/v2/search"), 1);
        // Entries within one inner list are alternatives and the inner lists are combined: version
        // 1.6 or 1.5.2, and a resource pack.
        QCOMPARE(A::modrinthFacets(server()).first(), R"([["versions:1.6","versions:1.5.2"],["project_type:resourcepack"]])");
        const auto files = model.createVersionsArguments({});
        QCOMPARE(files.resourceType, ModPlatform::ResourceType::TEXTURE_PACK);
        QCOMPARE(texts(files.mcVersions), (QStringList{"1.6", "1.5.2"}));
    }

    // Once read, the versions serve without waiting, even with the list gone.
    void flameTexturePacks_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::newRow("1.5.2") << "old";
        QTest::newRow("1.20.1") << "fabric";
    }
    void flameTexturePacks()
    {
        QFETCH(QString, instance);
        // The fetched local variable hides the member function of the same name, hence the
        // explicit this.
        FlameTexturePackModel model(this->instance(instance)->texturePackList());
        QCOMPARE(model.debugName(), "Flame (Model)");
        QCOMPARE(model.metaEntryBase(), "FlameMods");
        const auto search = model.createSearchArguments();
        QCOMPARE(search.type, ModPlatform::ResourceType::RESOURCE_PACK);
        // Unlike the Modrinth model, this one searches for the instance's own game version,
        // whichever it is, and as a resource pack. The request for files below has no version
        // limit and asks for texture packs.
        QCOMPARE(texts(search.versions), QStringList{this->instance(instance)->getPackProfile()->getComponentVersion("net.minecraft")});
        const auto files = model.createVersionsArguments({});
        QVERIFY(!files.mcVersions);
        QCOMPARE(files.resourceType, ModPlatform::ResourceType::TEXTURE_PACK);

        auto version = D::version(QStringLiteral("t-1"), QStringLiteral("1.0"));
        QVERIFY(model.checkVersionFilters(version));
        // The same version passes with a download address and is rejected without one, so the
        // missing address alone decides.
        version.downloadUrl.clear();
        QVERIFY(!model.checkVersionFilters(version));
    }

    // Kind, offset, text and sorting, the data packs' loader, nothing else; the same text again sends nothing.
    void packArguments_data()
    {
        // Chooses the model class in packArguments(): 0 for resource packs, 1 for shader packs,
        // and anything else for data packs.
        QTest::addColumn<int>("kind");
        QTest::addColumn<ModPlatform::ResourceType>("type");
        // Separate from "type" because the two differ for data packs, which are searched as
        // DATA_PACK while their files are asked for as MOD.
        QTest::addColumn<ModPlatform::ResourceType>("versionType");
        QTest::addColumn<QString>("facets");
        using T = ModPlatform::ResourceType;
        QTest::newRow("resource packs") << 0 << T::RESOURCE_PACK << T::RESOURCE_PACK << R"([["project_type:resourcepack"]])";
        QTest::newRow("shader packs") << 1 << T::SHADER_PACK << T::SHADER_PACK << R"([["project_type:shader"]])";
        QTest::newRow("data packs") << 2 << T::DATA_PACK << T::MOD << R"([["categories:datapack"],["project_type:datapack"]])";
    }
    void packArguments()
    {
        QFETCH(int, kind);
        QFETCH(ModPlatform::ResourceType, type);
        QFETCH(ModPlatform::ResourceType, versionType);
        QFETCH(QString, facets);
        const ResourceAPI* api = &ModrinthAPI::get();
        const QString name = QStringLiteral("Modrinth"), base = QStringLiteral("ModrinthPacks");
        std::unique_ptr<ResourceModel> model;
        if (kind == 0)
            model = std::make_unique<ResourcePackResourceModel>(nullptr, api, name, base);
        else if (kind == 1)
            model = std::make_unique<ShaderPackResourceModel>(nullptr, api, name, base);
        else
            model = std::make_unique<DataPackResourceModel>(nullptr, api, name, base);
        QCOMPARE(model->debugName(), "Modrinth (Model)");
        QCOMPARE(model->metaEntryBase(), "ModrinthPacks");

        // One hit is enough: the row count going from 0 to 1 tells that the first search is
        // finished before the second is tried.
        server().serve("/v2/search", Reply::ok(A::modrinthPage({A::modrinthHit("p1", "P1")})));
        server().serve("/v2/project/p1/version", Reply::ok("[]"));
        server().serve("/v2/project/p1", Reply::ok(PlatformAnswers::text(PlatformAnswers::modrinthProject("p1", "p1"))));
        model->searchWithTerm(QString(""), 0);
        QTRY_COMPARE(model->rowCount(), 1);
        // Repeats the finished search. The 50 ms let a wrongly sent request arrive, and comparing
        // the whole list of recorded facets with one entry shows that there was a single search.
        model->searchWithTerm(QString(""), 0);
        QTest::qWait(50);
        QCOMPARE(A::modrinthFacets(server()), QStringList{facets});

        ResourceAPI::SearchArgs search;
        // Called by name through the meta-object, so the base class pointer reaches whichever
        // model was built. Model and test share a thread, so the call is direct and the result is
        // filled in on return.
        QMetaObject::invokeMethod(model.get(), "createSearchArguments", Q_RETURN_ARG(ResourceAPI::SearchArgs, search));
        QCOMPARE(search.type, type);
        QCOMPARE(search.loaders, kind == 2 ? QSet<ModLoaderType>{ModLoaderType::DataPack} : QSet<ModLoaderType>{});
        // Filters left unset stay out of the request, so a value appearing in one of them would
        // narrow the search unasked.
        QVERIFY(!search.versions && !search.side && !search.categoryIds && !search.openSource && search.disclosures.isEmpty());

        // Both answers taken, so that none is still on its way when the test's server goes.
        QSignalSpy versions(model.get(), &ResourceModel::versionListUpdated);
        // Both spies exist before loadEntry() starts the requests; a signal sent earlier than its
        // spy would be lost and the wait below would time out.
        QSignalSpy details(model.get(), &ResourceModel::projectInfoUpdated);
        model->loadEntry(model->index(0));
        QTRY_VERIFY(versions.size() == 1 && details.size() == 1);
        QCOMPARE(server().hits("/v2/project/p1/version"), 1);
        const QString loaders = A::query(server().received("/v2/project/p1/version").first().url, "loaders");
        // The data pack loader has to reach the version request as well as the search facets; the
        // other two kinds name none.
        QCOMPARE(loaders, kind == 2 ? R"(["datapack"])" : QString());
        ResourceAPI::VersionSearchArgs files;
        QMetaObject::invokeMethod(model.get(), "createVersionsArguments", Q_RETURN_ARG(ResourceAPI::VersionSearchArgs, files),
                                  Q_ARG(QModelIndex, model->index(0)));
        QCOMPARE(files.resourceType, versionType);
        QVERIFY(!files.mcVersions && !files.includeChangelog);
    }

    void screenshot()
    {
        // When this case is run alone, no earlier one has read the version list, so it is served
        // here too.
        serveGameVersions();
        QJsonArray hits;
        for (const auto& [id, title] :
             {std::pair{"faithful", "Faithful 32x"}, {"classic", "Classic Textures"}, {"sphax", "Sphax PureBDcraft"}}) {
            QJsonObject hit = A::modrinthHit(QLatin1String(id), QLatin1String(title));
            hit.insert("project_type", "resourcepack");
            hits.append(hit);
        }
        server().serve("/v2/search", Reply::ok(A::modrinthPage(hits)));
        QPointer<ResourceDownloadDialog> dialog = texturePackDialog();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* page = dynamic_cast<ResourcePage*>(dialog->getPages().first());
        QTRY_COMPARE(page->model()->rowCount(), 3);
        // The project answer is built from the search hit, with the two fields added that the
        // details need: "id" and the long text in "body".
        QJsonObject details = hits.first().toObject();
        details.insert("id", "faithful");
        details.insert("body", "# Faithful 32x\n\nThe classic look at twice the resolution, for the old game versions.");
        server().serve("/v2/project/faithful", Reply::ok(PlatformAnswers::text(details)));
        PlatformAnswers::ModrinthVersion file;
        file.projectId = file.versionId = QStringLiteral("faithful");
        file.fileName = QStringLiteral("Faithful-1.5.2.zip");
        file.loaders = {QStringLiteral("minecraft")};
        file.gameVersions = {QStringLiteral("1.5.2")};
        file.versionNumber = QStringLiteral("1.5.2-r4");
        // Details and versions have to be served before the row is selected, because the selection
        // asks for both.
        server().serve("/v2/project/faithful/version", Reply::ok(PlatformAnswers::text(QJsonArray{file.json()})));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("packView"));
        list->setCurrentIndex(page->model()->index(0));
        QTRY_VERIFY(dialog->findChild<QComboBox*>(QStringLiteral("versionSelectionBox"))->currentData().toInt() == 0);
        // "twice" occurs in the served body and not in the title, so finding it means that the
        // details have arrived and are displayed.
        QTRY_VERIFY(dialog->findChild<QTextBrowser*>(QStringLiteral("packDescription"))->toPlainText().contains("twice"));
        dialog->resize(900, 600);
        TestSupport::grabToPng(dialog, QStringLiteral("download-dialog-texturepacks"), QSize(900, 600), D::reviewFolder());
        delete dialog;
    }

    // The data pack model names a loader in its search arguments, as packArguments() shows, but
    // the Flame search must go out without a loader parameter.
    void flameDataPacks()
    {
        DataPackResourceModel model(nullptr, &FlameAPI::get(), QStringLiteral("Flame"), QStringLiteral("FlameMods"));
        model.searchWithTerm(QStringLiteral("x"), 0);
        QTRY_COMPARE(server().hits("/v1/mods/search"), 1);
        QVERIFY(!server().received("/v1/mods/search").first().url.query().contains("modLoaderType"));
    }
};

// Written out instead of using QTEST_MAIN because the tests need an Application object. It is
// created before the test object and so outlives its members, and the result of qExec() becomes
// the exit code.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    PackModelsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PackModelsTest.moc"
