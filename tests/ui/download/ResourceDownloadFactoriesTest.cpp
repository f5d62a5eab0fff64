/*
 * Builds the download dialogs through their static factories and checks the pages, titles, stored
 * geometry and first requests they give. The application and the instances, with different mod
 * loaders, are made once for the run; the local server, the CurseForge key and the parent widget
 * are set afresh before each test. A test sets the key first and builds its dialog afterwards. The
 * dialogs have m_parent as their parent but are held by a unique_ptr, so they have to be deleted
 * before cleanup() deletes the parent.
 */
#include "ui/download/ResourceDownloadDialog.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "DownloadServices.h"
#include "Screenshot.h"
#include "SearchAnswers.h"
#include "TestResourcePage.h"
#include "UrlSpy.h"
#include "settings/SettingsObject.h"
#include "ui/download/FlameTexturePackModel.h"
#include "ui/download/ModPage.h"
#include "ui/download/TexturePackResourcePage.h"
#include "ui/framework/PageContainer.h"

using ResourceDownload::ResourceDownloadDialog;
namespace D = DownloadDialogs;

namespace {

using Factory = ResourceDownloadDialog* (*)(QWidget*, ResourceFolderModel*, MinecraftInstance*, bool);

// The ids keep the order of the dialog's pages, so comparing the result with a list checks the
// order of the platforms as well as their presence.
QStringList pageIds(ResourceDownloadDialog* dialog)
{
    QStringList ids;
    for (BasePage* page : dialog->getPages())
        ids.append(page->id());
    return ids;
}

}  // namespace

class ResourceDownloadFactoriesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    DownloadServices m_services;
    D::Instances m_instances;
    std::unique_ptr<QWidget> m_parent;

    static SettingsObject* settings() { return launcherApplication()->settings(); }
    // The key is stored before the capabilities are updated, so that a dialog built after this
    // call is given the pages that fit the new key.
    static void setFlameKey(const QString& key)
    {
        settings()->set(QStringLiteral("FlameKeyOverride"), key);
        launcherApplication()->updateCapabilities();
    }
    MinecraftInstance* instance(const QString& name) { return m_instances.at(name).get(); }
    // An overload of the test slot modDialog(), kept outside the slots so that it is not run as a
    // test. The final true holds the first search back, so a test of pages or titles sends no
    // search of its own.
    std::unique_ptr<ResourceDownloadDialog> modDialog(const QString& name)
    {
        MinecraftInstance* target = instance(name);
        return std::unique_ptr<ResourceDownloadDialog>(
            ResourceDownloadDialog::createMod(m_parent.get(), target->loaderModList(), target, true));
    }

private Q_SLOTS:
    // Runs once, after main() has made the Application. The instances are created last because
    // they belong to the started application, and an empty map fails here and not later in a
    // lookup by name.
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        QVERIFY(D::startApplication(m_data.path()));
        m_instances = D::namedInstances(m_data.filePath(QStringLiteral("instances")), {"fabric", "quilt", "liteloader", "vanilla"});
        QVERIFY(!m_instances.empty());
    }
    void init()
    {
        QVERIFY(m_services.reset());
        m_services.environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"),
                                                       m_services.server().url(QStringLiteral("/meta/")).toString());
        SearchAnswers::serveEmpty(m_services.server());
        setFlameKey({});
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(900, 700);
    }
    void cleanup()
    {
        setFlameKey({});
        m_parent.reset();
    }

    // CurseForge serves NeoForge, Forge, Fabric and Quilt only; without a loader nothing is offered.
    void modPages_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<bool>("flameKey");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("Fabric with a key") << "fabric" << true << QStringList{"modrinth", "curseforge"};
        QTest::newRow("Fabric without a key") << "fabric" << false << QStringList{"modrinth"};
        QTest::newRow("Quilt with a key") << "quilt" << true << QStringList{"modrinth", "curseforge"};
        QTest::newRow("LiteLoader only") << "liteloader" << true << QStringList{"modrinth"};
        QTest::newRow("no loader") << "vanilla" << true << QStringList{};
    }
    void modPages()
    {
        // This local hides the member function instance(), so modDialog(instance) below receives
        // the name from the row.
        QFETCH(QString, instance);
        QFETCH(bool, flameKey);
        QFETCH(QStringList, pages);
        setFlameKey(flameKey ? QStringLiteral("key") : QString());
        const auto dialog = modDialog(instance);
        QCOMPARE(pageIds(dialog.get()), pages);
        // qobject_cast takes a QObject pointer, so the page is first cast across from BasePage. A
        // null from either cast fails the test. For the row without a loader the loop has nothing
        // to visit.
        for (BasePage* page : dialog->getPages())
            QVERIFY(qobject_cast<ResourceDownload::ModPage*>(dynamic_cast<QObject*>(page)));
    }

    void modDialog()
    {
        setFlameKey(QStringLiteral("key"));
        // Emptied first, so that a value found after reject() can only come from this dialog being
        // closed.
        settings()->set(QStringLiteral("ModDownloadGeometry"), QString());
        auto dialog = modDialog(QStringLiteral("fabric"));
        QCOMPARE(dialog->parent(), m_parent.get());
        QCOMPARE(dialog->windowTitle(), "Download mods");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The spy has to exist before Help is clicked, as it takes the web address that the click
        // would otherwise open in a browser.
        UrlSpy spy({"http", "https"});
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
        QCOMPARE(spy.opened.size(), 1);
        QVERIFY2(spy.opened.first().toString().contains("Mod-platform"), qPrintable(spy.opened.first().toString()));
        dialog->reject();
        QVERIFY(!settings()->get(QStringLiteral("ModDownloadGeometry")).toString().isEmpty());
    }

    void packDialogs_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("geometryKey");
        // The cast gives the pointer exactly the type of the column, which QTest compares with the
        // type of the value streamed in.
        QTest::newRow("resource packs") << Factory(&ResourceDownloadDialog::createResourcePack) << "Download resource packs"
                                        << "RPDownloadGeometry";
        QTest::newRow("texture packs") << Factory(&ResourceDownloadDialog::createTexturePack) << "Download texture packs"
                                       << "TPDownloadGeometry";
        QTest::newRow("shader packs") << Factory(&ResourceDownloadDialog::createShaderPack) << "Download shader packs"
                                      << "ShaderDownloadGeometry";
        QTest::newRow("data packs") << Factory(&ResourceDownloadDialog::createDataPack) << "Download data packs"
                                    << "DataPackDownloadGeometry";
    }
    // Modrinth always, CurseForge once the application has a key; the texture packs of CurseForge alone
    // come with a model of their own.
    void packDialogs()
    {
        QFETCH(Factory, factory);
        QFETCH(QString, title);
        QFETCH(QString, geometryKey);
        MinecraftInstance* target = instance(QStringLiteral("fabric"));
        settings()->set(geometryKey, QString());
        // init() has cleared the key, so this first dialog shows Modrinth alone. The same resource
        // pack folder serves all four factories, as the test looks at pages and titles and not at
        // the folder's content.
        std::unique_ptr<ResourceDownloadDialog> dialog(factory(m_parent.get(), target->resourcePackList(), target, true));
        QCOMPARE(pageIds(dialog.get()), QStringList{"modrinth"});
        QCOMPARE(dialog->windowTitle(), title);
        dialog->reject();
        QVERIFY(!settings()->get(geometryKey).toString().isEmpty());

        setFlameKey(QStringLiteral("key"));
        // The second dialog is built before reset() deletes the first, so for a moment both are
        // children of m_parent.
        dialog.reset(factory(m_parent.get(), target->resourcePackList(), target, true));
        QCOMPARE(pageIds(dialog.get()), (QStringList{"modrinth", "curseforge"}));
        for (BasePage* page : dialog->getPages()) {
            auto* resourcePage = dynamic_cast<ResourceDownload::ResourcePage*>(page);
            const bool ownModel = qobject_cast<ResourceDownload::FlameTexturePackModel*>(resourcePage->model());
            // Of the eight pairs of factory and page, one expects true: texture packs on the
            // curseforge page. Texture packs on modrinth, or resource packs on curseforge, must
            // give false.
            QCOMPARE(ownModel, factory == &ResourceDownloadDialog::createTexturePack && page->id() == "curseforge");
        }
    }

    // Opened without holding the first search back, each page asks its platform; CurseForge with the key.
    void firstSearches()
    {
        setFlameKey(QStringLiteral("key"));
        MinecraftInstance* target = instance(QStringLiteral("fabric"));
        std::unique_ptr<ResourceDownloadDialog> dialog(
            ResourceDownloadDialog::createResourcePack(m_parent.get(), target->resourcePackList(), target, false));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The search runs through the event loop, so the count is polled until it reaches 1 or the
        // time runs out.
        QTRY_COMPARE(m_services.server().hits("/v2/search"), 1);
        dialog->container()->selectPage(QStringLiteral("curseforge"));
        QTRY_COMPARE(m_services.server().hits("/v1/mods/search"), 1);
        QCOMPARE(m_services.server().received("/v1/mods/search").first().header("x-api-key"), "test-key");
    }
};

int main(int argc, char** argv)
{
    // Declared before the test object, so it exists while that object's members are built and is
    // still there when they are destroyed. qExec returns the number of failures, which makes the
    // exit code nonzero when a test fails.
    Application app(argc, argv);
    ResourceDownloadFactoriesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ResourceDownloadFactoriesTest.moc"
