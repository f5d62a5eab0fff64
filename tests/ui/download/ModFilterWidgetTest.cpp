/*
 * The tests cover the filter panel of the download pages: the record it fills from its check boxes
 * and combo boxes, and the rule by which that record accepts or refuses a file. initTestCase()
 * starts a metadata server, points the launcher at it, loads the game versions and creates one
 * Fabric instance, all of which the later tests share. Each test then builds its own panel with
 * make(), for an instance or for none, and in the extended or the basic form. Changes are made
 * through the child widgets and read back through getFilter(), whose record stays the same object
 * throughout.
 */
#include "ui/download/ModFilterWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "GameMetadataFixture.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestResourcePage.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "settings/SettingsObject.h"
#include "ui/framework/CheckComboBox.h"

using Filter = ModFilterWidget::Filter;
using Type = ModPlatform::IndexedVersionType;
using Disclosure = ModFilterWidget::DisclosureKind;

// QtTest passes column values as QVariant, which needs this declaration for a vector of a custom
// type.
Q_DECLARE_METATYPE(std::vector<Type>)

namespace {

// Sets only the three properties that the filter rows vary; the rest of the version keeps its
// defaults.
ModPlatform::IndexedVersion file(QSet<ModLoaderType> loaders, Type type, QStringList games)
{
    ModPlatform::IndexedVersion version;
    version.loaders = std::move(loaders);
    version.versionType = type;
    version.mcVersion = std::move(games);
    return version;
}

}  // namespace

class ModFilterWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Started once and kept for all tests, because the launcher's metadata address points to it.
    TestHttpServer m_meta;
    std::unique_ptr<MinecraftInstance> m_instance;

    // T falls back to QWidget for checks that need only the visibility of a part, whatever its
    // real type.
    template <typename T = QWidget>
    static T* child(ModFilterWidget& widget, const QString& name)
    {
        return widget.findChild<T*>(name);
    }
    static QList<QCheckBox*> loaderBoxes(ModFilterWidget& widget)
    {
        return child<QGroupBox>(widget, QStringLiteral("loaderGroup"))->findChildren<QCheckBox*>();
    }
    // isHidden() is used because isVisible() is false for every child of a window that has not
    // been shown. It tells the boxes hidden on purpose from the rest.
    static int shownCount(const QList<QCheckBox*>& boxes)
    {
        return int(std::count_if(boxes.begin(), boxes.end(), [](QCheckBox* box) { return !box->isHidden(); }));
    }
    static std::unique_ptr<ModFilterWidget> make(MinecraftInstance* instance, bool extended)
    {
        // The cast gives both branches one common type, ResourceAPI, without which the conditional
        // would not compile. The extended form goes with Modrinth and the basic one with Flame.
        const ResourceAPI& api = extended ? static_cast<const ResourceAPI&>(ModrinthAPI::get()) : FlameAPI::get();
        // create() hands back a plain pointer; wrapping it here makes the test the owner, and the
        // panel goes at the end of its scope.
        return std::unique_ptr<ModFilterWidget>(ModFilterWidget::create(instance, extended, &api));
    }
    static SettingsObject* settings() { return launcherApplication()->settings(); }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        QVERIFY(m_meta.start());
        GameMetadataFixture::serve(m_meta);
        QVERIFY(DownloadDialogs::startApplication(m_data.path()));
        // The address has to be set before initServices(), so that the services start with the
        // test server's metadata.
        settings()->set(QStringLiteral("MetaURLOverride"), m_meta.url(QStringLiteral("/meta/")).toString());
        launcherApplication()->initServices();
        // Loading is asynchronous. Without this wait the panels could be built from an empty
        // version list, and the counts of 3 and 7 would fail.
        launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->waitToLoad();
        m_instance = DownloadDialogs::fabricInstance(m_data.filePath(QStringLiteral("instances/fabric")));
        QVERIFY(m_instance);
    }
    // The disclosure choice is a stored setting that outlives a panel, so one test's ticks would
    // otherwise show up in the next.
    void init() { settings()->set(QStringLiteral("DisclosureFilter"), QStringLiteral("[]")); }

    // Each row gives the three conditions of the filter, then the three properties of a file, then
    // the verdict. The file type is a plain number: 0 is Unknown and 3 is Alpha.
    void checkModpackFilters_data()
    {
        QTest::addColumn<QSet<ModLoaderType>>("loaders");
        QTest::addColumn<std::vector<Type>>("releases");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QSet<ModLoaderType>>("fileLoaders");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QStringList>("fileGames");
        QTest::addColumn<bool>("passes");
        const QSet<ModLoaderType> none;
        const QSet<ModLoaderType> fabric{ModLoaderType::Fabric};
        const QSet<ModLoaderType> quilt{ModLoaderType::Quilt};
        const QStringList games{"1.20.1", "1.20.2"};
        // An empty condition lets everything through, even a Quilt alpha for b1.7.3.
        QTest::newRow("a new record passes all")
            << none << std::vector<Type>{} << QStringList{} << quilt << 3 << QStringList{"b1.7.3"} << true;
        // The reverse case: here the file names no loader, and that is not held against it.
        QTest::newRow("a file without loaders passes any") << fabric << std::vector<Type>{} << QStringList{} << none << 1 << games << true;
        QTest::newRow("Fabric fails a Quilt file") << fabric << std::vector<Type>{} << QStringList{} << quilt << 1 << games << false;
        QTest::newRow("Fabric or Quilt passes it")
            << (fabric | quilt) << std::vector<Type>{} << QStringList{} << quilt << 1 << games << true;
        QTest::newRow("Release, Beta fail Alpha")
            << none << std::vector<Type>{Type::Release, Type::Beta} << QStringList{} << none << 3 << games << false;
        QTest::newRow("Unknown only when listed")
            << none << std::vector<Type>{Type::Release} << QStringList{} << none << 0 << games << false;
        QTest::newRow("Unknown listed") << none << std::vector<Type>{Type::Unknown} << QStringList{} << none << 0 << games << true;
        // One common version is enough; the file need not be limited to the versions asked for.
        QTest::newRow("1.20.1 in 1.20.1, 1.20.2") << none << std::vector<Type>{} << QStringList{"1.20.1"} << none << 1 << games << true;
        QTest::newRow("1.20.1 not in 1.20") << none << std::vector<Type>{} << QStringList{"1.20.1"} << none << 1 << QStringList{"1.20"}
                                            << false;
        QTest::newRow("text, not order: 1.20 is not 1.20.0")
            << none << std::vector<Type>{} << QStringList{"1.20"} << none << 1 << QStringList{"1.20.0"} << false;
        // The version alone would pass, since 1.20.1 is among the games, so the refusal comes from
        // the loader: all conditions have to hold.
        QTest::newRow("the loader fails first") << fabric << std::vector<Type>{} << QStringList{"1.20.1"} << quilt << 1 << games << false;
    }
    void checkModpackFilters()
    {
        QFETCH(QSet<ModLoaderType>, loaders);
        QFETCH(std::vector<Type>, releases);
        QFETCH(QStringList, versions);
        QFETCH(QSet<ModLoaderType>, fileLoaders);
        QFETCH(int, fileType);
        QFETCH(QStringList, fileGames);
        Filter filter;
        filter.loaders = loaders;
        filter.releases = releases;
        for (const QString& text : versions)
            filter.versions.emplace_back(text);
        QFETCH(bool, passes);
        // The number from the row is turned back into the enum here, which lets a row state it
        // without naming the type.
        QCOMPARE(filter.checkModpackFilters(file(fileLoaders, Type(fileType), fileGames)), passes);
    }

    // Every holder points at one record, and handing it out clears the changed flag.
    void holdersShareOneRecord()
    {
        auto widget = make(m_instance.get(), true);
        const auto first = widget->getFilter();
        const auto second = widget->getFilter();
        QCOMPARE(first.get(), second.get());
        QVERIFY(!widget->changed());
        child<QCheckBox>(*widget, QStringLiteral("openSource"))->setChecked(true);
        QVERIFY(widget->changed());
        // second was fetched before the tick and still shows it, so a page may keep its pointer
        // and need not ask again.
        QVERIFY(second->openSource);
        widget->getFilter();
        widget->getFilter();
        QVERIFY(!widget->changed());
    }

    void withoutInstance()
    {
        // Both forms must behave alike without an instance: nothing preset, and the parts that
        // concern an instance hidden.
        for (const bool extended : {true, false}) {
            auto widget = make(nullptr, extended);
            QVERIFY(widget->isHidden());
            QVERIFY(child(*widget, QStringLiteral("hideInstalled"))->isHidden());
            QVERIFY(child(*widget, QStringLiteral("environmentGroup"))->isHidden());
            QVERIFY(widget->getFilter()->versions.empty());
            QVERIFY(widget->getFilter()->loaders.isEmpty());
        }
        // The counterpart with an instance: the hidden parts appear, and the instance's loader is
        // already chosen.
        auto extended = make(m_instance.get(), true);
        QVERIFY(!child(*extended, QStringLiteral("hideInstalled"))->isHidden());
        QVERIFY(!child(*extended, QStringLiteral("environmentGroup"))->isHidden());
        QCOMPARE(extended->getFilter()->loaders, QSet<ModLoaderType>{ModLoaderType::Fabric});
    }

    void instanceVersionExtended()
    {
        auto widget = make(m_instance.get(), true);
        auto* versions = child<CheckComboBox>(*widget, QStringLiteral("versions"));
        // The instance's own game version is ticked from the start, so the first search fits the
        // instance.
        QCOMPARE(versions->checkedItems(), QStringList{"1.20.1"});
        const auto filter = widget->getFilter();
        QCOMPARE(filter->versions.size(), size_t(1));
        QCOMPARE(filter->versions.front().toString(), "1.20.1");
        // Only releases until the user allows others.
        QCOMPARE(versions->count(), 3);
        child<QCheckBox>(*widget, QStringLiteral("showAllVersions"))->setChecked(true);
        // The served list has seven versions, three of them releases; the box adds the other four.
        QCOMPARE(versions->count(), 7);
    }

    void instanceVersionBasic()
    {
        auto widget = make(m_instance.get(), false);
        auto* version = child<QComboBox>(*widget, QStringLiteral("version"));
        QCOMPARE(version->currentText(), "1.20.1");
        // The first row stands for no condition, so selecting it has to empty the version list and
        // not add its text.
        QCOMPARE(version->itemText(0), "All Versions");
        QSignalSpy changed(widget.get(), &ModFilterWidget::filterChanged);
        version->setCurrentIndex(0);
        // One change of row gives one signal; a page that searches on each signal would otherwise
        // search twice.
        QCOMPARE(changed.count(), 1);
        QVERIFY(widget->getFilter()->versions.empty());
        version->setCurrentIndex(version->findText("1.19.4"));
        QCOMPARE(widget->getFilter()->versions.front().toString(), "1.19.4");
        // No current row is no condition, not a version "".
        version->setCurrentIndex(-1);
        QVERIFY(widget->getFilter()->versions.empty());
    }

    void categoriesTickedAndUnticked()
    {
        auto widget = make(nullptr, true);
        // Each pair is a name and an id: the name becomes the label, and the id goes into the
        // filter.
        widget->setCategories({{"adventure", "adventure"}, {"food-&-drink", "food"}});
        auto boxes = child<QGroupBox>(*widget, QStringLiteral("categoryGroup"))->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 2);
        // Dashes become spaces, and the & is doubled because Qt takes a single one in a label as
        // the mark of a shortcut key. "food-&-drink" is therefore stored as "food && drink" and
        // seen as "food & drink".
        QCOMPARE(boxes.at(1)->text(), "food && drink");
        QSignalSpy changed(widget.get(), &ModFilterWidget::filterChanged);
        boxes.at(1)->setChecked(true);
        QCOMPARE(widget->getFilter()->categoryIds, QStringList{"food"});
        boxes.at(1)->setChecked(false);
        QCOMPARE(changed.count(), 2);
        QVERIFY(widget->getFilter()->categoryIds.isEmpty());
        // A second list replaces the boxes.
        widget->setCategories({{"magic", "magic"}});
        boxes = child<QGroupBox>(*widget, QStringLiteral("categoryGroup"))->findChildren<QCheckBox*>();
        // The old boxes must be gone at once; one merely waiting for deletion would still be found
        // and counted here. Pointers from the first list are not to be used after the second call.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0)->text(), "magic");
    }

    void sideAndReleases()
    {
        auto widget = make(m_instance.get(), true);
        // Fetched once and read after each click, as all changes go into this same record.
        const auto filter = widget->getFilter();
        QSignalSpy changed(widget.get(), &ModFilterWidget::filterChanged);
        child<QCheckBox>(*widget, QStringLiteral("serverSide"))->setChecked(true);
        // The side is a set of bits: server is 2 and client is 1, so both give 3 and none gives 0,
        // which is no condition.
        QCOMPARE(filter->side, quint8(2));
        child<QCheckBox>(*widget, QStringLiteral("clientSide"))->setChecked(true);
        QCOMPARE(filter->side, quint8(3));
        child<QCheckBox>(*widget, QStringLiteral("clientSide"))->setChecked(false);
        child<QCheckBox>(*widget, QStringLiteral("serverSide"))->setChecked(false);
        QCOMPARE(filter->side, quint8(0));
        QCOMPARE(changed.count(), 4);

        child<QCheckBox>(*widget, QStringLiteral("alphaCb"))->setChecked(true);
        child<QCheckBox>(*widget, QStringLiteral("releaseCb"))->setChecked(true);
        // Alpha was ticked first, yet Release stands first: the order follows the panel and not
        // the clicks, so equal choices give equal records.
        QCOMPARE(filter->releases, (std::vector<Type>{Type::Release, Type::Alpha}));
    }

    void disclosuresStoredAndRestored()
    {
        {
            // The inner block destroys this panel before the next one is built, so the second can
            // know the choice only from the stored setting.
            auto widget = make(m_instance.get(), true);
            child<QCheckBox>(*widget, QStringLiteral("advertisements"))->setChecked(true);
            child<QCheckBox>(*widget, QStringLiteral("aiContent"))->setChecked(true);
            // The stored text is in a fixed order as well: ai_content comes first although it was
            // ticked last.
            QCOMPARE(settings()->get(QStringLiteral("DisclosureFilter")).toString(), R"(["ai_content","advertisements"])");
            QCOMPARE(widget->getFilter()->disclosures, (std::vector<Disclosure>{Disclosure::AiContent, Disclosure::Advertisements}));
        }
        auto restored = make(m_instance.get(), true);
        QVERIFY(child<QCheckBox>(*restored, QStringLiteral("advertisements"))->isChecked());
        QVERIFY(child<QCheckBox>(*restored, QStringLiteral("aiContent"))->isChecked());
        QCOMPARE(restored->getFilter()->disclosures.size(), size_t(2));
    }

    // Codes that name no kind, or repeat one, are dropped when read; text that is no array restores nothing.
    void unknownDisclosuresDropped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kinds");
        // "nonsense" names no kind and the second "telemetry" repeats the first, so one of the
        // three entries remains.
        QTest::newRow("unknown and repeated") << R"(["telemetry","nonsense","telemetry"])" << 1;
        QTest::newRow("case matters") << R"(["Telemetry"])" << 0;
        QTest::newRow("no array") << R"({"telemetry":1})" << 0;
    }
    void unknownDisclosuresDropped()
    {
        QFETCH(QString, stored);
        // Stored before the panel is made, because the panel reads the setting while it is being
        // built.
        settings()->set(QStringLiteral("DisclosureFilter"), stored);
        auto widget = make(nullptr, true);
        QFETCH(int, kinds);
        QCOMPARE(int(widget->getFilter()->disclosures.size()), kinds);
    }

    void loaderBoxesPerPlatform()
    {
        auto flame = make(nullptr, false);
        // The basic form offers four loaders and shows them all, so it needs no button for more.
        QCOMPARE(loaderBoxes(*flame).size(), 4);
        QCOMPARE(shownCount(loaderBoxes(*flame)), 4);
        QVERIFY(child(*flame, QStringLiteral("showMoreButton"))->isHidden());

        auto modrinth = make(m_instance.get(), true);
        const auto boxes = loaderBoxes(*modrinth);
        QCOMPARE(boxes.size(), 10);
        // The extended form has ten loader boxes but starts with five; the click below shows the
        // other five and hides the button, which has then done its work.
        QCOMPARE(shownCount(boxes), 5);
        auto* more = child<QPushButton>(*modrinth, QStringLiteral("showMoreButton"));
        QVERIFY(!more->isHidden());
        more->click();
        QVERIFY(more->isHidden());
        QCOMPARE(shownCount(boxes), 10);

        QSignalSpy changed(modrinth.get(), &ModFilterWidget::filterChanged);
        // The box is found by its label, so the test does not depend on the order of the loaders.
        // Quilt comes on top of the Fabric already preset by the instance.
        const auto quilt = std::find_if(boxes.begin(), boxes.end(), [](QCheckBox* box) { return box->text() == "Quilt"; });
        (*quilt)->setChecked(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(modrinth->getFilter()->loaders.contains(ModLoaderType::Quilt));
    }

    void loaderVersionOnly()
    {
        auto widget = make(m_instance.get(), true);
        widget->setLoaderVersionOnly(true);
        // The second call must not bring the groups back: once the panel is reduced to loader and
        // version, it stays so.
        widget->setLoaderVersionOnly(false);
        for (const char* name : {"categoryGroup", "environmentGroup", "hideInstalled", "openSource", "releaseGroup", "disclosureGroup"})
            QVERIFY2(child(*widget, QLatin1String(name))->isHidden(), name);
        QVERIFY(!child(*widget, QStringLiteral("loaderGroup"))->isHidden());
        QVERIFY(!child(*widget, QStringLiteral("minecraftVersionGroup"))->isHidden());
    }

    void screenshots()
    {
        const QList<ModPlatform::Category> categories{
            {"adventure", "adventure"}, {"decoration", "decoration"}, {"technology", "technology"}};
        // Makes one picture of each form for viewing; nothing is compared with a stored image.
        for (const bool extended : {true, false}) {
            auto widget = make(m_instance.get(), extended);
            widget->setCategories(categories);
            widget->show();
            TestSupport::grabToPng(widget.get(),
                                   extended ? QStringLiteral("download-filter-modrinth") : QStringLiteral("download-filter-curseforge"),
                                   QSize(310, 900), DownloadDialogs::reviewFolder());
        }
    }
};

int main(int argc, char** argv)
{
    // The helpers reach the settings and the metadata through launcherApplication(), so the
    // launcher's own Application is needed here and QTEST_MAIN would not do.
    Application app(argc, argv);
    ModFilterWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ModFilterWidgetTest.moc"
