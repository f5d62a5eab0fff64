/*
 * Drives the mod, core mod, nil mod and pack pages against instances that are built from local
 * component files in a temporary data folder. The component files are written before the
 * application starts, and the profiles are then read offline. A test that needs mods or packs
 * writes them as files, reloads the folder model, opens a page on that model and triggers actions
 * or asks the page whether it should be displayed. Dialogs are answered by a ModalAnswers object
 * that has to exist before the action is triggered. The tests share one application and its
 * instances, so a game file rewritten by one test stays for the next.
 */
#include "ui/instancepages/ModFolderPage.h"

#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "ResourcePagesSupport.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "resources/ModFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/ResourceUpdateDialog.h"
#include "ui/framework/BasePageContainer.h"
#include "ui/instancepages/CoreModFolderPage.h"
#include "ui/instancepages/NilModFolderPage.h"
#include "ui/instancepages/ResourcePackPage.h"
#include "ui/instancepages/ShaderPackPage.h"
#include "ui/instancepages/TexturePackPage.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace ResourcePages;

namespace {

// Components of an instance as local files: the game with these fields, and the loaders named.
bool writeComponents(const QString& instanceFolder, const QJsonObject& game, const QStringList& loaders = {})
{
    // The list entry takes its version from the game's fields, so callers have to pass "version";
    // without it the entry would have none.
    QJsonArray components{QJsonObject{{"uid", "net.minecraft"}, {"version", game.value("version")}, {"important", true}}};
    QJsonObject gameFile = game;
    gameFile.insert("formatVersion", 1);
    gameFile.insert("uid", "net.minecraft");
    gameFile.insert("name", "Minecraft");
    if (!TestSupport::writeFile(instanceFolder + "/patches/net.minecraft.json", QJsonDocument(gameFile).toJson()))
        return false;
    // Each loader gets a file of its own and an entry after the game. For Fabric that gives
    // patches/net.fabricmc.fabric-loader.json and a list of two components.
    for (const QString& uid : loaders) {
        components.append(QJsonObject{{"uid", uid}, {"version", "1.0"}});
        const QJsonObject file{{"formatVersion", 1}, {"uid", uid}, {"version", "1.0"}, {"name", uid}};
        if (!TestSupport::writeFile(instanceFolder + "/patches/" + uid + ".json", QJsonDocument(file).toJson()))
            return false;
    }
    // Written last, because the loop above still adds to the list, and a component file that fails
    // to write returns before any list can name it.
    return TestSupport::writeFile(instanceFolder + "/tvs-pack.json",
                                  QJsonDocument(QJsonObject{{"formatVersion", 1}, {"components", components}}).toJson());
}

// A container that only counts its refreshes.
class CountingContainer : public BasePageContainer {
public:
    bool selectPage(QString) override { return false; }
    BasePage* selectedPage() const override { return nullptr; }
    // Pages call this through their parent container; missingModLoader reads the count to see that
    // the page asked for a refresh.
    void refreshContainer() override { ++refreshes; }
    bool requestClose() override { return false; }
    int refreshes = 0;
};

}  // namespace

class ModFolderPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // A member, so that it outlives the single test: the application gets its URL once in
    // initTestCase, while the loader dialog is opened later, in missingModLoader.
    GameMetadataFixture::Service m_metadata;

    MinecraftInstance* instance(const QString& id)
    {
        MinecraftInstance* found = PageTests::instance(id);
        // QVERIFY leaves its function with a plain return, which a function returning a pointer
        // cannot contain, hence the lambda. A failure marks the test as failed, but the code after
        // the lambda still runs.
        [&] { QVERIFY(found && found->getPackProfile()->reload(Net::Mode::Offline)); }();
        return found;
    }
    // Goes through instance(), so every use also reads Fabric's components again.
    ModFolderModel& mods() { return *instance("Fabric")->loaderModList(); }

    // The game's file again with these fields, read in; the list of components stays.
    void setGame(const QString& id, const QJsonObject& game)
    {
        // Overwrites the file that writeComponents made, so fields that are not passed again are
        // gone afterwards. The QVERIFYs leave only this helper; a calling test goes on after a
        // failure.
        QJsonObject file = game;
        file.insert("formatVersion", 1);
        file.insert("uid", "net.minecraft");
        QVERIFY(TestSupport::writeFile(m_data.filePath("instances/" + id + "/patches/net.minecraft.json"), QJsonDocument(file).toJson()));
        // The reload has to follow the write, otherwise the profile would keep the former version,
        // release time and traits. This is why the instance is fetched without the reload that
        // instance() does.
        QVERIFY(PageTests::instance(id)->getPackProfile()->reload(Net::Mode::Offline));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // These files have to be in place before startApplication. Each instance covers one case:
        // a Fabric loader, no loader, Forge, and a game whose traits a test sets.
        QVERIFY(writeComponents(m_data.filePath("instances/Fabric"), {{"version", "1.20.4"}}, {"net.fabricmc.fabric-loader"}));
        QVERIFY(writeComponents(m_data.filePath("instances/Vanilla"), {{"version", "1.20.4"}}));
        QVERIFY(writeComponents(m_data.filePath("instances/Forge"), {{"version", "1.5.2"}}, {"net.minecraftforge"}));
        QVERIFY(writeComponents(m_data.filePath("instances/Traits"), {{"version", "1.5.2"}}));
        // The loader dialog lists every loader's versions.
        QVERIFY(m_metadata.start());
        // Each pair becomes one reply, for instance at /meta/net.neoforged/index.json. Only the
        // first entry spells out std::pair; the second takes its type from it.
        for (const auto& [uid, name] : {std::pair{"net.neoforged", "NeoForge"}, {"com.mumfrey.liteloader", "LiteLoader"}}) {
            m_metadata.server().serve(QStringLiteral("/meta/%1/index.json").arg(uid),
                                      TestHttpServer::Reply::ok(GameMetadataFixture::list(uid, name, {})));
        }
        // Bare gets no component files above, which the "no components" row of packPagesByTraits
        // relies on.
        QVERIFY(PageTests::startApplication(m_data,
                                            {{"Fabric", "name=Fabric\n"},
                                             {"Vanilla", "name=Vanilla\n"},
                                             {"Forge", "name=Forge\n"},
                                             {"Traits", "name=Traits\n"},
                                             {"Bare", "name=Bare\n"}},
                                            m_metadata.url()));
    }
    void init()
    {
        // Runs before every test and every data row. Without it the jars that one row of
        // removeWithDependents leaves, such as one.jar.disabled, would show up in the file list of
        // the next.
        empty(mods().dir());
        empty(mods().indexDir());
    }

    // Removing a mod that two others need asks whether to disable them first.
    void removeWithDependents_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("files");
        // Cancel changes nothing, No removes base.jar alone, and Yes also disables the two
        // dependents, which shows as the .disabled suffix on their files.
        QTest::newRow("cancel") << QMessageBox::Cancel << QStringList{"base.jar", "one.jar", "two.jar"};
        QTest::newRow("no") << QMessageBox::No << QStringList{"one.jar", "two.jar"};
        QTest::newRow("yes") << QMessageBox::Yes << QStringList{"one.jar.disabled", "two.jar.disabled"};
    }
    void removeWithDependents()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, files);
        // The last argument of writeMod holds the ids a mod needs. One and Two both name "base",
        // so removing base.jar concerns two mods.
        QVERIFY(writeMod(mods().dir(), "base.jar", "base", "Base"));
        QVERIFY(writeMod(mods().dir(), "one.jar", "one", "One", {}, {"base"}));
        QVERIFY(writeMod(mods().dir(), "two.jar", "two", "Two", {}, {"base"}));
        QVERIFY(reload(mods()));
        // Opened after the reload, so that the model already has the row that select() looks for.
        ModFolderPage page(instance("Fabric"), &mods());
        page.show();
        select(page, mods(), {"base.jar"});

        QString text, details;
        // The first answer reads the detailed text before it clicks, because the click ends the
        // dialog. ModalAnswers::click returns a function, which is called at once with the same
        // widget and also stores the question's text.
        ModalAnswers modal({[&](QWidget* widget) {
                                auto* box = qobject_cast<QMessageBox*>(widget);
                                details = box->detailedText();
                                ModalAnswers::click(answer, &text)(widget);
                            },
                            ModalAnswers::click(QMessageBox::Yes)});
        action(page, "actionRemoveItem")->trigger();
        QCOMPARE(text, QStringLiteral("The mods you are trying to delete are required by 2 mods.\nDo you want to disable them?"));
        // The first line is a heading and is compared by itself. The rest are sorted, so the test
        // does not depend on the order in which dependents are listed.
        QStringList lines = details.split('\n');
        QCOMPARE(lines.takeFirst(), QStringLiteral("The following mods depend on the mod(s) you want to remove:"));
        lines.sort();
        QCOMPARE(lines, QStringList({"- One (one.jar)", "- Two (two.jar)"}));
        // Polled, since removing and renaming may finish after trigger() has returned.
        QTRY_COMPARE(mods().dir().entryList(QDir::Files, QDir::Name), files);
    }

    void exportOrder() { QSKIP("The mod-list export dialog has not landed yet"); }

    void missingModLoader()
    {
        // Vanilla has the game as its only component, so the download action has to ask for a
        // loader first.
        MinecraftInstance* vanilla = instance("Vanilla");
        ModFolderPage page(vanilla, vanilla->loaderModList());
        CountingContainer container;
        page.setParentContainer(&container);
        page.show();

        // Declined: nothing further.
        QString asked;
        {
            // The braces end this set of answers before the next one is made, so that the two runs
            // do not share answers.
            ModalAnswers modal({ModalAnswers::click(QMessageBox::No, &asked)});
            action(page, "actionDownloadItem")->trigger();
            QCOMPARE(asked, QStringLiteral("You need to install a compatible mod loader before installing mods. Would you like to do so?"));
        }
        // Accepted without installing a loader.
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Yes), ModalAnswers::accept()});
        action(page, "actionDownloadItem")->trigger();
        QCOMPARE(modal.answered(), 2);
        // The error box is not among the prepared answers. It is waited for, read and closed here,
        // so that it does not stay open into the next test.
        QTRY_VERIFY(ModalAnswers::shownBox("Error"));
        QCOMPARE(ModalAnswers::shownBox("Error")->text(), QStringLiteral("No mod loader was installed. Please try again."));
        ModalAnswers::shownBox("Error")->close();
        // The count covers both runs, declined and accepted, and one refresh is expected from the
        // two together.
        QCOMPARE(container.refreshes, 1);
    }

    void coreModsPage_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("released");
        QTest::addColumn<bool>("shown");
        // The first two rows are one second apart and pin the comparison: 13:08:55 is still shown,
        // 13:08:56 is not. The last row has an early date but no Forge, so the date alone must not
        // be enough.
        QTest::newRow("just before the cut-off") << "Forge"
                                                 << "2013-06-25T13:08:55Z" << true;
        QTest::newRow("at the cut-off") << "Forge"
                                        << "2013-06-25T13:08:56Z" << false;
        QTest::newRow("later") << "Forge"
                               << "2013-09-18T00:00:00Z" << false;
        QTest::newRow("without Forge") << "Vanilla"
                                       << "2013-04-01T00:00:00Z" << false;
    }
    void coreModsPage()
    {
        QFETCH(QString, instance);
        QFETCH(QString, released);
        QFETCH(bool, shown);
        // Vanilla and Forge are both turned into 1.5.2 games here and stay so; the loaders in
        // their component lists are untouched.
        setGame(instance, {{"version", "1.5.2"}, {"releaseTime", released}});
        // The fetched column named instance hides the member function of that name, hence the
        // qualified call. No second reload is needed, as setGame has just done one.
        MinecraftInstance* target = PageTests::instance(instance);
        CoreModFolderPage page(target, target->coreModList());
        QCOMPARE(page.shouldDisplay(), shown);
        QCOMPARE(page.id(), QStringLiteral("coremods"));
    }

    void nilModsPage()
    {
        MinecraftInstance* fabric = instance("Fabric");
        // The folder may exist already, so it is removed to get a known start. The same page
        // object is then asked twice, which means its answer has to follow the folder and cannot
        // be fixed when the page is made.
        QDir(fabric->nilModsDir()).removeRecursively();
        NilModFolderPage page(fabric, fabric->nilModList());
        QVERIFY(!page.shouldDisplay());
        QVERIFY(QDir().mkpath(fabric->nilModsDir()));
        QVERIFY(page.shouldDisplay());
    }

    // Which of the pack pages an instance lists, by the traits of its game.
    void packPagesByTraits_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QStringList>("traits");
        QTest::addColumn<QStringList>("pages");
        // "texturepacks" swaps the resource pack page for the texture pack page, "no-texturepacks"
        // leaves out both, and the shader pack page is listed in every row.
        QTest::newRow("texture packs") << "Traits" << QStringList{"texturepacks"} << QStringList{"texturepacks", "shaderpacks"};
        QTest::newRow("no traits") << "Traits" << QStringList() << QStringList{"resourcepacks", "shaderpacks"};
        QTest::newRow("no texture packs") << "Traits" << QStringList{"no-texturepacks"} << QStringList{"shaderpacks"};
        QTest::newRow("no components") << "Bare" << QStringList() << QStringList{"resourcepacks", "shaderpacks"};
    }
    void packPagesByTraits()
    {
        QFETCH(QString, instance);
        QFETCH(QStringList, traits);
        QFETCH(QStringList, pages);
        MinecraftInstance* target = PageTests::instance(instance);
        // Bare is left as it is, because a game file written for it would spoil the case without
        // components. Its traits column goes unused.
        if (instance == "Traits")
            setGame(instance, {{"version", "1.5.2"}, {"+traits", QJsonArray::fromStringList(traits)}});
        ResourcePackPage resources(target, target->resourcePackList());
        TexturePackPage textures(target, target->texturePackList());
        ShaderPackPage shaders(target, target->shaderPackList());
        QStringList shown;
        // The list type is spelled out because the three page classes differ and no common type
        // could be deduced. Its order is also the order of the expected ids.
        for (ExternalResourcesPage* page : std::initializer_list<ExternalResourcesPage*>{&resources, &textures, &shaders}) {
            if (page->shouldDisplay())
                shown.append(page->id());
        }
        QCOMPARE(shown, pages);
    }

    void screenshots()
    {
        // Three different rows for the picture: Sodium has a link, Lithium needs a mod that is not
        // there, and Iris needs Sodium, which is.
        QVERIFY(writeMod(mods().dir(), "sodium.jar", "sodium", "Sodium", "https://sodium.example"));
        QVERIFY(writeMod(mods().dir(), "lithium.jar", "lithium", "Lithium", {}, {"missing-library"}));
        QVERIFY(writeMod(mods().dir(), "iris.jar", "iris", "Iris Shaders", {}, {"sodium"}));
        writeMetadata(mods(), "sodium", "sodium.jar", true);
        // Lithium is made for an older game: the list warns about it.
        writeMetadata(mods(), "lithium", "lithium.jar", false, {"1.19.2"});
        launcherApplication()->settings()->set("ShowModIncompat", true);
        // Comes after the jars, the metadata and the setting, so that one read of the folder picks
        // up all of them.
        QVERIFY(reload(mods()));
        ModFolderPage page(instance("Fabric"), &mods());
        select(page, mods(), {"sodium.jar"});
        TestSupport::grabToPng(&page, "mods-page", QSize(1042, 501), reviewFolder());

        // The texture packs of an old game.
        setGame("Traits", {{"version", "1.5.2"}, {"+traits", QJsonArray{"texturepacks"}}});
        MinecraftInstance* old = PageTests::instance("Traits");
        const QDir packs = old->texturePackList()->dir();
        // One pack with an icon and one without, so the picture shows both kinds of row.
        QVERIFY(ModJars::write(packs.filePath("Sphax.zip"), {{"pack.txt", "PureBDcraft for the old days"},
                                                             {"pack.png", TestSupport::solidImage({64, 64}, QColor(200, 120, 40))}}));
        QVERIFY(ModJars::write(packs.filePath("Default HD.zip"), {{"pack.txt", "Sharper defaults"}}));
        QVERIFY(reload(*old->texturePackList()));
        TexturePackPage textures(old, old->texturePackList());
        select(textures, *old->texturePackList(), {"Sphax.zip"});
        // Lets the event loop run for a moment, so that work still pending for the selected pack
        // can reach the page before it is drawn.
        QTest::qWait(200);
        TestSupport::grabToPng(&textures, "texturepacks-page", QSize(1042, 501), reviewFolder());
    }
};

int main(int argc, char** argv)
{
    // Declared before the test object, so that it is destroyed after it, and after the temporary
    // folder and metadata service the test holds.
    Application app(argc, argv);
    ModFolderPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ModFolderPageTest.moc"
