/*
 * Works the mod download dialog through its widgets, as a player would, and checks the requests,
 * rows and files that result. Before each test init() resets the services and serves two projects,
 * sodium and lithium, and two categories. A test replaces the answers it needs and then calls
 * open(), which starts the first requests, so answers and settings have to be in place by then.
 * The QTRY macros run the event loop until an answer has been handled; a plain check right after a
 * click tests what happens at once. One instance serves the whole run, so downloaded files stay in
 * its mods folder.
 */
#include "ui/download/ModPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "DownloadServices.h"
#include "GameMetadataFixture.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "SearchAnswers.h"
#include "TaskFixtures.h"
#include "TestResourcePage.h"
#include "filesystem/Paths.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "platforms/Packwiz.h"
#include "settings/SettingsObject.h"
#include "ui/download/ProjectDescriptionPage.h"

using ResourceDownload::ModPage;
using ResourceDownload::ResourceDownloadDialog;
using Reply = TestHttpServer::Reply;
namespace D = DownloadDialogs;
namespace A = SearchAnswers;

namespace {

// Searches the whole tree below the page by object name. The result is null when the name or the
// type doesn't fit, and callers use it unchecked, so a widget renamed in the dialog has to be
// renamed here too.
template <typename T>
T* child(QWidget* page, const char* name)
{
    return page->findChild<T*>(QLatin1String(name));
}

// Category boxes are made from the server's answer, so they are found by their text. The match is
// exact, and the first box that fits is returned, or null when there is none.
QCheckBox* boxNamed(QWidget* owner, const QString& text)
{
    for (QCheckBox* box : owner->findChildren<QCheckBox*>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

// Describes a file without serving it: "sodium-f" becomes sodium-f.jar. The hash "0" is no SHA-512
// value, so a test that downloads has to put in a real hash and address, or use servedFile().
QJsonObject modrinthFile(const QString& project, const QString& id, const QStringList& loaders)
{
    PlatformAnswers::ModrinthVersion version;
    version.projectId = project;
    version.versionId = id;
    version.fileName = id + QStringLiteral(".jar");
    version.sha512 = QStringLiteral("0");
    version.loaders = loaders;
    return version.json();
}

}  // namespace

// Members are destroyed in reverse order, which takes the dialog down before its parent and both
// before the instance and the services. cleanup() keeps the same order between tests.
class ModPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    DownloadServices m_services;
    std::unique_ptr<MinecraftInstance> m_instance;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<ResourceDownloadDialog> m_dialog;

    TestHttpServer& server() { return m_services.server(); }
    static SettingsObject* settings() { return launcherApplication()->settings(); }
    // Page 0 is the one that searches Modrinth's /v2 paths. The cast gives null if the page at
    // that number is of another type.
    ModPage* page(int number = 0) const { return dynamic_cast<ModPage*>(m_dialog->getPages().at(number)); }
    // Replaces any dialog still open, then shows the new one. Pass true to hold back the search
    // that otherwise starts on opening. A failed check leaves only this helper, and the calling
    // test goes on.
    void open(bool suppressInitialSearch = false)
    {
        m_dialog.reset(
            ResourceDownloadDialog::createMod(m_parent.get(), m_instance->loaderModList(), m_instance.get(), suppressInitialSearch));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    // Each project gets one Fabric file and one Quilt file. The number of entries in the version
    // box therefore shows which loaders the filter lets through: one on the Fabric instance, two
    // once Quilt is ticked as well.
    void serveProjects()
    {
        server().serve("/v2/search",
                       Reply::ok(A::modrinthPage({A::modrinthHit("sodium", "Sodium"), A::modrinthHit("lithium", "Lithium")})));
        server().serve("/v2/tag/category", Reply::ok(R"([{"name":"adventure","project_type":"mod","header":"categories","icon":""},)"
                                                     R"({"name":"optimization","project_type":"mod","header":"categories","icon":""}])"));
        for (const char* id : {"sodium", "lithium"}) {
            const QString project = QLatin1String(id);
            QJsonObject details = PlatformAnswers::modrinthProject(project, project);
            // The title differs from the id only in its first letter, as in "sodium" and "Sodium",
            // so a test can tell which of the two it was given.
            details.insert("title", project.left(1).toUpper() + project.mid(1));
            details.insert("description", QStringLiteral("About ") + project);
            details.insert("body", QStringLiteral("# %1\n\nMakes the game faster.\n\n- Rendering\n- Lighting").arg(project));
            server().serve(QStringLiteral("/v2/project/") + project, Reply::ok(PlatformAnswers::text(details)));
            // The answer holds both files whatever the request asks for, so it is left to the page
            // to drop those that don't fit.
            server().serve(QStringLiteral("/v2/project/%1/version").arg(project),
                           Reply::ok(PlatformAnswers::text(QJsonArray{modrinthFile(project, project + "-f", {"fabric"}),
                                                                      modrinthFile(project, project + "-q", {"quilt"})})));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        QVERIFY(D::startApplication(m_data.path()));
        m_instance = D::fabricInstance(m_data.filePath(QStringLiteral("instances/fabric")));
        QVERIFY(m_instance);
    }
    void init()
    {
        QVERIFY(m_services.reset());
        // Metadata requests go to the test server too. The address is taken from the server after
        // the reset.
        m_services.environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"),
                                                       server().url(QStringLiteral("/meta/")).toString());
        A::serveEmpty(server());
        // This comes after serveEmpty() so that the two projects take the place of the empty
        // search answer.
        serveProjects();
        // categories() changes this setting, so it is set again for each test.
        // updateCapabilities() has to follow a change of the key for the launcher to take it up.
        settings()->set(QStringLiteral("FlameKeyOverride"), QString());
        launcherApplication()->updateCapabilities();
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(1000, 800);
    }
    void cleanup()
    {
        // The dialog is created with m_parent as its parent and is also held by m_dialog. It has
        // to go first: a Qt parent deletes its children, and the smart pointer would then delete
        // the dialog a second time.
        m_dialog.reset();
        m_parent.reset();
    }

    void filterPane()
    {
        open();
        ModFilterWidget* filter = page()->filterWidget();
        QCOMPARE(filter->parentWidget(), child<QWidget>(page(), "splitter"));
        // The pane starts hidden and each click on the button toggles it. click() runs its
        // handlers before it returns, so no waiting is needed.
        QVERIFY(filter->isHidden());
        auto* button = child<QPushButton>(page(), "resourceFilterButton");
        QVERIFY(button->isVisible());
        button->click();
        QVERIFY(filter->isVisible());
        button->click();
        QVERIFY(filter->isHidden());
    }

    // One request per page; its answer fills the category group, and a tick searches at once.
    void categories()
    {
        // The key has to be set before open(), because the dialog then also holds a Flame page,
        // whose own category request is counted at /v1/categories below.
        settings()->set(QStringLiteral("FlameKeyOverride"), QStringLiteral("key"));
        launcherApplication()->updateCapabilities();
        open();
        auto* group = child<QGroupBox>(page(), "categoryGroup");
        QTRY_COMPARE(group->findChildren<QCheckBox*>().size(), 2);
        QCOMPARE(server().hits("/v2/tag/category"), 1);
        QCOMPARE(server().hits("/v1/categories"), 1);
        QTRY_COMPARE(page()->model()->rowCount(), 2);

        // click() works although the filter pane is still hidden. The first search came from
        // opening the dialog, so this tick makes the second and the Quilt tick the third.
        boxNamed(group, "adventure")->click();
        QVERIFY(page()->model()->isSearching());
        QTRY_COMPARE(server().hits("/v2/search"), 2);
        QVERIFY(A::modrinthFacets(server()).last().contains(R"(["categories:adventure"])"));
        boxNamed(child<QGroupBox>(page(), "loaderGroup"), "Quilt")->click();
        QVERIFY(page()->model()->isSearching());
        QTRY_COMPARE(server().hits("/v2/search"), 3);
        // The instance's Fabric loader is already in the filter, and Quilt joins it. The loaders
        // come from a set without a fixed order, so either order is accepted.
        QVERIFY(A::modrinthFacets(server()).last().startsWith(R"([["categories:fabric","categories:quilt"])") ||
                A::modrinthFacets(server()).last().startsWith(R"([["categories:quilt","categories:fabric"])"));
    }

    void categoriesFail()
    {
        server().serve("/v2/tag/category", Reply::withStatus(500));
        open();
        // The search results have to arrive even though the category request fails.
        QTRY_COMPARE(page()->model()->rowCount(), 2);
        QTRY_COMPARE(server().hits("/v2/tag/category"), 1);
        // The hit is counted when the request arrives, before the page has handled the failure,
        // and no signal says that no boxes will come. The short wait gives a wrong box time to
        // appear.
        QTest::qWait(50);
        QVERIFY(child<QGroupBox>(page(), "categoryGroup")->findChildren<QCheckBox*>().isEmpty());
    }

    // A new sort searches without the typing delay; an unchanged search keeps the rows but drops the current one.
    void searches()
    {
        open();
        QTRY_COMPARE(page()->model()->rowCount(), 2);
        QTRY_VERIFY(!page()->model()->isSearching());
        auto* list = child<QListView>(page(), "packView");
        list->setCurrentIndex(page()->model()->index(1));
        // The files of the chosen row have to be loaded first, or the empty box checked below
        // would prove nothing.
        QTRY_VERIFY(child<QComboBox>(page(), "versionSelectionBox")->count() > 0);

        // Term, sort and filter are unchanged, so no request goes out and the count stays at 1.
        // The version box and the description are emptied along with the current row.
        page()->triggerSearch();
        QVERIFY(!page()->model()->isSearching());
        QCOMPARE(page()->model()->rowCount(), 2);
        QVERIFY(!list->currentIndex().isValid());
        QCOMPARE(child<QComboBox>(page(), "versionSelectionBox")->count(), 0);
        QVERIFY(child<ProjectDescriptionPage>(page(), "packDescription")->toPlainText().isEmpty());
        QCOMPARE(server().hits("/v2/search"), 1);

        // Row 2 of the box is "follows", the order that the model knows as sort value 3.
        child<QComboBox>(page(), "sortByBox")->setCurrentIndex(2);
        QVERIFY(page()->model()->isSearching());
        QTRY_COMPARE(server().hits("/v2/search"), 2);
        QCOMPARE(A::query(server().received("/v2/search").last().url, "index"), "follows");
    }

    // Changing one installed mod's version: a loader tick reloads that project's files and nothing else.
    void singleProject()
    {
        // The opening search is held back, since the test expects no search request at all.
        open(true);
        auto meta = std::make_shared<Packwiz::V1::Mod>();
        meta->name = QStringLiteral("Sodium");
        meta->provider = ModPlatform::ResourceProvider::MODRINTH;
        meta->projectId = QStringLiteral("sodium");
        // Provider and project id pick the page and the project. From here the dialog loads only
        // the files of sodium.
        m_dialog->setResourceMetadata(meta);
        auto* versions = child<QComboBox>(page(), "versionSelectionBox");
        // Two files are served, but only the Fabric one fits the instance. After the Quilt tick
        // below, both do.
        QTRY_COMPARE(versions->count(), 1);
        QCOMPARE(server().hits("/v2/project/sodium/version"), 1);
        QVERIFY(child<QPushButton>(page(), "resourceFilterButton")->isVisible());

        boxNamed(child<QGroupBox>(page(), "loaderGroup"), "Quilt")->click();
        QTRY_COMPARE(server().hits("/v2/project/sodium/version"), 2);
        QTRY_COMPARE(versions->count(), 2);
        QCOMPARE(server().hits("/v2/search"), 0);
        // With a single project there is nothing to choose from, so the result list is hidden
        // while the filter button stays.
        QVERIFY(child<QListView>(page(), "packView")->isHidden());
        QTRY_VERIFY(!child<ProjectDescriptionPage>(page(), "packDescription")->toPlainText().isEmpty());
        m_dialog->resize(900, 600);
        TestSupport::grabToPng(m_dialog.get(), QStringLiteral("download-change-version"), QSize(900, 600), D::reviewFolder());
    }

    // A platform's file name reaches the download task, which refuses one that leaves the mods folder.
    void unsafeFileName()
    {
        QJsonObject file = modrinthFile("sodium", "sodium-f", {"fabric"});
        QJsonArray files = file.value("files").toArray();
        QJsonObject primary = files.first().toObject();
        // Joined to the mods folder, this name would point to its parent folder.
        primary.insert("filename", "../x.jar");
        primary.insert("url", server().url(QStringLiteral("/files/x.jar")).toString());
        // The hash matches the served body "jar", so a wrong checksum can't be what decides the
        // outcome.
        primary.insert("hashes",
                       QJsonObject{{"sha512", QString::fromLatin1(QCryptographicHash::hash("jar", QCryptographicHash::Sha512).toHex())}});
        // Qt's JSON values are copies, so each change has to be written back outwards: the entry
        // into the array, then the array into the file object.
        files[0] = primary;
        file.insert("files", files);
        server().serve("/v2/project/sodium/version", Reply::ok(PlatformAnswers::text(QJsonArray{file})));
        server().serve("/files/x.jar", Reply::ok("jar"));
        open();
        QTRY_COMPARE(page()->model()->rowCount(), 2);
        child<QListView>(page(), "packView")->setCurrentIndex(page()->model()->index(0));
        auto* select = child<QPushButton>(page(), "resourceSelectionButton");
        // The button is enabled only once a file has been loaded for the chosen row.
        QTRY_VERIFY(select->isEnabled());
        select->click();
        const auto tasks = m_dialog->getTasks();
        QCOMPARE(tasks.size(), 1);
        // The platform's reader already makes it a plain name; the task would refuse any other.
        QVERIFY(FS::isPlainFileName(tasks.first()->getFilename()));
        // The task is expected to succeed: the file lands in the mods folder under its plain name,
        // and nothing appears one level up.
        QVERIFY(TestSupport::runToEnd(*tasks.first()));
        const QDir mods = m_instance->loaderModList()->dir();
        QVERIFY(!QFileInfo::exists(mods.absoluteFilePath("../x.jar")));
        QVERIFY(QFileInfo::exists(mods.absoluteFilePath(tasks.first()->getFilename())));
    }

    // File served from the loopback server, with its hash.
    QJsonObject servedFile(const QString& project, const QString& id, const QJsonArray& dependencies = {})
    {
        // The body of the file is its own version id, so hash and content agree: sodium-1.jar
        // holds the text "sodium-1". The call also registers the download on the server, so it has
        // to come after the reset in init().
        PlatformAnswers::ModrinthVersion version;
        version.projectId = project;
        version.versionId = id;
        version.fileName = id + QStringLiteral(".jar");
        version.url = server().url(QStringLiteral("/files/") + version.fileName).toString();
        version.sha512 = QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha512).toHex());
        version.dependencies = dependencies;
        server().serve(QStringLiteral("/files/") + version.fileName, Reply::ok(id.toUtf8()));
        return version.json();
    }

    // As a player: search, narrow by a category, pick two mods, confirm with the dependency the dialog
    // adds; the tasks download all three into the mods folder with their metadata.
    void pickAndDownload()
    {
        server().serve("/v2/project/sodium/version", Reply::ok(PlatformAnswers::text(QJsonArray{servedFile(
                                                         "sodium", "sodium-1", {PlatformAnswers::modrinthDependency("fabric-api")})})));
        server().serve("/v2/project/lithium/version", Reply::ok(PlatformAnswers::text(QJsonArray{servedFile("lithium", "lithium-1")})));
        // fabric-api is not among the search results. It can be reached only as the dependency
        // named by sodium's file.
        server().serve("/v2/project/fabric-api",
                       Reply::ok(PlatformAnswers::text(PlatformAnswers::modrinthProject("fabric-api", "fabric-api"))));
        server().serve("/v2/project/fabric-api/version", Reply::ok(PlatformAnswers::text(QJsonArray{servedFile("fabric-api", "fapi-1")})));
        settings()->set(QStringLiteral("ModDependenciesDisabled"), false);
        open();
        auto* group = child<QGroupBox>(page(), "categoryGroup");
        QTRY_COMPARE(group->findChildren<QCheckBox*>().size(), 2);
        child<QPushButton>(page(), "resourceFilterButton")->click();
        boxNamed(group, "optimization")->click();
        QTRY_COMPARE(server().hits("/v2/search"), 2);
        QVERIFY(A::modrinthFacets(server()).last().contains(R"(["categories:optimization"])"));
        // The search answer is the same for any category, so the row count could still be that of
        // the first search. The check that follows makes sure the second one has ended.
        QTRY_COMPARE(page()->model()->rowCount(), 2);
        QTRY_VERIFY(!page()->model()->isSearching());

        auto* list = child<QListView>(page(), "packView");
        auto* select = child<QPushButton>(page(), "resourceSelectionButton");
        // Files load separately for each row, so the button is waited for in each round.
        for (int row : {0, 1}) {
            list->setCurrentIndex(page()->model()->index(row));
            QTRY_VERIFY(select->isEnabled());
            select->click();
        }
        QCOMPARE(m_dialog->getTasks().size(), 2);
        // The answer has to be ready before the click, because a modal dialog can hold click()
        // until it is closed.
        ModalAnswers answers({ModalAnswers::accept()});
        m_dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QTRY_COMPARE(m_dialog->result(), int(QDialog::Accepted));

        QStringList names;
        // The list now has three tasks, the dependency having joined the two picked mods.
        for (const auto& task : m_dialog->getTasks()) {
            names.append(task->getName());
            QVERIFY(TestSupport::runToEnd(*task));
        }
        // Sorting makes the check independent of task order. Capitals sort before small letters,
        // so "fabric-api" comes last.
        names.sort();
        QCOMPARE(names, (QStringList{"Lithium", "Sodium", "fabric-api"}));
        const QDir mods = m_instance->loaderModList()->dir();
        for (const char* file : {"sodium-1.jar", "lithium-1.jar", "fapi-1.jar"})
            QVERIFY2(mods.exists(QLatin1String(file)), file);
        const QDir index = m_instance->loaderModList()->indexDir();
        // Metadata files are named after the project and jars after the version id, so fapi-1.jar
        // goes with fabric-api.pw.toml.
        for (const char* metadata : {"sodium.pw.toml", "lithium.pw.toml", "fabric-api.pw.toml"})
            QVERIFY2(index.exists(QLatin1String(metadata)), metadata);
    }

    void screenshot()
    {
        // The game metadata has to be served before open(), and each wait below covers a part of
        // the picture that loads on its own: game versions, categories, rows and files.
        GameMetadataFixture::serve(server());
        open();
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded());
        auto* group = child<QGroupBox>(page(), "categoryGroup");
        QTRY_COMPARE(group->findChildren<QCheckBox*>().size(), 2);
        QTRY_COMPARE(page()->model()->rowCount(), 2);
        QTRY_VERIFY(!page()->model()->isSearching());
        child<QPushButton>(page(), "resourceFilterButton")->click();
        child<QListView>(page(), "packView")->setCurrentIndex(page()->model()->index(0));
        QTRY_VERIFY(child<QComboBox>(page(), "versionSelectionBox")->count() > 0);
        m_dialog->resize(1000, 700);
        TestSupport::grabToPng(m_dialog.get(), QStringLiteral("download-dialog-mods"), QSize(1000, 700), D::reviewFolder());
    }
};

// As the fields include widgets, the Application has to exist before the test object and outlive
// it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ModPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ModPageTest.moc"
