#include "launch/ExtractNatives.h"
#include "launch/LaunchTask.h"
#include "settings/INISettingsObject.h"

#include "LaunchSteps.h"
#include "LaunchTestSupport.h"
#include "TestSupport.h"

#include <QTest>

class ExtractNativesTest : public QObject {
    Q_OBJECT

    InstanceTests::DataDir m_data;

    // An instance whose one native library is a copy of the fixture jar.
    class NativesInstance : public MinecraftInstance {
    public:
        using MinecraftInstance::MinecraftInstance;
        QStringList getNativeJars() override { return jars; }
        QStringList jars;
    };

    std::unique_ptr<NativesInstance> withNatives(const QString& fixture)
    {
        const QString root = m_data.path(QStringLiteral("n"));
        const QString jar = m_data.path(QStringLiteral("natives/lwjgl-natives.jar"));
        if (!m_data.writeInstance(QStringLiteral("n")) || !QDir().mkpath(QFileInfo(jar).path()) ||
            !QFile::copy(TestSupport::fixturePath(fixture), jar))
            return nullptr;
        auto instance = std::make_unique<NativesInstance>(
            m_data.global(), std::make_unique<INISettingsObject>(QDir(root).filePath(QStringLiteral("instance.cfg"))), root);
        instance->jars = {jar};
        return instance;
    }

    shared_qobject_ptr<LaunchTask> run(MinecraftInstance* instance)
    {
        auto launch = LaunchTask::create(instance);
        launch->appendStep(makeShared<ExtractNatives>(launch.get()));
        launch->start();
        QTest::qWaitFor([&] { return launch->isFinished(); }, 30000);
        return launch;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void nativesLiveWhileTheLaunchRuns()
    {
        auto instance = withNatives(QStringLiteral("launch/natives-good.jar"));
        QVERIFY(instance);
        instance->settings()->set(QStringLiteral("JavaVersion"), QStringLiteral("17.0.8"));
        auto launch = LaunchTask::create(instance.get());
        ExtractNatives step(launch.get());
        step.start();
        QVERIFY2(step.wasSuccessful(), qPrintable(step.failReason()));
        const QDir natives(instance->getNativePath());
        QVERIFY(natives.exists(QStringLiteral("liblwjgl.so")));
        QVERIFY(natives.exists(QStringLiteral("META-INF/MANIFEST.MF")));
        // With a Java above 7 the macOS name is fixed.
        QVERIFY(natives.exists(QStringLiteral("liblwjgl.dylib")));
        QVERIFY(!natives.exists(QStringLiteral("liblwjgl.jnilib")));
        step.finalize();
        QVERIFY(!QFileInfo::exists(instance->getNativePath()));
    }

    void anEntryOutsideTheFolderFails()
    {
        auto instance = withNatives(QStringLiteral("launch/natives-escape.jar"));
        QVERIFY(instance);
        const QString jar = instance->getNativeJars().first();
        auto launch = run(instance.get());
        QVERIFY(!launch->wasSuccessful());
        const QString expected = QStringLiteral("Couldn't extract native jar '%1' to destination '%2': File is outside root")
                                     .arg(jar, instance->getNativePath());
        QCOMPARE(launch->failReason(), expected);
        QVERIFY(!QFileInfo::exists(QDir(instance->getNativePath()).filePath(QStringLiteral("../x"))));
        QVERIFY(LaunchTests::consoleLines(*launch).join(u'\n').contains(expected));
    }
};

QTEST_MAIN(ExtractNativesTest)
#include "ExtractNativesTest.moc"
