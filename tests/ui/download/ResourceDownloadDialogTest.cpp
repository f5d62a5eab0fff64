/*
 * Drives the resource download dialog from picking projects to the review and the final list of
 * tasks, with a local test server giving the platforms' answers. The application and the instance
 * are created once, while init() resets the services and settings and opens a new resource pack
 * dialog for each test. Tests that need another kind of dialog call open() again, which replaces
 * the first. Review, question and progress windows block the click that opens them, so their
 * answers are queued in a ModalAnswers object beforehand. Projects get into a page through pick(),
 * which uses the page's own list and button.
 */
#include "ui/download/ResourceDownloadDialog.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "DownloadServices.h"
#include "ModalAnswers.h"
#include "PlatformAnswers.h"
#include "Screenshot.h"
#include "TestResourcePage.h"
#include "UrlSpy.h"
#include "platforms/Packwiz.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/ReviewMessageBox.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/PageView.h"

using ResourceDownload::ResourceDownloadDialog;
using Type = ModPlatform::IndexedVersionType;
using Reply = TestHttpServer::Reply;
namespace D = DownloadDialogs;

namespace {

// The review's rows: each resource's name, then its details.
QStringList reviewRows(QWidget* review)
{
    // Expects a tree whose first top-level item holds one child per resource, with the details as
    // grandchildren. Column 0 is the one read, and the order is the one on screen, so callers can
    // check the sorting too.
    QStringList rows;
    auto* tree = review->findChild<QTreeWidget*>();
    const QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem* row = root->child(i);
        QStringList texts{row->text(0)};
        for (int j = 0; j < row->childCount(); ++j)
            texts.append(row->child(j)->text(0));
        rows.append(texts.join(QStringLiteral(" | ")));
    }
    return rows;
}

}  // namespace

// Members are destroyed in reverse order, so the instance goes before the temporary folder that
// holds its files.
class ResourceDownloadDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    DownloadServices m_services;
    // Shared by all tests; what a test changes in it is not undone by init().
    std::unique_ptr<MinecraftInstance> m_instance;
    std::unique_ptr<QWidget> m_parent;
    // Does not own the dialog. It turns null when the dialog is destroyed, also when that happens
    // through the parent, so deleting it again is harmless.
    QPointer<ResourceDownloadDialog> m_dialog;

    static SettingsObject* settings() { return launcherApplication()->settings(); }
    TestHttpServer& server() { return m_services.server(); }

    void open(ResourceFolderModel* base,
              const QString& type = QStringLiteral("resource packs"),
              const QString& key = QStringLiteral("RPDownloadGeometry"))
    {
        // The old dialog goes first, so its replacement reads the settings as the old one left
        // them.
        delete m_dialog;
        m_dialog = D::packDialog(m_parent.get(), m_instance.get(), base, type, key);
        m_dialog->show();
        // A failure here leaves open() but not the test that called it, although the test is still
        // recorded as failed.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    }
    QPushButton* button(QDialogButtonBox::StandardButton which) const { return m_dialog->findChild<QDialogButtonBox*>()->button(which); }
    // The project as a row of the page, picked with its first version through the page's button.
    ModPlatform::IndexedPack::Ptr pick(int pageNumber, const ModPlatform::IndexedPack& pack)
    {
        // Page 0 is Modrinth and page 1 is CurseForge. The page is brought to the front first, as
        // a user would have to do.
        TestResourcePage* page = D::page(m_dialog, pageNumber);
        m_dialog->container()->selectPage(page->id());
        page->testModel()->addRows({pack});
        // New rows are appended, so the last row is the project just added, whatever the page held
        // before.
        const QModelIndex row = page->testModel()->index(page->testModel()->rowCount() - 1, 0);
        page->form()->packView->setCurrentIndex(row);
        // The button acts on the current row, so the row has to be set before the click.
        page->form()->resourceSelectionButton->click();
        return row.data(Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    }
    static ModPlatform::IndexedPack mod(const QString& id, const QString& name, QList<ModPlatform::Dependency> dependencies = {})
    {
        // The version id comes from the project id: mod("x", "X") has version x-v, which the
        // review lists as file x-v.zip.
        auto version = D::version(id + QStringLiteral("-v"), QStringLiteral("1.0"), Type::Unknown);
        // Fabric matches the loader of the instance that initTestCase() creates.
        version.loaders = {ModLoaderType::Fabric};
        version.dependencies = std::move(dependencies);
        auto pack = D::project(id, name, {version});
        pack.resourceType = ModPlatform::ResourceType::MOD;
        return pack;
    }
    // A Modrinth project whose one file needs nothing; its project answer can come late.
    void serveDependency(const QString& id, int delay = 0)
    {
        // For "dep" this describes version dep-v with the file dep.jar, served under
        // /v2/project/dep and /v2/project/dep/version.
        PlatformAnswers::ModrinthVersion version;
        version.projectId = id;
        version.versionId = id + QStringLiteral("-v");
        version.fileName = id + QStringLiteral(".jar");
        version.sha512 = QStringLiteral("0");
        const QByteArray project = PlatformAnswers::text(PlatformAnswers::modrinthProject(id, id));
        // Only the project's own answer is delayed; the version list is answered at once.
        server().serve(QStringLiteral("/v2/project/") + id, delay ? Reply::slow(project, 4096, delay) : Reply::ok(project));
        server().serve(QStringLiteral("/v2/project/%1/version").arg(id), Reply::ok(PlatformAnswers::text(QJsonArray{version.json()})));
    }
    // Names just the project and leaves the last field empty.
    static ModPlatform::Dependency needs(const QString& project) { return {project, ModPlatform::DependencyType::REQUIRED, {}}; }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the first init(). The application is started on the temporary folder
        // before the instance is created inside it.
        TestSupport::useBuiltInIconTheme();
        QVERIFY(D::startApplication(m_data.path()));
        m_instance = D::fabricInstance(m_data.filePath(QStringLiteral("instances/fabric")));
        QVERIFY(m_instance);
    }
    void init()
    {
        QVERIFY(m_services.reset());
        // A dialog that is closed stores its geometry, so without this the size from one test
        // would carry over into the next.
        for (const char* key : {"RPDownloadGeometry", "TPDownloadGeometry"})
            settings()->set(QLatin1String(key), QString());
        // noDependencyCheck() can switch the check off, and the settings outlive a single test.
        settings()->set(QStringLiteral("ModDependenciesDisabled"), false);
        m_parent = std::make_unique<QWidget>();
        // Tests compare the dialog with exact sizes, such as a height of 675, so the parent's size
        // is fixed as well.
        m_parent->resize(600, 900);
        open(m_instance->resourcePackList());
    }
    void cleanup()
    {
        // The dialog is deleted while its parent still exists; in the other order the parent would
        // take its children with it.
        delete m_dialog;
        m_parent.reset();
    }

    void windowAndButtons()
    {
        QCOMPARE(m_dialog->objectName(), "ResourceDownloadDialog");
        // As built; showing it widens it to what the page's controls need.
        std::unique_ptr<ResourceDownloadDialog> built(D::packDialog(m_parent.get(), m_instance.get(), m_instance->resourcePackList()));
        // This second dialog is never shown, so it still has its initial size. Its smart pointer
        // deletes it at the end of the test, before cleanup() removes the parent.
        QCOMPARE(built->size(), QSize(400, 675));
        QCOMPARE(m_dialog->windowTitle(), "Download resource packs");
        QPushButton* ok = button(QDialogButtonBox::Ok);
        QCOMPARE(ok->text(), "Review and confirm");
        QVERIFY(!ok->isEnabled());
        // Catches web links, so that the check below can tell that the Help button opened none.
        UrlSpy spy({"http", "https"});
        // With nothing selected, neither Return nor Ctrl+Return may open the review or close the
        // dialog.
        for (const auto modifier : {Qt::NoModifier, Qt::ControlModifier})
            QTest::keyClick(m_dialog, Qt::Key_Return, modifier);
        button(QDialogButtonBox::Help)->click();
        QVERIFY(m_dialog->findChildren<ReviewMessageBox*>().isEmpty());
        QVERIFY(m_dialog->isVisible());
        QVERIFY(spy.opened.isEmpty());
        // Without a selection Cancel asks nothing.
        button(QDialogButtonBox::Cancel)->click();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    }

    void geometryPerKind()
    {
        open(m_instance->texturePackList(), QStringLiteral("texture packs"), QStringLiteral("TPDownloadGeometry"));
        QCOMPARE(m_dialog->windowTitle(), "Download texture packs");
        m_dialog->resize(820, 610);
        // Closing the dialog is what saves its geometry, here under the texture pack key.
        m_dialog->reject();
        QVERIFY(!settings()->get(QStringLiteral("TPDownloadGeometry")).toString().isEmpty());
        open(m_instance->texturePackList(), QStringLiteral("texture packs"), QStringLiteral("TPDownloadGeometry"));
        QCOMPARE(m_dialog->size(), QSize(820, 610));
        open(m_instance->resourcePackList());
        // The size saved for texture packs must not reach the resource pack dialog, which opens at
        // its usual height.
        QCOMPARE(m_dialog->height(), 675);
        // The dialog from init() was deleted by open() without being closed, and that must not
        // store anything.
        QVERIFY(settings()->get(QStringLiteral("RPDownloadGeometry")).toString().isEmpty());
    }

    void searchTextFollowsTheUser()
    {
        QTest::keyClicks(D::page(m_dialog, 0)->form()->searchEdit, QStringLiteral("faithful"));
        // Switching the page is what hands over the text; nothing is typed on the second page.
        m_dialog->container()->selectPage(QStringLiteral("curseforge"));
        QCOMPARE(D::page(m_dialog, 1)->getSearchTerm(), "faithful");
    }

    // A project picked again on the other platform replaces the first pick.
    void oneChoicePerProject()
    {
        pick(0, D::project("x", "X", {D::version("x-1", "1.0")}));
        QVERIFY(button(QDialogButtonBox::Ok)->isEnabled());
        // The ids x and 123 differ and the name X is all the projects share, so the second pick
        // has to be matched by name.
        pick(1, D::project("123", "X", {D::version("123-9", "2.0")}, ModPlatform::ResourceProvider::FLAME));
        const auto tasks = m_dialog->getTasks();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first()->getVersion().version, "2.0");
        // The replaced pick has to vanish from its own page too, not just from the list of tasks.
        QVERIFY(D::page(m_dialog, 0)->selectedPacks().isEmpty());
    }

    void cancelReviewAndConfirm()
    {
        for (const QString& name : {QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("beta")})
            pick(0, D::project(name.toLower(), name, {D::version(name.toLower() + "-1", "1.0", Type::Unknown)}));
        QString question;
        {
            // Queued before the click, which does not return until the question is answered. The
            // block ends this object's life before the next one is made for the review.
            ModalAnswers answers({ModalAnswers::click(QMessageBox::No, &question)});
            button(QDialogButtonBox::Cancel)->click();
            QCOMPARE(answers.answered(), 1);
        }
        QCOMPARE(question, "You have 3 selected resources.\nAre you sure you want to close this dialog?");
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->getTasks().size(), 3);

        QStringList rows;
        ModalAnswers answers({[&rows](QWidget* review) {
            rows = reviewRows(review);
            // Child 1 is "beta", because the review sorts the names without regard to case: Alpha,
            // beta, Zeta. A case-sensitive order would put Zeta there.
            review->findChild<QTreeWidget*>()->topLevelItem(0)->child(1)->setCheckState(0, Qt::Unchecked);
            ModalAnswers::accept()(review);
        }});
        // Has to exist before the click, because the dialog finishes while the click is still
        // running.
        QSignalSpy finished(m_dialog.data(), &QDialog::finished);
        button(QDialogButtonBox::Ok)->click();
        QCOMPARE(rows, (QStringList{"Alpha | Filename: alpha-1.zip | Provider: modrinth | Version Type: Unknown",
                                    "beta | Filename: beta-1.zip | Provider: modrinth | Version Type: Unknown",
                                    "Zeta | Filename: zeta-1.zip | Provider: modrinth | Version Type: Unknown"}));
        // If the signal never came, value() yields an empty variant that reads as 0, which is
        // Rejected, so the test fails instead of crashing.
        QCOMPARE(finished.value(0).value(0).toInt(), int(QDialog::Accepted));
        QStringList names;
        for (const auto& task : m_dialog->getTasks())
            names.append(task->getName());
        // Sorted because the order of the tasks is not part of what is tested.
        names.sort();
        QCOMPARE(names, (QStringList{"Alpha", "Zeta"}));
    }

    // A mod dialog checks the dependencies; Back takes them out again and keeps the user's pick.
    void dependenciesReviewedAndBack()
    {
        open(m_instance->loaderModList(), QStringLiteral("mods"), QString());
        // The answers must be in place before OK is clicked, since that click starts the
        // dependency check.
        serveDependency(QStringLiteral("dep"));
        pick(0, mod(QStringLiteral("x"), QStringLiteral("X"), {needs(QStringLiteral("dep"))}));
        QStringList rows;
        ModalAnswers answers({[&rows](QWidget* review) {
            rows = reviewRows(review);
            TestSupport::grabToPng(review, QStringLiteral("download-review"), QSize(), D::reviewFolder());
            // Rejecting the review is the same as pressing Back.
            ModalAnswers::reject()(review);
        }});
        button(QDialogButtonBox::Ok)->click();
        // The dependency has its own row naming the mod that needs it, although the user never
        // picked it.
        QCOMPARE(rows, (QStringList{"dep | Filename: dep.jar | Provider: modrinth | Required by: X | Version Type: Release",
                                    "X | Filename: x-v.zip | Provider: modrinth | Version Type: Unknown"}));
        QCOMPARE(server().hits("/v2/project/dep/version"), 1);
        // After Back the dependency is dropped again, so a second OK starts from the user's pick
        // alone.
        QCOMPARE(m_dialog->getTasks().size(), 1);
        QCOMPARE(m_dialog->getTasks().first()->getName(), "X");
        QVERIFY(button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(m_dialog->isVisible());
    }

    // Switched off, or in a pack dialog, OK goes straight to the review.
    void noDependencyCheck_data()
    {
        QTest::addColumn<bool>("mods");
        QTest::newRow("switched off") << true;
        QTest::newRow("pack dialog") << false;
    }
    void noDependencyCheck()
    {
        QFETCH(bool, mods);
        // In the "pack dialog" row this stores false, so the setting allows the check and it is
        // the kind of dialog that has to prevent it.
        settings()->set(QStringLiteral("ModDependenciesDisabled"), mods);
        if (mods)
            open(m_instance->loaderModList(), QStringLiteral("mods"), QString());
        // Served although it should not be asked for: a check that ran by mistake would then
        // succeed and show up as a second row and a server hit.
        serveDependency(QStringLiteral("dep"));
        pick(0, mod(QStringLiteral("x"), QStringLiteral("X"), {needs(QStringLiteral("dep"))}));
        QVERIFY(!m_dialog->getModDependenciesTask());
        QStringList rows;
        ModalAnswers answers({[&rows](QWidget* review) {
            rows = reviewRows(review);
            ModalAnswers::reject()(review);
        }});
        button(QDialogButtonBox::Ok)->click();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().startsWith("X |"));
        QCOMPARE(server().hits("/v2/project/dep"), 0);
    }

    // An aborted check shows no review and closes through the question, which may keep the dialog.
    void abortedCheck()
    {
        open(m_instance->loaderModList(), QStringLiteral("mods"), QString());
        // The two-second delay keeps the check running long enough for the progress window to
        // appear and be aborted.
        serveDependency(QStringLiteral("dep"), 2000);
        pick(0, mod(QStringLiteral("x"), QStringLiteral("X"), {needs(QStringLiteral("dep"))}));
        QString progressTitle;
        // The answers are used in order: first Abort in the progress window, then No to the
        // question about closing.
        ModalAnswers answers({[&progressTitle](QWidget* progress) {
                                  progressTitle = progress->windowTitle();
                                  ModalAnswers::press(QStringLiteral("Abort"))(progress);
                              },
                              ModalAnswers::click(QMessageBox::No)});
        // Tells the helper to answer progress windows as well, which has to happen before the
        // click that opens one.
        answers.answerProgressDialogs();
        button(QDialogButtonBox::Ok)->click();
        // Waits, because the question may come after the click has returned.
        QTRY_COMPARE(answers.answered(), 2);
        QCOMPARE(progressTitle, "Checking for dependencies...");
        // The review box already exists as a child of the dialog at this point; what matters is
        // that it was never shown.
        QVERIFY(m_dialog->findChildren<ReviewMessageBox*>().first()->isHidden());
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->getTasks().size(), 1);
    }

    void changeVersion()
    {
        // The whole lookup for project 123 is served up front, because setting the metadata makes
        // the page ask for it.
        const QJsonObject file = PlatformAnswers::FlameFile{123, 5, QStringLiteral("n.zip")}.json();
        server().serve("/v1/mods/123", Reply::ok(PlatformAnswers::text(QJsonObject{{"data", PlatformAnswers::flameProject(123, "N")}})));
        server().serve("/v1/mods/123/description", Reply::ok("{\"data\":\"<p>About N</p>\"}"));
        server().serve("/v1/mods/123/files", Reply::ok(PlatformAnswers::text(QJsonObject{{"data", QJsonArray{file}}})));
        auto meta = std::make_shared<Packwiz::V1::Mod>();
        meta->name = QStringLiteral("N");
        meta->provider = ModPlatform::ResourceProvider::FLAME;
        meta->projectId = 123;
        m_dialog->setResourceMetadata(meta);

        // The provider in the metadata decides the page: FLAME selects CurseForge, although
        // Modrinth was in front.
        QCOMPARE(m_dialog->container()->selectedPage()->id(), "curseforge");
        QCOMPARE(m_dialog->windowTitle(), "Change N version");
        // With one project fixed there is nothing to browse, so the page list, the dialog's
        // buttons and the project list are all hidden.
        QVERIFY(m_dialog->container()->findChild<PageView*>()->isHidden());
        QVERIFY(m_dialog->findChild<QDialogButtonBox*>()->isHidden());
        TestResourcePage* page = D::page(m_dialog, 1);
        QVERIFY(page->form()->packView->isHidden());
        QPushButton* reinstall = nullptr;
        // The button is found by its label, as it has no known object name here.
        for (auto* candidate : page->findChildren<QPushButton*>()) {
            if (candidate->text() == "Reinstall")
                reinstall = candidate;
        }
        QVERIFY(reinstall);
        // It becomes usable once the versions have arrived from the server, so the test has to
        // wait.
        QTRY_VERIFY(reinstall->isEnabled());
        QCOMPARE(server().hits("/v1/mods/123"), 1);
        QCOMPARE(page->form()->versionSelectionBox->currentData().toInt(), 0);
    }

    void changeVersionNotFound()
    {
        server().serve("/v1/mods/999", Reply::withStatus(404, "{}"));
        // A search is answered with an empty result, so it cannot supply another project in place
        // of the missing one.
        server().serve("/v1/mods/search",
                       Reply::ok("{\"data\":[],\"pagination\":{\"index\":0,\"pageSize\":25,\"resultCount\":0,\"totalCount\":0}}"));
        auto meta = std::make_shared<Packwiz::V1::Mod>();
        meta->name = QStringLiteral("Gone");
        meta->provider = ModPlatform::ResourceProvider::FLAME;
        meta->projectId = 999;
        ModalAnswers answers({});
        // Message boxes are turned away however many appear, so none can block the test and their
        // number does not matter.
        answers.alwaysReject("QMessageBox");
        m_dialog->setResourceMetadata(meta);
        TestResourcePage* page = D::page(m_dialog, 1);
        // The failure arrives with the server's reply, so the text is polled rather than read
        // once.
        QTRY_COMPARE(page->form()->packDescription->toPlainText(), "The resource was not found");
    }

    void screenshot()
    {
        // Checks nothing itself; it fills the page with one picked project and one unpicked row
        // and saves the picture for people to look at.
        auto pack = D::project("faithful", "Faithful 32x", {D::version("f-3", "1.20.1-v3"), D::version("f-2", "1.20-v2", Type::Beta)});
        pack.authors = {{"xMrVizzy", "https://example.org/u"}};
        pack.websiteUrl = QStringLiteral("https://example.org/faithful");
        pack.body = QStringLiteral("# Faithful\n\nThe classic look at twice the resolution.\n\n- Every block\n- Every item");
        pick(0, pack);
        D::page(m_dialog, 0)->testModel()->addRows({D::project("stay", "Stay True", {D::version("s-1", "1.0")})});
        m_dialog->resize(900, 600);
        TestSupport::grabToPng(m_dialog, QStringLiteral("download-dialog-resourcepacks"), QSize(900, 600), D::reviewFolder());
    }
};

int main(int argc, char** argv)
{
    // The test object is declared after the application, so it is destroyed first and its widgets
    // and instance never outlive the application.
    Application app(argc, argv);
    ResourceDownloadDialogTest test;
    // The result is the number of failed tests, so the program exits with 0 when everything
    // passed.
    return QTest::qExec(&test, argc, argv);
}
#include "ResourceDownloadDialogTest.moc"
