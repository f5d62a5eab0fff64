// The managed-pack pages over instances of the application's list, with Modrinth and CurseForge at a
// loopback server: which page each pack type gets, the local and the platform forms, the version list,
// its failure, the changelogs, and updates that really replace an instance.

#include "ui/dialogs/ManagedPackPage.h"

#include "../instancepages/PageTestSupport.h"
#include "ArchiveFixtures.h"
#include "ModalAnswers.h"
#include "PlatformsAtLoopback.h"
#include "Screenshot.h"
#include "UrlSpy.h"
#include "buildconfig/BuildConfig.h"
#include "ui/dialogs/FlameManagedPackPage.h"
#include "ui/dialogs/GenericManagedPackPage.h"
#include "ui/dialogs/ModrinthManagedPackPage.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "ui/mainwindow/InstanceWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Reply = TestHttpServer::Reply;

namespace {

// The text of an instance's configuration file. The managed part is appended as complete
// "key=value" lines and may be empty, which gives an instance that is no pack. Both values are
// filled in by one arg call, so a percent sign in the name is not taken for a place marker.
QByteArray config(const QString& name, const QString& managed)
{
    return QStringLiteral("InstanceType=OneSix\nname=%1\n%2").arg(name, managed).toUtf8();
}

// QJsonDocument is built from either an array or an object, hence the two branches. Any other kind
// of value would come out as an empty object.
QByteArray json(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// One entry of Modrinth's version list. The name doubles as the version number, so a list entry
// built from both shows whether the page repeats it. The changelog is part of the entry, unlike
// CurseForge, where it takes a request of its own.
QJsonObject modrinthVersion(const QString& id, const QString& name, const QString& url, const QString& changelog)
{
    const QJsonObject file{{"url", url},
                           {"filename", id + ".mrpack"},
                           {"primary", true},
                           {"size", 1},
                           {"hashes", QJsonObject{{"sha512", "0"}, {"sha1", "0"}}}};
    return {{"id", id},
            {"project_id", "mrpack01"},
            {"name", name},
            {"version_number", name},
            {"version_type", "release"},
            {"changelog", changelog},
            {"date_published", "2024-01-01T00:00:00Z"},
            {"game_versions", QJsonArray{"1.20.1"}},
            {"loaders", QJsonArray{"fabric"}},
            {"dependencies", QJsonArray()},
            {"files", QJsonArray{file}}};
}

// One entry of CurseForge's file list. The id is a number here, while the instance stores its
// version id as text; the page has to bring the two together to find the installed file. The tests
// list and choose these files but download none of them.
QJsonObject flameFile(int id, const QString& name)
{
    return {{"id", id},
            {"modId", 123},
            {"displayName", name},
            {"fileName", name + ".zip"},
            {"fileDate", "2024-01-01T00:00:00Z"},
            {"releaseType", 1},
            {"downloadUrl", "http://127.0.0.1:9/none.zip"},
            {"gameVersions", QJsonArray{"1.20.1"}},
            {"hashes", QJsonArray()},
            {"dependencies", QJsonArray()}};
}

// The index of a pack without files to download, so an update takes everything it needs from the
// archive. The version ends up in the instance's version name and, after "Pack", in its new name.
// It may be empty, for a pack that names no version.
QByteArray packIndex(const QString& version)
{
    return json(QJsonObject{{"formatVersion", 1},
                            {"game", "minecraft"},
                            {"versionId", version},
                            {"name", "Pack"},
                            {"files", QJsonArray()},
                            {"dependencies", QJsonObject{{"minecraft", "1.20.1"}}}});
}

// The pack's new version: its index and one override, which replaces the instance's file of that name.
QByteArray mrpack(const QString& version)
{
    const QByteArray index = packIndex(version);
    // The archive writer works on a path, so the pack takes a detour over the disk. The directory
    // vanishes on return, and the bytes have been read back by then.
    QTemporaryDir dir;
    const QString path = dir.filePath("pack.mrpack");
    ArchiveFixtures::write(path, {{"modrinth.index.json", index, ArchiveFixtures::Entry::File, {}},
                                  {"overrides/config/marker.txt", version.toUtf8(), ArchiveFixtures::Entry::File, {}}});
    return TestSupport::readFile(path);
}

// Finds a part of the page by type and object name, and returns null if either does not match.
// Most callers use the result unchecked, so a name changed in the page has to be changed here too.
template <typename T>
T* child(QWidget* page, const char* name)
{
    return page->findChild<T*>(QLatin1String(name));
}

QStringList entries(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Counts by path alone, so the same address with another query counts as well. The tests use it to
// show that something was not fetched again, or that a fetch has reached the server before they go
// on.
int requestsTo(TestHttpServer& server, const QString& path)
{
    int count = 0;
    for (const TestHttpServer::Received& request : server.received())
        count += request.url.path() == path ? 1 : 0;
    return count;
}

// Answers a box by its title: Yes to "Confirm Update", Change to the rename question; the text is kept.
ModalAnswers::Handler answerUpdate(QStringList* titles)
{
    // The handler keeps the pointer, so the list must outlive the ModalAnswers it is given to.
    // Widgets that are not message boxes are left alone.
    return [titles](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return;
        titles->append(box->windowTitle());
        // The confirmation has a Yes button. A box without one, such as the rename question, is
        // accepted instead.
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->accept();
    };
}

}  // namespace

// The application and its instances are set up once and shared by all tests, while server and page
// are new for each. Qt Test runs the slots in the order of their declaration, and some leave
// traces: the local pack's address is changed, and updateFromTheWindowReplacesTheInstance really
// brings "Mr" to version 1.1. A test that needs "Mr" at 1.0 therefore has to stand before that
// one.
class ManagedPackPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    std::unique_ptr<PlatformsAtLoopback> m_platforms;
    // Owns the page a test opened through open(). Pages inside an instance window belong to that
    // window and are never put here.
    std::unique_ptr<ManagedPackPage> m_page;

    TestHttpServer& server() { return m_platforms->server(); }
    // Looks the instance up anew on every call. An update can put another object into the list
    // under the same id, so a pointer from before it should not be used afterwards.
    static BaseInstance* instance(const QString& id) { return launcherApplication()->instances()->getInstanceById(id); }
    // An empty key switches CurseForge off. The capabilities are derived from the settings, so
    // they have to be updated after the key is stored for the page factory to follow it.
    static void setFlameKey(const QString& key)
    {
        launcherApplication()->settings()->set(QStringLiteral("FlameKeyOverride"), key);
        launcherApplication()->updateCapabilities();
    }
    // Creates the page for the instance's own pack type and shows it outside any window. The call
    // of opened() does what the surrounding window does otherwise, and it is what starts the
    // loading. A second call replaces the page, and pointers into the former one end there.
    ManagedPackPage* open(const QString& id)
    {
        BaseInstance* shown = instance(id);
        m_page.reset(ManagedPackPage::createPage(shown, shown->getManagedPackType()));
        m_page->resize(860, 520);
        m_page->show();
        m_page->opened();
        return m_page.get();
    }
    // These three look into m_page on every call, so they need a preceding open(). Tests with an
    // instance window use child() on the window's page instead.
    QComboBox* versions() { return child<QComboBox>(m_page.get(), "versionsComboBox"); }
    QPushButton* updateButton() { return child<QPushButton>(m_page.get(), "updateButton"); }
    // Compared as plain text, so the tests depend on what a reader sees and not on the markup the
    // page produces.
    QString changelog() { return child<ProjectDescriptionPage>(m_page.get(), "changelogTextBrowser")->toPlainText(); }

    // The newer version comes first and "v10", the one stored in "Mr", second; the tests rely on
    // these positions. Version 1.1 carries Markdown with a bit of HTML as its changelog. Its pack
    // file is a real archive, so an update can run to its end.
    void serveModrinthVersions()
    {
        const QString pack = server().url("/files/pack-1.1.mrpack").toString();
        server().serve("/v2/project/mrpack01/version",
                       Reply::ok(json(QJsonArray{modrinthVersion("v11", "1.1", pack, "## New\n\n- faster\n- <b>bold</b>"),
                                                 modrinthVersion("v10", "1.0", pack, "First release")})));
        server().serve("/files/pack-1.1.mrpack", Reply::ok(mrpack("1.1")));
    }
    // File 2003 is first and 2002, the one stored in "Cf", second. The changelogs have routes of
    // their own, which lets a test count or delay a single one.
    void serveFlameFiles()
    {
        server().serve("/v1/mods/123/files",
                       Reply::ok(json(QJsonObject{{"data", QJsonArray{flameFile(2003, "Pack 1.2"), flameFile(2002, "Pack 1.1")}}})));
        for (int file : {2002, 2003})
            server().serve(QStringLiteral("/v1/mods/123/files/%1/changelog").arg(file),
                           Reply::ok(json(QJsonObject{{"data", QStringLiteral("<ul><li>Changes of %1</li></ul>").arg(file)}})));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // Without a pack id this describes a local pack. The instances below append an id where
        // they need one; "Local" uses the text as it is.
        const QString modrinth = QStringLiteral("ManagedPack=true\nManagedPackType=modrinth\nManagedPackName=Pack\n");
        // Each entry is an instance id with its configuration. "CfText" stores "x2002", which
        // contains the number of a listed file without being one. "Bare" has an empty version
        // name. "Mr" has an icon of its own, which an update must keep.
        QVERIFY(PageTests::startApplication(
            m_data,
            {
                {"Mr", config("Pack 1.0", modrinth + "ManagedPackID=mrpack01\nManagedPackVersionID=v10\nManagedPackVersionName=1.0\n"
                                                     "iconKey=flame\n")},
                {"Cf", config("Cf",
                              "ManagedPack=true\nManagedPackType=flame\nManagedPackName=Pack\nManagedPackID=123\n"
                              "ManagedPackVersionID=2002\nManagedPackVersionName=Pack 1.1\n")},
                {"CfText", config("CfText",
                                  "ManagedPack=true\nManagedPackType=flame\nManagedPackName=Pack\nManagedPackID=123\n"
                                  "ManagedPackVersionID=x2002\nManagedPackVersionName=Pack 1.1\n")},
                {"Local", config("Local", modrinth)},
                {"Bare", config("Bare", modrinth + "ManagedPackID=mrpack02\nManagedPackVersionID=b1\nManagedPackVersionName=\n")},
                {"Evil", config("Evil", modrinth + "ManagedPackVersionID=<b>v</b>\n")},
                {"Plain", config("Plain", QString())},
            }));
        // Keeps an update from fetching the game's files, which the loopback server does not
        // offer.
        launcherApplication()->settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        QVERIFY(instance("Evil"));
        // The id holds a quote and an image tag and is set through the settings object. The
        // comparison two lines below makes sure that it comes back unaltered; otherwise the test
        // of the provider line would pass without meeting any markup.
        instance("Evil")->settings()->set(QStringLiteral("ManagedPackID"), QStringLiteral("\"><img src=x>"));
        // The spaces are there on purpose: localPackShowsItsAddress expects the page to show the
        // address without them.
        instance("Local")->settings()->set(QStringLiteral("ManagedPackURL"), QStringLiteral(" http://h/p.zip "));
        QCOMPARE(instance("Evil")->getManagedPackID(), QStringLiteral("\"><img src=x>"));
        // A group and a marker file with the old version's number, so the update test can tell
        // what was kept and what was replaced.
        launcherApplication()->instances()->setInstanceGroup(QStringLiteral("Mr"), QStringLiteral("Packs"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Mr/minecraft/config/marker.txt"), "1.0"));
        // The index and the list of override files of version 1.0 make "Mr" look like an instance
        // that was really installed from the pack the update replaces.
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Mr/mrpack/modrinth.index.json"), packIndex("1.0")));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Mr/mrpack/overrides.txt"), "config/marker.txt\n"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Bare/mrpack/modrinth.index.json"), packIndex(QString())));
        // Gives all instances the same Minecraft component, so they can be loaded as complete
        // instances.
        for (const char* id : {"Mr", "Cf", "CfText", "Local", "Bare", "Evil", "Plain"})
            QVERIFY(TestSupport::writeFile(QStringLiteral("instances/%1/tvs-pack.json").arg(QLatin1String(id)),
                                           R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.20.1"}]})"));
        // A window stays open, as the main window does in the program: closing the last one ends the program.
        QVERIFY(launcherApplication()->showInstanceWindow(qobject_cast<MinecraftInstance*>(instance("Plain"))));
    }

    // Every test starts with its own server, without routes or requests from the one before, and
    // without a CurseForge key. Tests over a CurseForge page have to set the key before they open
    // it, since the kind of page is decided when it is created.
    void init()
    {
        m_platforms = std::make_unique<PlatformsAtLoopback>();
        QVERIFY(m_platforms->isListening());
        setFlameKey(QString());
    }
    // The page goes first, so a fetch that is still running ends while the server it talks to
    // exists.
    void cleanup()
    {
        m_page.reset();
        m_platforms.reset();
    }

    // ---- The factory ----

    void factory_data()
    {
        // The type handed to the factory is a column of its own and may differ from the one stored
        // in the instance. That separates what follows the argument, the class of the page, from
        // what follows the instance, its title.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("flameKey");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("help");
        QTest::addColumn<bool>("shown");
        QTest::newRow("modrinth") << "Mr"
                                  << "modrinth" << false << "ModrinthManagedPackPage"
                                  << "Modrinth"
                                  << "modrinth-managed-pack" << true;
        QTest::newRow("flame with a key") << "Cf"
                                          << "flame" << true << "FlameManagedPackPage"
                                          << "CurseForge"
                                          << "curseforge-managed-pack" << true;
        // The same instance and type as in the row before; the missing key alone turns it into the
        // generic page, which has no help and is not displayed.
        QTest::newRow("flame without a key") << "Cf"
                                             << "flame" << false << "GenericManagedPackPage"
                                             << "CurseForge"
                                             << "" << false;
        // The stored type is "modrinth" and the argument "Modrinth": the factory compares exactly
        // and falls back to the generic page, while the title still comes from the instance.
        QTest::newRow("case matters") << "Mr"
                                      << "Modrinth" << true << "GenericManagedPackPage"
                                      << "Modrinth"
                                      << "" << false;
        QTest::newRow("another platform") << "Mr"
                                          << "technic" << true << "GenericManagedPackPage"
                                          << "Modrinth"
                                          << "" << false;
        // The argument gives a Modrinth page, but the instance is no managed pack, so the title is
        // empty and the page stays hidden.
        QTest::newRow("not a pack") << "Plain"
                                    << "modrinth" << false << "ModrinthManagedPackPage"
                                    << ""
                                    << "modrinth-managed-pack" << false;
    }
    void factory()
    {
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(bool, flameKey);
        QFETCH(QString, kind);
        setFlameKey(flameKey ? QStringLiteral("test-key") : QString());
        // The page is created but never opened, so this test needs no routes on the server.
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(id), type));
        QVERIFY(page);
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), kind);
        QCOMPARE(page->id(), QStringLiteral("managed_pack"));
        // The title and icon follow the instance's own type.
        QTEST(page->displayName(), "title");
        QTEST(page->helpPage(), "help");
        QTEST(page->shouldDisplay(), "shown");
        QVERIFY(page->apply());
    }

    // ---- The two forms ----

    void localPackShowsItsAddress()
    {
        open("Local");
        // isHidden() tells whether the part itself was hidden, whatever the state of its parents,
        // so it is the exact opposite of "the form shows it".
        for (const char* hidden :
             {"packVersion", "packVersionLabel", "packOrigin", "packOriginLabel", "versionsComboBox", "updateFromUrlButton"})
            QVERIFY2(child<QWidget>(m_page.get(), hidden)->isHidden(), hidden);
        QCOMPARE(child<QLabel>(m_page.get(), "updateToVersionLabel")->text(), QStringLiteral("URL:"));
        QCOMPARE(child<QLabel>(m_page.get(), "packName")->text(), QStringLiteral("Local"));
        QLineEdit* line = child<QLineEdit>(m_page.get(), "urlLine");
        QCOMPARE(line->text(), QStringLiteral("http://h/p.zip"));
        QVERIFY(updateButton()->isEnabled());
        QCOMPARE(updateButton()->text(), QStringLiteral("Update Pack"));
        QVERIFY(
            changelog().startsWith(QStringLiteral("This is a local modpack.\nThis can be updated either using a file in Modrinth format")));
        QVERIFY(!TestSupport::grabToPng(m_page.get(), QStringLiteral("managed-pack-local"), QSize(900, 460)).isNull());
        // A local pack has nothing to look up, so opening its page must not cause a single
        // request.
        QCOMPARE(server().received().size(), 0);

        line->clear();
        // Typing alone stores the address: neither apply() nor a button is involved, and the
        // surrounding spaces are removed. The new address stays in the shared instance for later
        // tests.
        QTest::keyClicks(line, QStringLiteral(" http://h/q.zip "));
        QCOMPARE(instance("Local")->settings()->get(QStringLiteral("ManagedPackURL")).toString(), QStringLiteral("http://h/q.zip"));
    }

    // Without an address a local pack says that one is needed, and can be updated once one is typed.
    void localPackWaitsForAnAddress()
    {
        open("Local");
        QLineEdit* line = child<QLineEdit>(m_page.get(), "urlLine");
        line->clear();
        QVERIFY(!updateButton()->isEnabled());
        QCOMPARE(line->placeholderText(), QStringLiteral("Enter the address of the pack file to update from"));
        QVERIFY(changelog().startsWith(QStringLiteral("This is a local modpack.")));
        QVERIFY(!TestSupport::grabToPng(m_page.get(), QStringLiteral("managed-pack-local-no-address"), QSize(900, 460)).isNull());

        QTest::keyClicks(line, QStringLiteral("http://h/r.zip"));
        QVERIFY(updateButton()->isEnabled());
        QCOMPARE(updateButton()->text(), QStringLiteral("Update Pack"));
        QString question;
        // Answers No and keeps the question's text. Nothing is fetched from the typed address, so
        // its host does not have to exist.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No, &question)});
        updateButton()->click();
        QCOMPARE(answers.answered(), 1);
        // An address says nothing about the version behind it, so the question speaks of "a new
        // version" and names no number.
        QVERIFY(question.startsWith(QStringLiteral("You are about to update the modpack to a new version.")));
        QCOMPARE(updateButton()->text(), QStringLiteral("Update Pack"));
        QVERIFY(child<QWidget>(m_page.get(), "reloadButton")->isHidden());
    }

    // The ids come from the instance's file: they show as text, and the link stays on the site.
    void providerLineKeepsStoredIdsAsText()
    {
        UrlSpy spy({QStringLiteral("http"), QStringLiteral("https")});
        open("Evil");
        auto* origin = child<QLabel>(m_page.get(), "packOrigin");
        // Rendering the label's HTML gives the text a user would read. The stored ids have to
        // appear there character by character, which they do only if they were escaped.
        QTextDocument shown;
        shown.setHtml(origin->text());
        QVERIFY2(shown.toPlainText().contains(QStringLiteral("Pack ID: \"><img src=x>")), qPrintable(shown.toPlainText()));
        QVERIFY(shown.toPlainText().contains(QStringLiteral("Version ID: <b>v</b>")));
        QVERIFY(!origin->text().contains(QStringLiteral("<img")));
        // The pattern ends at the first quote. If the quote in the pack id were not escaped, the
        // captured address would be cut short and the comparison of the path would fail.
        const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(origin->text());
        QVERIFY(link.hasMatch());
        QString address = link.captured(1);
        // Undoes the escaping of the attribute, as a label does before it reports a link. Emitting
        // the signal then takes the place of a mouse click.
        address.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        emit origin->linkActivated(address);
        QCOMPARE(spy.opened.size(), 1);
        const QUrl site(BuildConfig.modrinthSiteUrl);
        QCOMPARE(spy.opened.first().host(), site.host());
        // The whole id, slashes and brackets included, has to lie in the path behind "/mod/", with
        // the host still that of the Modrinth site.
        QCOMPARE(spy.opened.first().path(QUrl::FullyDecoded), QStringLiteral("/mod/\"><img src=x>"));
    }

    // ---- Versions ----

    void modrinthListMarksTheInstalledVersion()
    {
        serveModrinthVersions();
        open("Mr");
        // The list arrives with an answer from the server, so it has to be waited for; the checks
        // below then hold at once.
        QTRY_COMPARE(versions()->count(), 2);
        // No slot of the text stays empty: a name that holds the number is not followed by it.
        QCOMPARE(entries(versions()), (QStringList{"1.1 for 1.20.1 [Release]", "1.0 for 1.20.1 [Release] (Current)"}));
        QCOMPARE(versions()->currentIndex(), 0);
        // The entry's data is the version's id. "Mr" stores "v10", so the second entry is marked
        // as current and the first, newer one is preselected.
        QCOMPARE(versions()->currentData().toString(), QStringLiteral("v11"));
        QVERIFY(changelog().contains(QStringLiteral("faster")));
        QVERIFY(updateButton()->isEnabled());
        QCOMPARE(updateButton()->text(), QStringLiteral("Update Pack"));
        QCOMPARE(child<QLabel>(m_page.get(), "packVersion")->text(), QStringLiteral("1.0"));
        QVERIFY(child<QWidget>(m_page.get(), "urlLine")->isHidden());
        QVERIFY(child<QWidget>(m_page.get(), "reloadButton")->isHidden());
        QVERIFY(!TestSupport::grabToPng(m_page.get(), QStringLiteral("managed-pack-modrinth"), QSize(900, 460)).isNull());

        // Loaded once: a second opening asks nothing, the other version's changelog shows at once.
        m_page->opened();
        versions()->setCurrentIndex(1);
        QCOMPARE(changelog().trimmed(), QStringLiteral("First release"));
        // A wrongly repeated request would need a moment to reach the server; counting straight
        // away could miss it.
        QTest::qWait(50);
        QCOMPARE(requestsTo(server(), "/v2/project/mrpack01/version"), 1);
    }

    void flameListMarksByFileId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("current");
        // The stored "2002" equals the id of the second file, index 1. With "x2002" the expected
        // index is -1, which no entry has, so none may be marked.
        QTest::newRow("stored file id") << "Cf" << 1;
        QTest::newRow("stored id is not a number") << "CfText" << -1;
    }
    void flameListMarksByFileId()
    {
        QFETCH(QString, id);
        QFETCH(int, current);
        // Without a key the factory would give the generic page, which has no version list to wait
        // for.
        setFlameKey(QStringLiteral("test-key"));
        serveFlameFiles();
        open(id);
        QTRY_COMPARE(versions()->count(), 2);
        // Checks both directions: the current entry carries the mark and the other one does not.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(versions()->itemText(i).endsWith(QStringLiteral(" (Current)")), i == current);
        // The changelog of the first file is fetched once it is chosen.
        QTRY_COMPARE(changelog(), QStringLiteral("Changes of 2003"));
        QVERIFY(updateButton()->isEnabled());
        QCOMPARE(requestsTo(server(), "/v1/mods/123/files/2003/changelog"), 1);
        if (id == QLatin1String("Cf"))
            QVERIFY(!TestSupport::grabToPng(m_page.get(), QStringLiteral("managed-pack-curseforge"), QSize(900, 460)).isNull());
        // Choosing the second entry fetches its changelog in turn, so the text has to be waited
        // for here, unlike on the Modrinth page.
        versions()->setCurrentIndex(1);
        QTRY_COMPARE(changelog(), QStringLiteral("Changes of 2002"));
    }

    void failedFetchOffersAReload()
    {
        // The server refuses the version list, so the page has to switch to its failure form: one
        // entry with the reason, a disabled update button and a visible reload button.
        server().serve("/v2/project/mrpack01/version", Reply::withStatus(500));
        open("Mr");
        QTRY_COMPARE(entries(versions()), QStringList{QStringLiteral("Failed to search for available versions.")});
        QCOMPARE(changelog(), QStringLiteral("Failed to request changelog data for this modpack."));
        QCOMPARE(updateButton()->text(), QStringLiteral("Cannot update!"));
        QVERIFY(!updateButton()->isEnabled());
        auto* reload = child<QPushButton>(m_page.get(), "reloadButton");
        QVERIFY(!reload->isHidden());
        QVERIFY(!TestSupport::grabToPng(m_page.get(), QStringLiteral("managed-pack-failed"), QSize(900, 460)).isNull());
        // Taken as the base for the counts below, so these do not depend on how many requests the
        // failed attempt made.
        const int failed = requestsTo(server(), "/v2/project/mrpack01/version");

        // A failure leaves the page unloaded: the next opening fetches again, and so does the reload.
        serveModrinthVersions();
        m_page->opened();
        QTRY_COMPARE(versions()->count(), 2);
        QCOMPARE(requestsTo(server(), "/v2/project/mrpack01/version"), failed + 1);
        reload->click();
        // The button disappears with the click, before any answer. The list still holds two
        // entries from the last fetch at this point, which is why the request count is awaited
        // first and the list after it.
        QVERIFY(reload->isHidden());
        QTRY_COMPARE(requestsTo(server(), "/v2/project/mrpack01/version"), failed + 2);
        QTRY_COMPARE(versions()->count(), 2);
        QCOMPARE(updateButton()->text(), QStringLiteral("Update Pack"));
    }

    // A valid answer with no versions leaves nothing to update to, so the page treats it like a
    // failed request and offers the reload.
    void emptyListIsAFailure()
    {
        server().serve("/v2/project/mrpack01/version", Reply::ok("[]"));
        open("Mr");
        QTRY_COMPARE(updateButton()->text(), QStringLiteral("Cannot update!"));
        QVERIFY(!child<QWidget>(m_page.get(), "reloadButton")->isHidden());
    }

    // A reload while a fetch runs drops the old one: its late answer fills nothing.
    void reloadDuringAFetchAbortsIt()
    {
        // The replies are used in turn: the first request gets version "old" after 1500 ms, the
        // second gets "v11" at once.
        server().serve("/v2/project/mrpack01/version",
                       QList<Reply>{Reply::late(json(QJsonArray{modrinthVersion("old", "0.9", "http://127.0.0.1:9/x", "")}), 1500),
                                    Reply::ok(json(QJsonArray{modrinthVersion("v11", "1.1", "http://127.0.0.1:9/x", "new")}))});
        open("Mr");
        // The first request has to be at the server before the reload; otherwise the reload's own
        // request could receive the late answer.
        QTRY_COMPARE(requestsTo(server(), "/v2/project/mrpack01/version"), 1);
        child<QPushButton>(m_page.get(), "reloadButton")->click();
        QTRY_COMPARE(versions()->count(), 1);
        QCOMPARE(versions()->currentData().toString(), QStringLiteral("v11"));
        // Outlasts the 1500 ms of the held answer. If the dropped fetch still had an effect, "old"
        // would have replaced or joined "v11" by now.
        QTest::qWait(1700);
        QCOMPARE(versions()->currentData().toString(), QStringLiteral("v11"));
        QVERIFY(child<QWidget>(m_page.get(), "reloadButton")->isHidden());
        QCOMPARE(updateButton()->text(), QStringLiteral("Update Pack"));
    }

    // ---- Links and addresses ----

    void changelogLinks_data()
    {
        // An empty "opened" means that the link must not open anything.
        QTest::addColumn<QUrl>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("relative to the web") << QUrl("/linkout?remoteUrl=https%253A%252F%252Fexample.org%252Fa") << "https://example.org/a";
        QTest::newRow("relative to ftp") << QUrl("/linkout?remoteUrl=ftp%253A%252F%252Fexample.org%252Fa") << "";
        QTest::newRow("file") << QUrl("file:///etc/passwd") << "";
        QTest::newRow("web") << QUrl("https://example.org/b") << "https://example.org/b";
    }
    void changelogLinks()
    {
        QFETCH(QUrl, link);
        QFETCH(QString, opened);
        // Besides the web schemes this also catches ftp and file, so an address that should be
        // refused would be counted here instead of reaching the system.
        UrlSpy spy({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"), QStringLiteral("file")});
        open("Local");
        // The signal stands for a click in the changelog. The local pack's page will do, since it
        // needs nothing from the server.
        emit child<ProjectDescriptionPage>(m_page.get(), "changelogTextBrowser")->anchorClicked(link);
        QCOMPARE(spy.opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(spy.opened.first(), QUrl(opened));
    }

    void updateFromUrlTakesWebAddressesOnly_data()
    {
        // The column "box" holds the title of the box that must follow the input, and is empty
        // when none may. Blank input counts as nothing entered and ends as quietly as cancelling.
        // "h.example/p.zip" has no scheme and is still accepted as a web address.
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("box");
        QTest::newRow("file") << "file:///x" << false << "Invalid URL";
        QTest::newRow("local path") << "/home/x/pack.zip" << false << "Invalid URL";
        QTest::newRow("empty") << "  " << false << "";
        QTest::newRow("cancelled") << "http://h/p.zip" << true << "";
        QTest::newRow("web address") << "h.example/p.zip" << false << "Confirm Update";
    }
    void updateFromUrlTakesWebAddressesOnly()
    {
        QFETCH(QString, input);
        QFETCH(bool, cancel);
        QFETCH(QString, box);
        serveModrinthVersions();
        open("Mr");
        QString question;
        // The handlers are used in order: the first for the address dialog, the second for the
        // question that follows. Where no question comes the second stays unused, which is why the
        // count below is 1 for those rows.
        ModalAnswers answers(
            {cancel ? ModalAnswers::reject() : ModalAnswers::enter(input), ModalAnswers::click(QMessageBox::No, &question)});
        child<QPushButton>(m_page.get(), "updateFromUrlButton")->click();
        if (box == QLatin1String("Invalid URL")) {
            // This box does not block: the click has already returned and no handler has answered
            // it. It has to be found among the open windows and deleted, or a later look for a box
            // of that title could meet it.
            QMessageBox* shown = ModalAnswers::shownBox(box);
            QVERIFY(shown);
            QCOMPARE(shown->text(), QStringLiteral("Please enter a valid HTTP(S) URL."));
            delete shown;
        } else if (!box.isEmpty()) {
            QCOMPARE(answers.answered(), 2);
            QCOMPARE(question, QStringLiteral("You are about to update the modpack to a new version.\nIrreversible changes may be made to "
                                              "the instance's files.\nAs such, it is strongly recommended to create a backup copy of the "
                                              "instance.\n\nAre you sure?"));
        }
        QCOMPARE(answers.answered(), box.isEmpty() || box == QLatin1String("Invalid URL") ? 1 : 2);
        // Even the row that reaches the question ends with No, so no row may report an outcome.
        QVERIFY(!ModalAnswers::shownBox(QStringLiteral("Update Successful")));
        QVERIFY(!ModalAnswers::shownBox(QStringLiteral("Update Failed")));
    }

    // ---- Updates ----

    void noToTheQuestionChangesNothing()
    {
        serveModrinthVersions();
        open("Mr");
        // The question names the chosen version, so the list has to be there before the button is
        // clicked.
        QTRY_COMPARE(versions()->count(), 2);
        QString question;
        QMessageBox::StandardButton preset = QMessageBox::NoButton;
        // Notes the preset button before the box is answered, then hands the same widget to the
        // ready-made handler for No.
        ModalAnswers answers({[&](QWidget* widget) {
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                preset = box->standardButton(box->defaultButton());
            ModalAnswers::click(QMessageBox::No, &question)(widget);
        }});
        updateButton()->click();
        QCOMPARE(answers.answered(), 1);
        // Enter pressed without reading must not start an update, hence No as the default.
        QCOMPARE(preset, QMessageBox::No);
        QVERIFY(question.startsWith(QStringLiteral("You are about to update the modpack to version \"1.1\".\nIrreversible")));
        // No download and an unchanged marker file show that the refusal comes before any work is
        // done.
        QCOMPARE(requestsTo(server(), "/files/pack-1.1.mrpack"), 0);
        QCOMPARE(TestSupport::readFile("instances/Mr/minecraft/config/marker.txt"), QByteArray("1.0"));
        QVERIFY(!ModalAnswers::shownBox(QStringLiteral("Update Successful")));
    }

    void failedUpdateSaysSo()
    {
        serveModrinthVersions();
        open("Mr");
        QTRY_COMPARE(versions()->count(), 2);
        // No route exists for this path, so the download fails after the question was answered
        // with Yes.
        ModalAnswers answers(
            {ModalAnswers::enter(server().url("/files/missing.mrpack").toString()), ModalAnswers::click(QMessageBox::Yes)});
        child<QPushButton>(m_page.get(), "updateFromUrlButton")->click();
        QCOMPARE(answers.answered(), 2);
        // Two boxes report the failure: "Error" with the reason and "Update Failed" with the
        // outcome. Both stay open after the click has returned, so both are deleted below.
        QVERIFY(ModalAnswers::shownBox(QStringLiteral("Error")));
        QMessageBox* outcome = ModalAnswers::shownBox(QStringLiteral("Update Failed"));
        QVERIFY(outcome);
        // The version named is 1.0, the one the instance still has, because the failed update left
        // it alone.
        QCOMPARE(outcome->text(), QStringLiteral("The instance failed to update to pack version 1.0. Please check launcher logs for more "
                                                 "information."));
        delete outcome;
        delete ModalAnswers::shownBox(QStringLiteral("Error"));
        QCOMPARE(TestSupport::readFile("instances/Mr/minecraft/config/marker.txt"), QByteArray("1.0"));
        QCOMPARE(instance("Mr")->getManagedPackVersionName(), QStringLiteral("1.0"));
    }

    // A pack file that names no version: the outcome says the update succeeded, without a gap for the version.
    void updateToAPackWithoutAVersion()
    {
        // The empty text serves both as the version in the index and as the content of the marker
        // file, so the last check asks for the file's existence and not for its content.
        server().serve("/files/unnamed.mrpack", Reply::ok(mrpack(QString())));
        open("Bare");
        QStringList titles;
        // The first handler enters the address and the others answer the boxes after it. There are
        // more than are sure to be needed; the titles collected on the way go into the failure
        // message.
        ModalAnswers answers({ModalAnswers::enter(server().url("/files/unnamed.mrpack").toString()), answerUpdate(&titles),
                              answerUpdate(&titles), answerUpdate(&titles)});
        child<QPushButton>(m_page.get(), "updateFromUrlButton")->click();
        QMessageBox* outcome = ModalAnswers::shownBox(QStringLiteral("Update Successful"));
        // Looked at before the outcome, so that a failed update is reported with its own reason
        // and not just as a missing box.
        if (QMessageBox* error = ModalAnswers::shownBox(QStringLiteral("Error")))
            QFAIL(qPrintable(error->text()));
        QVERIFY2(outcome, qPrintable(titles.join(',')));
        QCOMPARE(outcome->text(), QStringLiteral("The instance was updated successfully."));
        delete outcome;
        QVERIFY(QFileInfo::exists(QStringLiteral("instances/Bare/minecraft/config/marker.txt")));
    }

    void updateFromFileOffersThePlatformsFormat_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("filter");
        // Modrinth packs may end in .mrpack or .zip, CurseForge packs in .zip. The local Modrinth
        // pack shows that the filter follows the type, even without a pack id.
        QTest::newRow("modrinth") << "Local"
                                  << "Modrinth pack (*.mrpack *.zip)";
        QTest::newRow("curseforge") << "Cf"
                                    << "CurseForge pack (*.zip)";
    }
    void updateFromFileOffersThePlatformsFormat()
    {
        QFETCH(QString, id);
        setFlameKey(QStringLiteral("test-key"));
        serveFlameFiles();
        open(id);
        QStringList filters;
        QString title;
        // Reads the dialog while it is open, then rejects it. A widget of another kind would be
        // left unanswered here.
        ModalAnswers answers({[&](QWidget* widget) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                filters = dialog->nameFilters();
                title = dialog->windowTitle();
                dialog->reject();
            }
        }});
        child<QPushButton>(m_page.get(), "updateFromFileButton")->click();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(title, QStringLiteral("Choose update file"));
        // value(0) gives an empty string if there is no filter at all, so the comparison fails in
        // an orderly way instead of reading past the list's end.
        QTEST(filters.value(0), "filter");
        // Cancelled: nothing is asked or updated.
        QTest::qWait(50);
        QVERIFY(!ModalAnswers::shownBox(QStringLiteral("Confirm Update")));
    }

    // A real update from the instance window: the files are replaced, the instance keeps its id, group and
    // icon and takes the new name; the outcome names the version the list's instance holds now; the page
    // itself is not refreshed; the window then closes without touching anything gone.
    void updateFromTheWindowReplacesTheInstance()
    {
        serveModrinthVersions();
        auto* packed = qobject_cast<MinecraftInstance*>(instance("Mr"));
        // The window deletes itself after closing. The QPointer turns null then, which the test
        // waits for at its end.
        QPointer<InstanceWindow> window = launcherApplication()->showInstanceWindow(packed, QStringLiteral("managed_pack"));
        QVERIFY(window);
        auto* page = window->findChild<ModrinthManagedPackPage*>();
        QVERIFY(page);
        QCOMPARE(page->instanceWindow(), window.data());
        QTRY_COMPARE(child<QComboBox>(page, "versionsComboBox")->count(), 2);

        QStringList titles;
        // One handler more than the two boxes expected. A third box would be answered and show up
        // in the titles, where the comparison below would catch it.
        ModalAnswers answers({answerUpdate(&titles), answerUpdate(&titles), answerUpdate(&titles)});
        child<QPushButton>(page, "updateButton")->click();
        QCOMPARE(titles, (QStringList{QStringLiteral("Confirm Update"), QStringLiteral("Change instance name")}));
        QMessageBox* outcome = ModalAnswers::shownBox(QStringLiteral("Update Successful"));
        if (QMessageBox* error = ModalAnswers::shownBox(QStringLiteral("Error")))
            QFAIL(qPrintable(error->text()));
        QVERIFY2(outcome, qPrintable(titles.join(',')));
        QCOMPARE(outcome->text(), QStringLiteral("The instance updated to pack version 1.1 successfully."));
        delete outcome;

        // Fetched from the list again instead of using "packed", which was looked up before the
        // update and need not be the list's object any more.
        BaseInstance* updated = instance("Mr");
        QVERIFY(updated);
        QCOMPARE(TestSupport::readFile("instances/Mr/minecraft/config/marker.txt"), QByteArray("1.1"));
        QCOMPARE(updated->getManagedPackVersionName(), QStringLiteral("1.1"));
        // The version id comes from the chosen list entry, the marker file from the archive, while
        // the icon and the group were set up in initTestCase and had to survive.
        QCOMPARE(updated->getManagedPackVersionID(), QStringLiteral("v11"));
        QCOMPARE(updated->getManagedPackID(), QStringLiteral("mrpack01"));
        QCOMPARE(updated->iconKey(), QStringLiteral("flame"));
        QCOMPARE(launcherApplication()->instances()->getInstanceGroup(QStringLiteral("Mr")), QStringLiteral("Packs"));
        // The pack's name and its version, as offered by the rename question that was answered
        // with Change.
        QCOMPARE(updated->name(), QStringLiteral("Pack 1.1"));
        // The update must land in the existing directory and not leave a second instance under the
        // pack's name.
        QVERIFY(!QDir(QStringLiteral("instances/Pack")).exists());
        QVERIFY(!QDir(QStringLiteral("instances/Pack 1.1")).exists());

        // Not refreshed: the page still shows what it showed before.
        QCOMPARE(child<QLabel>(page, "packVersion")->text(), QStringLiteral("1.0"));
        // The second entry is "v10", still marked although the instance now has "v11"; the single
        // request confirms that the list was not loaded again.
        QVERIFY(child<QComboBox>(page, "versionsComboBox")->itemText(1).endsWith(QStringLiteral(" (Current)")));
        QCOMPARE(requestsTo(server(), "/v2/project/mrpack01/version"), 1);

        window->close();
        // The deletion is deferred, so the event loop has to run before the pointer becomes null.
        // The instance must then no longer refer to a window either.
        QTRY_VERIFY(!window);
        QVERIFY(!instance("Mr")->instanceWindow());
    }

    // The CurseForge changelog is waited for while the page lives on: a window closed during the wait
    // deletes the page, and the late answer touches nothing.
    void windowClosedDuringTheChangelogWait()
    {
        setFlameKey(QStringLiteral("test-key"));
        serveFlameFiles();
        // Replaces one route of serveFlameFiles and so has to come after it. The answer is held
        // for 1500 ms, which is the time the test has for closing the window.
        server().serve("/v1/mods/123/files/2003/changelog", Reply::late(json(QJsonObject{{"data", "<p>late</p>"}}), 1500));
        auto* shown = qobject_cast<MinecraftInstance*>(instance("Cf"));
        QPointer<InstanceWindow> window = launcherApplication()->showInstanceWindow(shown, QStringLiteral("managed_pack"));
        QPointer<FlameManagedPackPage> page = window->findChild<FlameManagedPackPage*>();
        QVERIFY(page);
        // Waits until the changelog request is out. It belongs to file 2003 because the first
        // entry is preselected.
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(server(), "/v1/mods/123/files/2003/changelog"), 1, 1000);
        // Closed while the answer is held: the page goes before the answer comes.
        window->close();
        // A limit of 1000 ms lies below the 1500 ms of the held answer, so the page has to be
        // deleted without waiting for it.
        QTRY_VERIFY_WITH_TIMEOUT(!page, 1000);
        QTRY_VERIFY(!window);
        // Lets the moment of the late answer pass. If the answer still reached the deleted page,
        // the test would most likely crash here and not fail a comparison.
        QTest::qWait(1700);
        QVERIFY(!instance("Cf")->instanceWindow());
    }
};

// The Application object has to exist before initTestCase configures it and must outlive the test
// object, so it is created first and destroyed last.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ManagedPackPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ManagedPackPageTest.moc"
