#include "launch/ExtractNatives.h"
#include "launch/LaunchTask.h"

#include "LaunchSteps.h"
#include "LaunchTestSupport.h"
#include "TestSupport.h"

#include <QTest>

class ExtractNativesTest : public QObject {
    Q_OBJECT

    InstanceTests::DataDir m_data;

    // An instance whose one native library is the fixture jar.
    std::unique_ptr<MinecraftInstance> withNatives(const QString& fixture)
    {
        auto instance = LaunchSteps::gameInstance(m_data);
        if (!instance)
            return nullptr;
        const QByteArray component = R"({"formatVersion": 1, "uid": "org.test.natives", "name": "Natives", "version": "1",
            "libraries": [{"name": "org.test:natives:1", "natives": {"linux": "natives-linux", "linux-x86_64": "natives-linux"}}]})";
        if (!TestSupport::writeFile(QDir(instance->instanceRoot()).filePath(QStringLiteral("patches/org.test.natives.json")), component) ||
            !TestSupport::writeFile(QDir(instance->instanceRoot()).filePath(QStringLiteral("tvs-pack.json")),
                                    R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.20.1", "important": true},
                                    {"uid": "org.test.natives", "version": "1"}]})"))
            return nullptr;
        m_data.global()->set(QStringLiteral("JavaArchitecture"), QStringLiteral("amd64"));
        instance = m_data.open(QStringLiteral("g"));
        instance->updateRuntimeContext();
        if (!instance->getPackProfile()->reload(Net::Mode::Offline))
            return nullptr;
        const QStringList jars = instance->getNativeJars();
        if (jars.size() != 1) {
            qWarning() << "native jars:" << jars;
            return nullptr;
        }
        QDir().mkpath(QFileInfo(jars.first()).path());
        QFile::remove(jars.first());
        if (!QFile::copy(TestSupport::fixturePath(fixture), jars.first()))
            return nullptr;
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
