#include "InstanceTestSupport.h"
#include "components/PackProfile.h"
#include "settings/INIFile.h"
#include "settings/SettingsObject.h"
#include "tasks/Task.h"

#include "../tasks/LogCapture.h"

#include <QTest>

using InstanceTests::DataDir;

class MinecraftInstanceTest : public QObject {
    Q_OBJECT

    DataDir m_data;

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void gameFolderPrefersTheVisibleOne_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("gameRoot");
        QTest::newRow("neither") << QStringList{} << "minecraft";
        QTest::newRow("only hidden") << QStringList{".minecraft"} << ".minecraft";
        QTest::newRow("only visible") << QStringList{"minecraft"} << "minecraft";
        QTest::newRow("both") << QStringList{"minecraft", ".minecraft"} << "minecraft";
    }
    void gameFolderPrefersTheVisibleOne()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, gameRoot);
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        for (const QString& folder : folders)
            QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("a/") + folder)));
        auto instance = m_data.open(QStringLiteral("a"));
        const QString game = m_data.path(QStringLiteral("a/") + gameRoot);
        QCOMPARE(instance->gameRoot(), game);
        QCOMPARE(instance->modsRoot(), game + QStringLiteral("/mods"));
        QCOMPARE(instance->resourcesDir(), game + QStringLiteral("/resources"));
        QCOMPARE(instance->libDir(), game + QStringLiteral("/lib"));
        QCOMPARE(instance->instanceConfigFolder(), game + QStringLiteral("/config"));
        QCOMPARE(instance->worldDir(), game + QStringLiteral("/saves"));
    }

    void foldersOfTheInstanceItself()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        QCOMPARE(instance->jarModsDir(), m_data.path(QStringLiteral("a/jarmods")));
        QCOMPARE(instance->jarmodsPath().absolutePath(), m_data.path(QStringLiteral("a/jarmods")));
        QCOMPARE(instance->getLocalLibraryPath(), m_data.path(QStringLiteral("a/libraries/")));
        QCOMPARE(instance->getNativePath(), m_data.path(QStringLiteral("a/natives/")));
        QCOMPARE(instance->librariesPath().absolutePath(), m_data.path(QStringLiteral("libraries")));
        QVERIFY(instance->getPackProfile());
        QCOMPARE(instance->getPackProfile()->componentsFilePath(), m_data.path(QStringLiteral("a/tvs-pack.json")));
    }

    void statusBarDescriptionNamesVersionPlayTimeAndCrash_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<QString>("description");
        QTest::newRow("never played") << QByteArray() << false << "Minecraft 1.20.1";
        QTest::newRow("played before") << QByteArray("totalTimePlayed=3725\n") << false << "Minecraft 1.20.1, total played for 1h 2min";
        QTest::newRow("play time hidden") << QByteArray("totalTimePlayed=3725\nOverrideGameTime=true\nShowGameTime=false\n") << false
                                          << "Minecraft 1.20.1";
        QTest::newRow("crashed") << QByteArray() << true << "Minecraft 1.20.1, has crashed.";
    }
    void statusBarDescriptionNamesVersionPlayTimeAndCrash()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, crashed);
        QFETCH(QString, description);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), config));
        QVERIFY(TestSupport::writeFile(
            m_data.path(QStringLiteral("a/tvs-pack.json")),
            R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.20.1", "cachedVersion": "1.20.1"}]})"));
        auto instance = m_data.open(QStringLiteral("a"));
        instance->setCrashed(crashed);
        QCOMPARE(instance->getStatusbarDescription(), description);
    }

    void dataPacksFolderFollowsItsSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "a/minecraft/datapacks";
        QTest::newRow("relative") << "shared/packs"
                                  << "a/minecraft/shared/packs";
        QTest::newRow("absolute") << "/srv/packs"
                                  << "/srv/packs";
    }
    void dataPacksFolderFollowsItsSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "GlobalDataPacksPath=" + setting.toUtf8() + "\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        QCOMPARE(instance->dataPacksDir(), expected.startsWith(QLatin1Char('/')) ? expected : m_data.path(expected));
    }

    void ownSettingsAreRegisteredOnceAndMarkTheType_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("no type") << QByteArray("name=A\n");
        QTest::newRow("another type") << QByteArray("InstanceType=Legacy\n");
    }
    void ownSettingsAreRegisteredOnceAndMarkTheType()
    {
        QFETCH(QByteArray, config);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), config));
        auto instance = m_data.open(QStringLiteral("a"));
        LogCapture log;
        SettingsObject* settings = instance->settings();
        instance->loadSpecificSettings();
        instance->settings();
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Failed to register setting")), 0);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Instance-type specific settings were loaded!")), 1);
        QCOMPARE(settings->get(QStringLiteral("UseLatestMinecraftVersionType")).toString(), QStringLiteral("release"));
        QCOMPARE(settings->get(QStringLiteral("ExportVersion")).toString(), QStringLiteral("1.0.0"));
        QCOMPARE(settings->get(QStringLiteral("ModDownloadLoaders")).toString(), QStringLiteral("[]"));
        QCOMPARE(instance->instanceType(), QStringLiteral("OneSix"));
        INIFile stored;
        QVERIFY(stored.loadFile(m_data.path(QStringLiteral("a/instance.cfg"))));
        QCOMPARE(stored.value(QStringLiteral("InstanceType")).toString(), QStringLiteral("OneSix"));
    }

    void javaSettingsLieOverTheGlobalOnes()
    {
        SettingsObject* global = m_data.global();
        global->set(QStringLiteral("JavaPath"), QStringLiteral("/usr/bin/java"));
        global->set(QStringLiteral("MaxMemAlloc"), 4096);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "JavaPath=/opt/java\nMaxMemAlloc=1024\nOverrideMemory=true\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        SettingsObject* settings = instance->settings();
        QCOMPARE(settings->get(QStringLiteral("JavaPath")).toString(), QStringLiteral("/usr/bin/java"));
        QCOMPARE(settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 1024);
        settings->set(QStringLiteral("OverrideJavaLocation"), true);
        QCOMPARE(settings->get(QStringLiteral("JavaPath")).toString(), QStringLiteral("/opt/java"));

        // While the instance does not override Java, what it learns of the runtime goes to the global settings.
        settings->set(QStringLiteral("OverrideJavaLocation"), false);
        settings->set(QStringLiteral("JavaVersion"), QStringLiteral("17.0.9"));
        QCOMPARE(global->get(QStringLiteral("JavaVersion")).toString(), QStringLiteral("17.0.9"));
    }

    void runtimeContextFollowsTheJavaArchitecture()
    {
        m_data.global()->set(QStringLiteral("JavaArchitecture"), QStringLiteral("64"));
        m_data.global()->set(QStringLiteral("JavaRealArchitecture"), QStringLiteral("aarch64"));
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        QVERIFY(!instance->runtimeContext().system.isEmpty());
        instance->settings();
        QCOMPARE(instance->runtimeContext().javaArchitecture, QStringLiteral("64"));
        QCOMPARE(instance->runtimeContext().javaRealArchitecture, QStringLiteral("aarch64"));
        QCOMPARE(instance->getPackProfile()->runtimeContext().javaRealArchitecture, QStringLiteral("aarch64"));

        const auto profile = instance->getPackProfile()->getProfile();
        QCOMPARE(instance->getPackProfile()->getProfile(), profile);
        instance->updateRuntimeContext();
        QVERIFY(instance->getPackProfile()->getProfile() != profile);
    }

    // A new list on every call, in the order the tasks must run.
    void updateTasksInTheirOrder()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        const auto tasks = instance->createUpdateTask();
        QStringList classes;
        for (const auto& task : tasks)
            classes.append(QString::fromLatin1(task->metaObject()->className()));
        QCOMPARE(classes, (QStringList{"FoldersTask", "LibrariesTask", "LegacyFMLLibrariesTask", "AssetUpdateTask"}));
        QVERIFY(instance->createUpdateTask().first() != tasks.first());
        QVERIFY(!tasks.first()->isRunning() && !tasks.first()->isFinished());
    }

    void onlineFixesNeedTheLegacyServicesTrait()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "OverrideLegacySettings=true\nOnlineFixes=true\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        QVERIFY(!instance->shouldApplyOnlineFixes());
        QVERIFY(!instance->isLegacy());
        QCOMPARE(instance->getLauncher(), QStringLiteral("standard"));
        QVERIFY(instance->canEdit() && instance->canExport());
    }
};

QTEST_MAIN(MinecraftInstanceTest)
#include "MinecraftInstanceTest.moc"
