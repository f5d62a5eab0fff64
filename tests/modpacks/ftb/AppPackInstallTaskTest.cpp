// Taking over an instance of the FTB application: the folder copied untouched into "minecraft", the play
// time, the Java arguments with the warning for code-running options, the components and the icon.

#include "../PackInstallHarness.h"
#include "modpacks/ftb/AppPackInstallTask.h"

#include <QTest>

namespace {

// Builds a small application instance in a temporary directory, has the FTBImportAPP install task
// take it over through the shared harness, and checks what comes out. init() lays down fresh
// source files before each test row. A test then starts from the record made here, changes the
// fields it is about, passes it to import(), and reads settings, components, files, warnings or
// the failure reason back from the harness.
FTBImportAPP::Modpack record(const QString& path)
{
    FTBImportAPP::Modpack pack;
    pack.path = path;
    pack.name = QStringLiteral("FTB Pack");
    pack.mcVersion = QStringLiteral("1.20.1");
    // The task stores whole seconds and drops the rest: 3725999 becomes 3725 in
    // instanceIsTakenOver(), where rounding would give 3726.
    pack.totalPlayTime = 3725999;
    return pack;
}

}  // namespace

class AppPackInstallTaskTest : public QObject {
    Q_OBJECT

    PackInstallHarness m_harness;
    // Held by pointer so that init() can put a new directory in its place. Replacing it deletes
    // the previous directory and its files.
    std::unique_ptr<QTemporaryDir> m_source;

    QString source(const QString& relative = QString()) const { return QDir(m_source->path()).filePath(relative); }
    // The result is the harness's task pointer turned into a bool, so true does not mean the
    // install succeeded: failedCopyFails() gets true as well and then reads a failure reason.
    // Tests must ask staging() for the outcome.
    bool import(const FTBImportAPP::Modpack& pack, const QString& icon = QStringLiteral("default"))
    {
        return m_harness.run(std::make_unique<FTBImportAPP::PackInstallTask>(pack), QStringLiteral("Pack"), icon);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_harness.prepare());
        m_source = std::make_unique<QTemporaryDir>();
        QVERIFY(TestSupport::writeFile(source("instance.json"), R"({"uuid": "u"})"));
        // A dot directory is part of the source, so the copy is also checked on hidden entries.
        QVERIFY(TestSupport::writeFile(source(".ftbapp/state.json"), "{}"));
        QVERIFY(TestSupport::writeFile(source("folder.jpg"), "JPG"));
        QVERIFY(TestSupport::writeFile(source("mods/a.jar"), "A"));
    }

    void instanceIsTakenOver()
    {
        FTBImportAPP::Modpack pack = record(m_source->path());
        pack.loaderType = ModLoaderType::Fabric;
        pack.loaderVersion = QStringLiteral("0.16.5");
        pack.jvmArgs = QStringLiteral("-Xmx4G");
        QVERIFY(import(pack));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_harness.setting("InstanceType").toString(), QStringLiteral("OneSix"));
        QCOMPARE(m_harness.setting("totalTimePlayed").toLongLong(), 3725);
        QCOMPARE(m_harness.setting("OverrideJavaArgs").toBool(), true);
        QCOMPARE(m_harness.setting("JvmArgs").toString(), QStringLiteral("-Xmx4G"));
        // import() passed the icon key "default", which the task replaces with the FTB logo.
        // javaArguments() passes "mine" and finds it unchanged.
        QCOMPARE(m_harness.setting("iconKey").toString(), QStringLiteral("ftb_logo"));
        QCOMPARE(m_harness.components(), (QStringList{"net.minecraft 1.20.1", "net.fabricmc.fabric-loader 0.16.5"}));
        // The application's own files, instance.json and .ftbapp, must arrive next to the game
        // files, each with the content it has in the source.
        for (const char* file : {"instance.json", ".ftbapp/state.json", "folder.jpg", "mods/a.jar"})
            QCOMPARE(TestSupport::readFile(m_harness.instancePath(QStringLiteral("minecraft/") + file)),
                     TestSupport::readFile(source(file)));
        QCOMPARE(m_harness.staging().warnings(), QStringList());
    }

    // The first two columns are QVariant because an invalid value, meaning not set, has to stay
    // distinct from an empty string.
    void javaArguments_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("absent") << QVariant() << QVariant() << QStringList();
        // An empty string counts as no arguments: nothing is stored.
        QTest::newRow("empty") << QVariant(QString()) << QVariant() << QStringList();
        QTest::newRow("plain") << QVariant("-Xmx4G") << QVariant("-Xmx4G") << QStringList();
        // The arguments are stored unchanged, warning or not. The warning names just the option
        // that runs code, so -Xmx4G is left out of it.
        QTest::newRow("agent") << QVariant("-Xmx4G -javaagent:/x.jar") << QVariant("-Xmx4G -javaagent:/x.jar")
                               << QStringList{"The imported Java arguments run code of their own at every launch: -javaagent:/x.jar"};
        // Several such options share one warning, joined by spaces in their original order,
        // without the harmless -Xms1G.
        QTest::newRow("handlers") << QVariant("-XX:OnOutOfMemoryError=kill -agentlib:jdwp=x -Xms1G")
                                  << QVariant("-XX:OnOutOfMemoryError=kill -agentlib:jdwp=x -Xms1G")
                                  << QStringList{
                                         "The imported Java arguments run code of their own at every launch: "
                                         "-XX:OnOutOfMemoryError=kill -agentlib:jdwp=x"};
    }
    void javaArguments()
    {
        QFETCH(QVariant, arguments);
        QFETCH(QVariant, stored);
        QFETCH(QStringList, warnings);
        FTBImportAPP::Modpack pack = record(m_source->path());
        pack.jvmArgs = arguments;
        QVERIFY(import(pack, QStringLiteral("mine")));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_harness.setting("JvmArgs"), stored);
        // The override switch is written together with the arguments or not at all, so both
        // settings must be valid or invalid alike.
        QCOMPARE(m_harness.setting("OverrideJavaArgs").isValid(), stored.isValid());
        QCOMPARE(m_harness.staging().warnings(), warnings);
        QCOMPARE(m_harness.setting("iconKey").toString(), QStringLiteral("mine"));
        QCOMPARE(m_harness.components(), QStringList{"net.minecraft 1.20.1"});
    }

    void unsupportedLoaderWarns()
    {
        FTBImportAPP::Modpack pack = record(m_source->path());
        // Assigning an empty loader type differs from leaving the field alone, as javaArguments()
        // does without a loader warning. No name belongs to this value, so the warning ends right
        // after its colon.
        pack.loaderType = ModLoaderType();
        QVERIFY(import(pack));
        QVERIFY(m_harness.staging().wasSuccessful());
        QCOMPARE(m_harness.staging().warnings(), QStringList{"Cannot install unsupported loader: "});
        QCOMPARE(m_harness.components(), QStringList{"net.minecraft 1.20.1"});
    }

    void failedCopyFails()
    {
        // Nothing creates "gone", so the folder copy has no source. The run must end with a reason
        // and leave no instance behind.
        QVERIFY(import(record(source("gone"))));
        QCOMPARE(m_harness.staging().failReason(), QStringLiteral("Instance folder copy failed."));
        QCOMPARE(m_harness.instanceIds(), QStringList());
    }
};

QTEST_MAIN(AppPackInstallTaskTest)
#include "AppPackInstallTaskTest.moc"
