// The Technic pack processor over extracted packs: the game version and loader each pack file declares,
// the jar-mod case, the library walk and every failure, with the outcome signalled once before run returns.

#include "../PackInstallHarness.h"
#include "modpacks/TechnicPackProcessor.h"

#include <QSignalSpy>
#include <QTest>

using ArchiveFixtures::makeFile;

namespace {

// Builds the text of a version.json. A null inheritsFrom leaves the key out, which is how the rows
// for a missing game version are made, and an empty game list leaves out the whole "arguments"
// object.
QByteArray versionFile(const QJsonArray& libraries, const QString& inheritsFrom = QStringLiteral("1.12.2"), const QJsonArray& game = {})
{
    QJsonObject object{{"libraries", libraries}};
    if (!inheritsFrom.isNull())
        object.insert("inheritsFrom", inheritsFrom);
    if (!game.isEmpty())
        object.insert("arguments", QJsonObject{{"game", game}});
    return QJsonDocument(object).toJson();
}

// Wraps the names as library objects behind a leading 42. That entry is not an object, so every
// walk over such a list also shows that odd entries are skipped without an error.
QJsonArray libraries(const QStringList& names)
{
    QJsonArray list{42};
    for (const QString& name : names)
        list.append(QJsonObject{{"name", name}});
    return list;
}

// The four numbers are joined in this order: 10.13.4.1614.
const QByteArray forgeProperties = "forge.major.number=10\nforge.minor.number=13\nforge.revision.number=4\nforge.build.number=1614\n";

}  // namespace

// Each test lays out an extracted pack in a fresh staging folder, as a jar at
// minecraft/bin/modpack.jar, a loose version.json beside it, both or neither. process then runs
// the processor over the folder and collects its signals, and the tests read back the component
// list and settings it wrote there. The staging folder lies inside the data folder, which is
// prepared once for all tests.
class TechnicPackProcessorTest : public QObject {
    Q_OBJECT

    InstanceTests::DataDir m_data;
    std::unique_ptr<QTemporaryDir> m_staging;

    QString staged(const QString& relative) const { return QDir(m_staging->path()).filePath(relative); }
    // Entries become a real zip. A failed write ends just this helper, and the calling test goes
    // on.
    void writeJar(const QList<ArchiveFixtures::Entry>& entries)
    {
        QVERIFY(TestSupport::writeFile(staged("minecraft/bin/modpack.jar"), zipOf(entries)));
    }

    // Both signals add to the same count, so a count of 1 rules out a missing outcome, a repeated
    // one, and success together with failure.
    struct Outcome {
        bool succeeded = false;
        QString reason;
        int reports = 0;
    };
    // The result can be returned at once because run signals before it returns. The lambdas hold
    // references to the local outcome, which is valid because the processor is a local too and is
    // destroyed before it.
    Outcome process(const QString& gameVersion = QStringLiteral("1.7.10"), const QString& icon = QStringLiteral("default"))
    {
        Outcome outcome;
        Technic::TechnicPackProcessor processor;
        connect(&processor, &Technic::TechnicPackProcessor::succeeded, this, [&outcome] {
            outcome.succeeded = true;
            ++outcome.reports;
        });
        connect(&processor, &Technic::TechnicPackProcessor::failed, this, [&outcome](const QString& reason) {
            outcome.reason = reason;
            ++outcome.reports;
        });
        processor.run(m_data.global(), QStringLiteral("Technic Pack"), icon, m_staging->path(), gameVersion, false);
        return outcome;
    }
    QStringList components() const { return componentsIn(staged("tvs-pack.json")); }
    // A key that was not written gives an invalid QVariant, which the icon test relies on.
    QVariant setting(const QString& key) const
    {
        INIFile ini;
        ini.loadFile(staged("instance.cfg"));
        return ini.value(key);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }
    void init()
    {
        // Replacing the pointer deletes the previous test's folder, so no pack file is carried
        // over.
        m_staging = std::make_unique<QTemporaryDir>(m_data.path("staging-XXXXXX"));
        QVERIFY(QDir().mkpath(staged("minecraft")));
    }

    // All rows share the game version 1.12.2 from inheritsFrom, so that component comes first in
    // each expected list whatever versions the libraries name.
    void libraryWalk_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QJsonArray>("game");
        QTest::addColumn<QStringList>("expected");
        const QString game = QStringLiteral("net.minecraft 1.12.2");
        // The loader's version is what follows the dash: 1.12.2-14.23.5.2860 gives 14.23.5.2860.
        QTest::newRow("forge") << QStringList{"net.minecraftforge:forge:1.12.2-14.23.5.2860"} << QJsonArray()
                               << QStringList{game, "net.minecraftforge 14.23.5.2860"};
        // Here the game version stands on both sides, and only the middle part is the loader's.
        // The 1.7.10 in the library does not replace the game's 1.12.2.
        QTest::newRow("forge of 1.7.10") << QStringList{"net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10"} << QJsonArray()
                                         << QStringList{game, "net.minecraftforge 10.13.4.1614"};
        QTest::newRow("fmlloader") << QStringList{"net.minecraftforge:fmlloader:1.17.1-37.1.1"} << QJsonArray()
                                   << QStringList{game, "net.minecraftforge 37.1.1"};
        // This older name carries the loader's version alone, so it is taken whole.
        QTest::newRow("minecraftforge") << QStringList{"net.minecraftforge:minecraftforge:9.11.1.965"} << QJsonArray()
                                        << QStringList{game, "net.minecraftforge 9.11.1.965"};
        // Neither of these ends the walk, so both loaders are added.
        QTest::newRow("fabric and quilt") << QStringList{"net.fabricmc:fabric-loader:0.15.7", "org.quiltmc:quilt-loader:0.23.1"}
                                          << QJsonArray()
                                          << QStringList{game, "net.fabricmc.fabric-loader 0.15.7", "org.quiltmc.quilt-loader 0.23.1"};
        // Under the name "forge" a version without a dash cannot be split; no loader is added, but
        // the pack still succeeds.
        QTest::newRow("forge without a dash") << QStringList{"net.minecraftforge:forge:9.11.1"} << QJsonArray() << QStringList{game};
        // The version is the argument after --fml.neoForgeVersion, 20.6.119, not the library's own
        // 4.0.1. The Fabric library behind it is not reached, and --fml.mcVersion does not change
        // the game version.
        QTest::newRow("neoforge stops the walk")
            << QStringList{"net.neoforged.fancymodloader:loader:4.0.1", "net.fabricmc:fabric-loader:0.15.7"}
            << QJsonArray{"--fml.neoForgeVersion", "20.6.119", "--fml.mcVersion", "1.20.6"} << QStringList{game, "net.neoforged 20.6.119"};
        QTest::newRow("neoforge by its forge argument")
            << QStringList{"net.neoforged.fancymodloader:loader:1.0"} << QJsonArray{"--fml.forgeVersion", "47.1.106"}
            << QStringList{game, "net.neoforged 47.1.106"};
        // Neither version argument is there, so no loader is added. The walk still ends at this
        // library: the Forge entry after it has no effect.
        QTest::newRow("neoforge without a version")
            << QStringList{"net.neoforged.fancymodloader:loader:1.0", "net.minecraftforge:forge:1.12.2-1.0"}
            << QJsonArray{"--fml.mcVersion", "1.20.6"} << QStringList{game};
        QTest::newRow("forge stops the walk") << QStringList{"net.minecraftforge:forge:1.12.2-14.23.5.2860",
                                                             "net.fabricmc:fabric-loader:0.15.7"}
                                              << QJsonArray() << QStringList{game, "net.minecraftforge 14.23.5.2860"};
        // The unknown library between the two is passed over, and the second Fabric entry sets the
        // version of the one component instead of adding another.
        QTest::newRow("a later fabric replaces the earlier")
            << QStringList{"net.fabricmc:fabric-loader:0.14.0", "com.example:lib:1", "net.fabricmc:fabric-loader:0.15.7"} << QJsonArray()
            << QStringList{game, "net.fabricmc.fabric-loader 0.15.7"};
    }
    void libraryWalk()
    {
        QFETCH(QStringList, names);
        QFETCH(QJsonArray, game);
        QFETCH(QStringList, expected);
        // The file is written loose, with no jar in the pack, so no jar mod can appear among the
        // components.
        QVERIFY(TestSupport::writeFile(staged("minecraft/bin/version.json"), versionFile(libraries(names), "1.12.2", game)));
        const Outcome outcome = process();
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
        QCOMPARE(outcome.reports, 1);
        QCOMPARE(components(), expected);
    }

    // An empty expected list means that the components are not compared, and a null reason means
    // that the run has to succeed.
    void packFiles_data()
    {
        QTest::addColumn<QList<ArchiveFixtures::Entry>>("jar");
        QTest::addColumn<QByteArray>("looseVersionFile");
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("reason");
        const QByteArray forge = versionFile(libraries({"net.minecraftforge:forge:1.12.2-14.23.5.2860"}));
        using List = QList<ArchiveFixtures::Entry>;
        // The jar's inheritsFrom wins over the 1.7.10 passed in, and a jar that holds a version
        // file is not added as a jar mod.
        QTest::newRow("version file in the jar: no jar mod")
            << List{makeFile("version.json", forge)} << QByteArray() << "1.7.10"
            << QStringList{"net.minecraft 1.12.2", "net.minecraftforge 14.23.5.2860"} << QString();
        // Without a version file the jar itself becomes a jar mod, listed between the game and the
        // loader.
        QTest::newRow("jar mod with forge properties")
            << List{makeFile("forgeversion.properties", forgeProperties), makeFile("a.class", "x")} << QByteArray() << "1.7.10"
            << QStringList{"net.minecraft 1.7.10", "jarmod", "net.minecraftforge 10.13.4.1614"} << QString();
        // The build number is missing, so the run fails, but the game and the jar mod are already
        // in the component list by then.
        QTest::newRow("forge properties missing a number")
            << List{makeFile("forgeversion.properties", "forge.major.number=10\nforge.minor.number=13\nforge.revision.number=4\n")}
            << QByteArray() << "1.7.10" << QStringList{"net.minecraft 1.7.10", "jarmod"} << "Invalid \"forgeversion.properties\"!";
        QTest::newRow("jar without pack files")
            << List{makeFile("a.class", "x")} << QByteArray() << "1.6.4" << QStringList{"net.minecraft 1.6.4", "jarmod"} << QString();
        QTest::newRow("jar without version file, no game version")
            << List{makeFile("a.class", "x")} << QByteArray() << "" << QStringList()
            << "Could not find \"version.json\" inside \"bin/modpack.jar\", but Minecraft version is unknown";
        QTest::newRow("no pack files") << List() << QByteArray() << "1.6.4" << QStringList{"net.minecraft 1.6.4"} << QString();
        QTest::newRow("no pack files, no game version") << List() << QByteArray() << "" << QStringList{"net.minecraft"} << QString();
        // The version file lacks inheritsFrom here, so the expected 1.7.10 is the one in
        // fmlversion.properties.
        QTest::newRow("jar version file takes the fml game version")
            << List{makeFile("version.json", versionFile({}, QString())), makeFile("fmlversion.properties", "fmlbuild.mcversion=1.7.10\n")}
            << QByteArray() << "" << QStringList{"net.minecraft 1.7.10"} << QString();
        // A loose version file has no such fallback: the run fails even though 1.7.10 was passed
        // in.
        QTest::newRow("loose version file without inheritsFrom") << List() << versionFile({}, QString()) << "1.7.10" << QStringList()
                                                                 << "Could not understand \"version.json\":\ninheritsFrom is missing";
        // This is valid JSON, but a list at the top level.
        QTest::newRow("loose version file not an object") << List() << QByteArray("[1]") << "1.7.10" << QStringList()
                                                          << "Could not understand \"version.json\":\nversion.json is not an object";
        // Neither the Fabric loader nor the 1.20.1 of the loose file may show up in the result.
        QTest::newRow("both files: only the jar is read")
            << List{makeFile("version.json", forge)} << versionFile(libraries({"net.fabricmc:fabric-loader:0.15.7"}), "1.20.1") << ""
            << QStringList{"net.minecraft 1.12.2", "net.minecraftforge 14.23.5.2860"} << QString();
    }
    void packFiles()
    {
        QFETCH(QList<ArchiveFixtures::Entry>, jar);
        QFETCH(QByteArray, looseVersionFile);
        QFETCH(QString, gameVersion);
        QFETCH(QStringList, expected);
        QFETCH(QString, reason);
        // A row without entries means no jar at all, not an empty one.
        if (!jar.isEmpty())
            writeJar(jar);
        if (!looseVersionFile.isEmpty())
            QVERIFY(TestSupport::writeFile(staged("minecraft/bin/version.json"), looseVersionFile));
        const Outcome outcome = process(gameVersion);
        QCOMPARE(outcome.reports, 1);
        // The whole message is compared, so these texts are fixed down to their line breaks.
        QCOMPARE(outcome.reason, reason);
        QCOMPARE(outcome.succeeded, reason.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(components(), expected);
        // The jar mod is a copy: one file under jarmods, while the pack's own jar stays in place.
        if (expected.contains(QStringLiteral("jarmod")))
            QCOMPARE(QDir(staged("jarmods")).entryList(QDir::Files).size(), 1);
        // The pack's own files stay as they were.
        if (!jar.isEmpty())
            QVERIFY(QFileInfo::exists(staged("minecraft/bin/modpack.jar")));
    }

    void unreadableJarFails()
    {
        QVERIFY(TestSupport::writeFile(staged("minecraft/bin/modpack.jar"), "not a zip"));
        const Outcome outcome = process();
        // The text after the colon is left open, since it describes why the archive could not be
        // read.
        QVERIFY(outcome.reason.startsWith(QStringLiteral("Unable to open \"bin/modpack.jar\" file: ")));
        QCOMPARE(outcome.reports, 1);
    }

    // The comparison with "default" is case-sensitive: the lower-case word is not stored, while
    // "Default" is written like any other key.
    void nameAndIcon_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("default left alone") << "default" << QVariant();
        QTest::newRow("Default is a key") << "Default" << QVariant("Default");
        QTest::newRow("own key") << "technic" << QVariant("technic");
    }
    void nameAndIcon()
    {
        QFETCH(QString, icon);
        QFETCH(QVariant, stored);
        // The folder holds no pack files, which is enough for success as long as a game version is
        // passed in.
        QVERIFY(process("1.6.4", icon).succeeded);
        QCOMPARE(setting("name").toString(), QStringLiteral("Technic Pack"));
        // Comparing variants, not their text, keeps a key that was not written apart from one
        // stored as empty text.
        QCOMPARE(setting("iconKey"), stored);
    }
};

QTEST_MAIN(TechnicPackProcessorTest)
#include "TechnicPackProcessorTest.moc"
