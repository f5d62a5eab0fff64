/*
 * Unpacks native library jars for a launch and checks what lands in the instance's native folder,
 * under which names, and what is refused. An instance subclass hands the step a jar chosen by the
 * test, either a copied fixture or an archive written on the spot. The good case drives the step
 * by hand, so that the folder can be looked at between start and finalize; the refusals run
 * through a whole launch task, so that the reason can be followed up to the launch's result and
 * its console.
 */
#include "launch/ExtractNatives.h"
#include "launch/LaunchTask.h"
#include "settings/INISettingsObject.h"

#include "ArchiveFixtures.h"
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
        // Replaces the lookup of native jars, so the instance needs no real native library in its
        // component list; the list must be filled before the step starts.
        QStringList getNativeJars() override { return jars; }
        QStringList jars;
    };

    // Gives nullptr when the folder, the copy or the instance can't be made. The folder comes
    // first because QFile::copy creates none, and it doesn't overwrite a file either, so the jar
    // must not exist yet.
    std::unique_ptr<NativesInstance> withNatives(const QString& fixture)
    {
        const QString jar = m_data.path(QStringLiteral("natives/lwjgl-natives.jar"));
        if (!QDir().mkpath(QFileInfo(jar).path()) || !QFile::copy(TestSupport::fixturePath(fixture), jar))
            return nullptr;
        return withJar(jar);
    }

    std::unique_ptr<NativesInstance> withJar(const QString& jar)
    {
        const QString root = m_data.path(QStringLiteral("n"));
        if (!m_data.writeInstance(QStringLiteral("n")))
            return nullptr;
        auto instance = std::make_unique<NativesInstance>(
            m_data.global(), std::make_unique<INISettingsObject>(QDir(root).filePath(QStringLiteral("instance.cfg"))), root);
        instance->jars = {jar};
        return instance;
    }

    // Runs the extraction as the one step of a launch and turns the event loop until it ends or 30
    // seconds pass. The task is returned in either case, so the callers check its result
    // themselves.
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

    void nativesLiveWhileTheLaunchRuns_data()
    {
        QTest::addColumn<QString>("javaVersion");
        QTest::addColumn<QString>("macName");
        QTest::addColumn<QString>("otherMacName");
        // With a Java above 7 the macOS name is fixed.
        QTest::newRow("Java 17") << "17.0.8"
                                 << "liblwjgl.dylib"
                                 << "liblwjgl.jnilib";
        QTest::newRow("Java 7") << "1.7.0_80"
                                << "liblwjgl.jnilib"
                                << "liblwjgl.dylib";
    }
    void nativesLiveWhileTheLaunchRuns()
    {
        QFETCH(QString, javaVersion);
        QFETCH(QString, macName);
        QFETCH(QString, otherMacName);
        auto instance = withNatives(QStringLiteral("launch/natives-good.jar"));
        QVERIFY(instance);
        instance->settings()->set(QStringLiteral("JavaVersion"), javaVersion);
        auto launch = LaunchTask::create(instance.get());
        // The step is not appended to the launch: a launch would go on to finalize it, and the
        // extracted files would be gone before they could be checked.
        ExtractNatives step(launch.get());
        step.start();
        QVERIFY2(step.wasSuccessful(), qPrintable(step.failReason()));
        const QDir natives(instance->getNativePath());
        QVERIFY(natives.exists(QStringLiteral("liblwjgl.so")));
        QVERIFY(natives.exists(QStringLiteral("META-INF/MANIFEST.MF")));
        QVERIFY(natives.exists(macName));
        QVERIFY(!natives.exists(otherMacName));
        // Finalizing must remove the whole native folder, not just the libraries in it.
        step.finalize();
        QVERIFY(!QFileInfo::exists(instance->getNativePath()));
    }

    // Each link's text stays inside the folder, but together they lead out of it: nothing of the jar stays.
    void linksLeadingOutTogetherFail()
    {
        using namespace ArchiveFixtures;
        const QString jar = m_data.path(QStringLiteral("linked-natives.jar"));
        // By its text, q/l leads to "sub": q/.. is the root, and up/../.. cancels up and deeper.
        // Followed on disk, sub/deeper/up is already "sub", so the two further ".." lead to the
        // root and then to its parent.
        write(jar, {makeSymlink("q/l", "../sub/deeper/up/../.."), makeSymlink("sub/deeper/up", ".."), makeFile("liblwjgl.so", "so")});
        auto instance = withJar(jar);
        QVERIFY(instance);
        auto launch = run(instance.get());
        QVERIFY(!launch->wasSuccessful());
        QCOMPARE(launch->failReason(), QStringLiteral("Couldn't extract native jar '%1' to destination '%2': File is outside root")
                                           .arg(jar, instance->getNativePath()));
        const QDir natives(instance->getNativePath());
        // isSymLink looks at the link itself. An exists() check follows the link and would report
        // a dangling one as absent.
        QVERIFY(!QFileInfo(natives.filePath(QStringLiteral("q/l"))).isSymLink());
        QVERIFY(!QFileInfo(natives.filePath(QStringLiteral("sub/deeper/up"))).isSymLink());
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
