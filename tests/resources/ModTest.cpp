/*
 * Checks what a Mod reports about itself: enabled state, names and texts, sort order, filter
 * matches and icons. Most tests build a ModFile, a Mod on a real file in a temporary folder, then
 * feed it ModDetails, a Packwiz metadata record or both, and look at which source each getter
 * answers from. Rows are kept in the _data methods. The icon tests also need the theme that
 * initTestCase() installs, and the archive icon arrives only while the event loop runs.
 */
#include "resources/Mod.h"

#include "FileFixtures.h"
#include "ModJars.h"
#include "ResourceTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A mod of a jar in its own folder, with metadata when given.
struct ModFile {
    // Declared before the Mod, so it is destroyed after it: the folder and its file are there for
    // as long as the Mod is.
    QTemporaryDir dir;
    std::unique_ptr<Mod> mod;

    explicit ModFile(const QString& name = QStringLiteral("mod-1.0.jar"))
    {
        // The file is written first, so that the Mod is built from a file that exists.
        const QString path = dir.filePath(name);
        TestSupport::writeFile(path);
        mod = std::make_unique<Mod>(QFileInfo(path));
    }
    // Gives the Mod a record on the first call and returns the one it holds afterwards, so a test
    // can set several fields through repeated calls. Tests that never call it have a Mod without
    // metadata.
    Packwiz::V1::Mod& metadata()
    {
        if (!mod->metadata()) {
            Packwiz::V1::Mod record;
            record.slug = QStringLiteral("mod");
            record.name = QStringLiteral("Metadata Name");
            record.projectId = QStringLiteral("AANobbMI");
            mod->setMetadata(std::make_shared<Packwiz::V1::Mod>(record));
        }
        return *mod->metadata();
    }
};

ModDetails detailsWith(const QString& id, const QString& name = {})
{
    ModDetails details;
    details.modId = id;
    details.name = name;
    return details;
}

}  // namespace

class ModTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test, because the names of fallback icons are looked up in this theme.
    void initTestCase() { QVERIFY(ResourceTests::useIconTheme(m_theme.path(), {"loadermods", "fabricmc"})); }

    void enabledByTheLastSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("jar") << "a.jar" << false << true;
        QTest::newRow("disabled jar") << "a.jar.disabled" << false << false;
        // The suffix is matched by case: ".DISABLED" does not disable the file.
        QTest::newRow("suffix in capitals") << "a.jar.DISABLED" << false << true;
        QTest::newRow("disabled folder") << "extra.disabled" << true << false;
    }
    void enabledByTheLastSuffix()
    {
        QFETCH(QString, path);
        QFETCH(bool, folder);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString full = dir.filePath(path);
        QVERIFY(folder ? QDir().mkpath(full) : TestSupport::writeFile(full));
        const Mod mod{QFileInfo(full)};
        QCOMPARE(mod.enabled(), enabled);
    }

    void withoutDetailsOrMetadata()
    {
        ModFile file;
        const Mod& mod = *file.mod;
        // Without details, the name and the id both come from the file name less its last suffix:
        // "mod-1.0.jar" gives "mod-1.0", the dot in the version kept.
        QCOMPARE(mod.name(), "mod-1.0");
        QCOMPARE(mod.modId(), "mod-1.0");
        QVERIFY(!mod.valid());
        QVERIFY(mod.version().isEmpty());
        // "both" is the answer for a mod with no metadata at all. Metadata whose side is 0 gives
        // an empty text instead, as the first row of textsOfTheMetadata_data() shows.
        QCOMPARE(mod.side(), "both");
        QCOMPARE(mod.releaseType(), "Unknown");
        QVERIFY(mod.loaders().isEmpty());
        QVERIFY(mod.mcVersions().isEmpty());
        QVERIFY(!mod.isResolved());
    }

    void detailsBeforeMetadataExceptTheHomepage()
    {
        ModFile file;
        file.metadata();
        ModDetails details = detailsWith("sodium", "Sodium");
        details.homepage = QStringLiteral("https://archive.example");
        details.version = QStringLiteral("0.5");
        // Hands over the details and ends the resolving in one call: isResolved() turns true and
        // isResolving() false.
        file.mod->finishResolvingWithDetails(std::move(details));
        QVERIFY(file.mod->isResolved());
        QVERIFY(!file.mod->isResolving());
        QVERIFY(file.mod->valid());
        QCOMPARE(file.mod->name(), "Sodium");
        QCOMPARE(file.mod->version(), "0.5");
        // The details have a homepage too, but the address made from the metadata's project id
        // goes first. The name goes the other way: "Sodium" hides "Metadata Name".
        QCOMPARE(file.mod->homepage(), "https://modrinth.com/mod/AANobbMI");

        // With the metadata gone the homepage of the details shows, so it was hidden and not
        // overwritten.
        file.mod->setMetadata(nullptr);
        QCOMPARE(file.mod->homepage(), "https://archive.example");
    }

    void textsOfTheMetadata_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("releaseType");
        QTest::addColumn<QString>("sideText");
        QTest::addColumn<QString>("releaseText");
        QTest::newRow("nothing set") << 0 << 0 << ""
                                     << "Unknown";
        QTest::newRow("client release") << 1 << 1 << "client"
                                        << "Release";
        QTest::newRow("server beta") << 2 << 2 << "server"
                                     << "Beta";
        QTest::newRow("both alpha") << 3 << 3 << "both"
                                    << "Alpha";
        // A value outside the enum gives an empty text for both; for the release type that differs
        // from 0, which gives "Unknown".
        QTest::newRow("out of range") << 9 << 9 << ""
                                      << "";
    }
    void textsOfTheMetadata()
    {
        QFETCH(int, side);
        QFETCH(int, releaseType);
        ModFile file;
        // The columns are plain ints cast to the enums, which lets a row pass a value such as 9.
        file.metadata().side = ModPlatform::Side(side);
        file.metadata().releaseType = ModPlatform::IndexedVersionType(releaseType);
        QTEST(file.mod->side(), "sideText");
        QTEST(file.mod->releaseType(), "releaseText");
    }

    void loadersInTheirFixedOrder()
    {
        ModFile file;
        // Set in the opposite order to the expected text, so the text cannot follow the order of
        // assignment.
        file.metadata().loaders = {ModLoaderType::Quilt, ModLoaderType::Fabric, ModLoaderType::NeoForge};
        QCOMPARE(file.mod->loaders(), "neoforge, fabric, quilt");
    }

    void compareGameVersions_data()
    {
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<int>("order");
        QTest::newRow("greater version") << QStringList{"1.19"} << QStringList{"1.20"} << -1;
        // As text "1.10" would sort before "1.9"; as version numbers 10 is greater than 9, hence
        // 1.
        QTest::newRow("numeric, not textual") << QStringList{"1.10"} << QStringList{"1.9"} << 1;
        // The first entries are equal, so the shorter list sorts first.
        QTest::newRow("longer list with the same start") << QStringList{"1.20"} << QStringList{"1.20", "1.20.1"} << -1;
        QTest::newRow("blanks around an entry") << QStringList{" 1.20 "} << QStringList{"1.20"} << 0;
        QTest::newRow("two empty lists") << QStringList() << QStringList() << 0;
    }
    void compareGameVersions()
    {
        QFETCH(QStringList, ours);
        QFETCH(QStringList, theirs);
        ModFile a(QStringLiteral("a.jar"));
        ModFile b(QStringLiteral("b.jar"));
        a.metadata().gameVersions = ours;
        b.metadata().gameVersions = theirs;
        QTEST(a.mod->compare(*b.mod, SortType::MC_VERSIONS), "order");
    }

    void compareTextsAndCounts()
    {
        ModFile a(QStringLiteral("a.jar"));
        ModFile b(QStringLiteral("b.jar"));
        a.metadata().side = ModPlatform::Side::CLIENT;
        b.metadata().side = ModPlatform::Side::SERVER;
        QVERIFY(a.mod->compare(*b.mod, SortType::SIDE) < 0);
        a.metadata().releaseType = ModPlatform::IndexedVersionType::Alpha;
        QVERIFY(a.mod->compare(*b.mod, SortType::RELEASE_TYPE) < 0);
        // No count has been set on either mod yet, so they compare equal.
        QCOMPARE(a.mod->compare(*b.mod, SortType::REQUIRES), 0);
        a.mod->setRequiresCount(2);
        b.mod->setRequiredByCount(1);
        // Requires is 2 against 0, giving 1; required-by is 0 against 1, giving -1. The two counts
        // are kept apart.
        QCOMPARE(a.mod->compare(*b.mod, SortType::REQUIRES), 1);
        QCOMPARE(a.mod->compare(*b.mod, SortType::REQUIRED_BY), -1);

        // Against a resource that is no mod, the resource's own comparison.
        const Resource plain(a.mod->fileinfo());
        QCOMPARE(a.mod->compare(plain, SortType::SIDE), plain.compare(*a.mod, SortType::SIDE));
    }

    void filterLooksAtDescriptionAndAuthors_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("description") << "render" << true;
        // The anchors match only if each author is tested alone; the next row shows that the
        // joined list is not searched.
        QTest::newRow("one author") << "^Bob$" << true;
        QTest::newRow("not across authors") << "Alice, Bob" << false;
        QTest::newRow("name") << "Sodium" << true;
        // The file name is searched with its suffix, even though the details name the mod
        // "Sodium".
        QTest::newRow("file name") << "mod-1\\.0\\.jar" << true;
        QTest::newRow("nothing") << "lithium" << false;
    }
    void filterLooksAtDescriptionAndAuthors()
    {
        QFETCH(QString, pattern);
        ModFile file;
        ModDetails details = detailsWith("sodium", "Sodium");
        details.description = QStringLiteral("A rendering engine.");
        details.authors = QStringList{"Alice", "Bob"};
        file.mod->setDetails(details);
        QTEST(file.mod->applyFilter(QRegularExpression(pattern)), "matches");
    }

    void fallbackIconOfTheLoader()
    {
        ModFile file;
        QCOMPARE(file.mod->fallbackIcon().name(), "loadermods");
        ModDetails details = detailsWith("a");
        details.loader = ModLoaderType::Fabric;
        file.mod->setDetails(details);
        QCOMPARE(file.mod->fallbackIcon().name(), "fabricmc");
    }

    void iconFromTheArchive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mod.jar");
        // Larger than the 32 by 32 asked for at the end, so the last check also proves that the
        // icon is scaled down.
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        QVERIFY(ModJars::write(path, {{"assets/icon.png", png}}));

        Mod mod{QFileInfo(path)};
        QSignalSpy changed(&mod, &Resource::iconChanged);
        mod.loadIcon();
        // Keeps the event loop running for a moment, so that a signal sent late would still be
        // counted.
        QTest::qWait(50);
        QCOMPARE(changed.count(), 0);
        QVERIFY(mod.icon(QSize(32, 32)).isNull());

        ModDetails details = detailsWith("a");
        // The path is that of the entry inside the archive; until the details name it, loadIcon()
        // has nothing to load.
        details.iconFile = QStringLiteral("assets/icon.png");
        mod.setDetails(details);
        mod.loadIcon();
        // The wait sees only signals sent after it starts, so the icon has to arrive through the
        // event loop and not within loadIcon().
        QVERIFY(changed.wait());
        QCOMPARE(mod.icon(QSize(32, 32)).size(), QSize(32, 32));
    }

private:
    QTemporaryDir m_theme;
};

// Icons and pixmaps need a GUI application, so this test cannot use the guiless main.
QTEST_MAIN(ModTest)
#include "ModTest.moc"
