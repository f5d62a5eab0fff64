// The loader install dialog: one page per loader, versions narrowed to the instance's game, the installed
// version preselected, and the question about an enabled loader that the chosen one conflicts with.

#include "../mainwindow/GridTestSupport.h"
#include "GameMetadataFixture.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "net/HttpMetaCache.h"
#include "ui/dialogs/InstallLoaderDialog.h"
#include "ui/dialogs/InstallLoaderPage.h"
#include "ui/framework/PageContainer.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

// Runs InstallLoaderDialog against loader metadata from a local HTTP server. initTestCase() fills
// the server and points the metadata address at it; each test then writes an instance's components
// file through profileOf(), opens the dialog on one loader and waits for its versions. The later
// tests accept the dialog and check the question about a conflicting loader, the components left
// in the profile and, in one case, the saved file.
const QString fabric = QStringLiteral("net.fabricmc.fabric-loader");
const QString quilt = QStringLiteral("org.quiltmc.quilt-loader");
// Single quotes become double ones in profileOf(). The cached name and version return in the
// question's text as Fabric Loader 0.14.21.
const QByteArray installedFabric =
    "{'uid': 'net.fabricmc.fabric-loader', 'version': '0.14.21', 'cachedVersion': '0.14.21', 'cachedName': 'Fabric Loader'}";

}  // namespace

// The data folder, server and cache are set up once and shared by the tests, so each test gives
// its instance an id of its own: old, fabric, both, cancel, disabled.
class InstallLoaderDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    TestHttpServer m_server;
    // Declared after the server, so it is destroyed first, while the address it holds is still
    // served.
    TestNetEnvironment m_environment;

    // An instance of the game version whose components file holds the entries given.
    PackProfile* profileOf(const QString& id, const QString& game, const QByteArray& loaderEntry = {})
    {
        // Written with single quotes, so that the test data needs no escaping.
        QByteArray components =
            "{'uid': 'net.minecraft', 'version': '" + game.toUtf8() + "', 'cachedVersion': '" + game.toUtf8() + "', 'important': true}";
        // The game is always the first component. Without a loader entry it is the only one, and
        // the comma is left out to keep the JSON valid.
        if (!loaderEntry.isEmpty())
            components += ", " + loaderEntry;
        const QByteArray list = "{'formatVersion': 1, 'components': [" + components + "]}";
        // The components file is written before the instance is added. Each single quote is
        // replaced, so no value in the test data may contain an apostrophe.
        if (!TestSupport::writeFile(m_data.path("instances/" + id + "/tvs-pack.json"), QByteArray(list).replace('\'', '"')) ||
            !m_data.addInstance(id, id))
            return nullptr;
        // An unknown id or another kind of instance ends in a null profile, which callers test
        // with QVERIFY before building the dialog.
        auto* instance = qobject_cast<MinecraftInstance*>(m_data.list()->getInstanceById(id));
        PackProfile* profile = instance ? instance->getPackProfile() : nullptr;
        if (!profile)
            return nullptr;
        // The components' own files are not cached offline; the list is what the dialog reads.
        profile->reload(Net::Mode::Offline);
        // At least the game must be there; no rows means the components file was not taken in.
        return profile->rowCount() > 0 ? profile : nullptr;
    }
    // Null if the selected page is not a loader page. Callers use the result unchecked, so call it
    // only while a loader's page is selected.
    static InstallLoaderPage* shown(InstallLoaderDialog& dialog)
    {
        return dynamic_cast<InstallLoaderPage*>(dialog.findChild<PageContainer*>()->selectedPage());
    }
    static QPushButton* ok(QDialog& dialog) { return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok); }
    // Name and id go into one string, as in Forge=net.minecraftforge, so a single comparison
    // covers names, ids and the order of the pages.
    static QStringList pageIds(InstallLoaderDialog& dialog)
    {
        QStringList ids;
        for (BasePage* page : dialog.findChild<PageContainer*>()->getPages())
            ids.append(page->displayName() + QLatin1Char('=') + page->id());
        return ids;
    }
    // Counts the rows the page shows for the instance's game, which can be fewer than the versions
    // loaded.
    static int listed(InstallLoaderPage* page) { return page->view()->model()->rowCount(); }
    // Shown on the loader's page once its versions are listed and one is selected.
    static bool openOn(InstallLoaderDialog& dialog)
    {
        dialog.show();
        // The versions arrive over HTTP, so the selection comes after show(). Gives false if none
        // is selected before the wait runs out, as for a loader with no version for the game.
        return QTest::qWaitFor([&] { return shown(dialog)->selectedVersion() != nullptr; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        // Must be running before its address is asked for further down.
        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        // A Quilt that knows it cannot live beside Fabric.
        QJsonObject conflicting = GameMetadataFixture::version("0.19.2", "2023-07-01T12:00:00+00:00", "release", true);
        // The conflict names the other loader by its uid. It is stated on the Quilt side alone, so
        // the question depends on reading the chosen version's metadata.
        conflicting.insert("conflicts", QJsonArray{QJsonObject{{"uid", fabric}}});
        m_server.serve("/meta/org.quiltmc.quilt-loader/index.json",
                       TestHttpServer::Reply::ok(GameMetadataFixture::list(quilt, "Quilt Loader", {conflicting})));
        // These two loaders have pages too. An index with no versions gives each of them an answer
        // to load.
        for (const char* uid : {"net.neoforged", "com.mumfrey.liteloader"})
            m_server.serve(QStringLiteral("/meta/%1/index.json").arg(QLatin1String(uid)),
                           TestHttpServer::Reply::ok(GameMetadataFixture::list(QLatin1String(uid), "Loader", {})));
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
        QVERIFY(m_data.prepare(m_work));
        // Taken after prepare(), which runs once here and not before each test, so this pointer
        // serves the whole run.
        m_environment.cache = launcherApplication()->metacache();
    }

    void pagesFollowTheLoadersAndTheGameVersion()
    {
        PackProfile* profile = profileOf("old", "1.12.2");
        QVERIFY(profile);
        // Fabric is asked for and must be the page shown, although it is the fourth of the five.
        InstallLoaderDialog dialog(profile, fabric);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Install Loader"));
        QCOMPARE(dialog.size(), QSize(520, 347));
        QCOMPARE(pageIds(dialog), (QStringList{"NeoForge=net.neoforged", "Forge=net.minecraftforge", "LiteLoader=com.mumfrey.liteloader",
                                               "Fabric=" + fabric, "Quilt=" + quilt}));
        QCOMPARE(shown(dialog)->id(), fabric);
        // The list is empty before loading as well, so the zero rows below mean something only
        // once the index has arrived. With nothing to select, OK stays disabled.
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(fabric)->isLoaded());
        QCOMPARE(listed(shown(dialog)), 0);
        QVERIFY(!ok(dialog)->isEnabled());
        const QImage empty = TestSupport::grabToPng(&dialog, QStringLiteral("install-loader-empty"), dialog.size());
        QVERIFY(!empty.isNull());

        // Forge lists only the versions for the instance's game (none here).
        dialog.findChild<PageContainer*>()->selectPage("net.minecraftforge");
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get("net.minecraftforge")->isLoaded());
        QCOMPARE(listed(shown(dialog)), 0);
    }

    void theInstalledVersionIsPreselected()
    {
        PackProfile* profile = profileOf("fabric", "1.20.1", installedFabric);
        QVERIFY(profile);
        InstallLoaderDialog dialog(profile, fabric);
        QVERIFY(openOn(dialog));
        // The version comes from the instance's components file, not from a choice made in the
        // dialog.
        QCOMPARE(shown(dialog)->selectedVersion()->descriptor(), QStringLiteral("0.14.21"));
        QVERIFY(ok(dialog)->isEnabled());
        dialog.findChild<PageContainer*>()->selectPage("net.minecraftforge");
        // Forge is not installed in this instance, yet its page selects a version without a click,
        // here 47.1.0.
        QTRY_VERIFY(shown(dialog)->selectedVersion());
        QCOMPARE(shown(dialog)->selectedVersion()->descriptor(), QStringLiteral("47.1.0"));
    }

    void aConflictingEnabledLoaderIsAskedAbout()
    {
        PackProfile* profile = profileOf("both", "1.20.1", installedFabric);
        QVERIFY(profile);
        InstallLoaderDialog dialog(profile, quilt);
        QVERIFY(openOn(dialog));
        QStringList texts;
        // Queued before accept(), because the question opens inside that call and blocks it. The
        // texts and the picture are taken before the button is pressed, since that closes the box.
        ModalAnswers answers({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            texts << box->windowTitle() << box->text();
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            TestSupport::grabToPng(box, QStringLiteral("install-loader"));
            ModalAnswers::press(QStringLiteral("Uninstall it"))(widget);
        }});
        dialog.accept();
        QCOMPARE(answers.answered(), 1);
        // Title and text were added first. The button texts follow in whatever order the box holds
        // them, so they are looked up with contains().
        QCOMPARE(texts.mid(0, 2), (QStringList{"Installing a second loader",
                                               "Quilt 0.19.2 is known to conflict with Fabric Loader 0.14.21, which is enabled on this "
                                               "instance. Having both enabled at the same time will likely break the instance.\n\nWhat "
                                               "would you like to do with Fabric Loader 0.14.21?"}));
        QVERIFY(texts.contains("Keep it") && texts.contains("Disable it") && texts.contains("Uninstall it") && texts.contains("Cancel"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Uninstalling takes Fabric out of the profile in memory at once; the file follows later.
        QVERIFY(!profile->getComponent(fabric));
        QVERIFY(profile->getComponent(quilt));
        const QString file = m_data.path("instances/both/tvs-pack.json");
        // The whole object is compared, so the saved entry may hold the uid and the version and
        // nothing else. It is expected last in the list, behind the game.
        const QJsonObject written{{"uid", quilt}, {"version", "0.19.2"}};
        // The component list saves 5 s after its last change.
        QTRY_COMPARE_WITH_TIMEOUT(
            QJsonDocument::fromJson(TestSupport::readFile(file)).object().value("components").toArray().last().toObject(), written, 10000);
        // Searches the raw text, so the uid may not remain anywhere in the file, not just in the
        // last entry.
        QVERIFY(!TestSupport::readFile(file).contains(fabric.toUtf8()));
    }

    void cancellingTheQuestionKeepsTheDialogOpen()
    {
        PackProfile* profile = profileOf("cancel", "1.20.1", installedFabric);
        QVERIFY(profile);
        InstallLoaderDialog dialog(profile, quilt);
        QVERIFY(openOn(dialog));
        // Cancel ends the whole accept() and not just the question: the dialog stays open and
        // neither loader is added or removed.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Cancel)});
        dialog.accept();
        QCOMPARE(answers.answered(), 1);
        QVERIFY(dialog.isVisible());
        QVERIFY(profile->getComponent(fabric));
        QVERIFY(!profile->getComponent(quilt));
    }

    void aDisabledLoaderIsNotAskedAbout()
    {
        // The same entry as installedFabric apart from the disabled flag, so that flag alone
        // accounts for the different outcome.
        PackProfile* profile = profileOf("disabled", "1.20.1",
                                         "{'uid': 'net.fabricmc.fabric-loader', 'version': '0.14.21', 'cachedVersion': '0.14.21', "
                                         "'cachedName': 'Fabric Loader', 'disabled': true}");
        QVERIFY(profile);
        InstallLoaderDialog dialog(profile, quilt);
        QVERIFY(openOn(dialog));
        // Expected to stay unused. Should a question appear after all, it is dismissed and
        // counted, so the test fails on the count and does not hang.
        ModalAnswers answers({ModalAnswers::reject()});
        dialog.accept();
        QCOMPARE(answers.answered(), 0);
        QVERIFY(profile->getComponent(quilt));
        // The disabled loader is left in place beside the new one; installing Quilt does not
        // remove it.
        QVERIFY(profile->getComponent(fabric));
    }
};

int main(int argc, char** argv)
{
    // Outlives the test object declared below, whose cache pointer was taken from it.
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    InstallLoaderDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstallLoaderDialogTest.moc"
