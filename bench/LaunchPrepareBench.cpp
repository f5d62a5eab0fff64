/*
 * Writes a whole instance to disk, launches it offline repeatedly and reports how long each launch
 * takes until its process runs, in total and per step. initTestCase has to go in order: data
 * directory, cached Java, instance files, opened instance, then the launch environment with its
 * default account. launchPreparation then drives launchOnce, which sets up a fresh
 * LaunchController over the shared m_instance and collects its times through signals. What the
 * timed launches read from disk is written once and reused by all of them, so the runs can be
 * compared with each other.
 */
#include "accounts/AccountList.h"
#include "archive/ArchiveWriter.h"
#include "instances/MinecraftInstance.h"
#include "launch/CheckJava.h"
#include "launch/LaunchController.h"
#include "launch/LaunchEnvironment.h"
#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"

#include "../tests/instances/InstanceTestSupport.h"
#include "../tests/java/JavaTestSupport.h"
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>

#include <map>

// Launch preparation as a user starts it: from LaunchController::start of an offline launch to the game
// process running, for an instance with 60 libraries and 2 native jars (4 MB) in place, 500 mods (scanned,
// not parsed) and a Java whose signature is cached. Goal: under 200 ms. The process is the system's Java
// with our launcher library, told to abort once it runs.
class LaunchPrepareBench : public QObject {
    Q_OBJECT

    static constexpr int runs = 15;
    static constexpr int libraries = 59;  // and the game jar: 60 on the class path
    static constexpr int nativeJars = 2;
    // Every tenth mod is written as disabled, so 450 of the 500 are enabled.
    static constexpr int mods = 500;

    // Answers nothing: an offline launch with a name and a default account asks no question.
    class QuietLaunchEnvironment : public LaunchEnvironment {
    public:
        // Being current lasts as long as the object: it has to exist before a controller starts
        // and may go only after the last launch has ended.
        QuietLaunchEnvironment() { setCurrent(this); }
        ~QuietLaunchEnvironment() override { setCurrent(nullptr); }
        // Hands out the address of a member, so the pointer is valid only while this environment
        // lives.
        AccountList* accounts() override { return &list; }
        void showAccountSettings(QWidget*) override {}
        void showInstanceWindow(BaseInstance*, const QString&) override {}
        void showMainWindow() override {}
        bool isInstanceWindow(QWidget*) const override { return false; }
        MinecraftAccountPtr chooseAccount(QWidget*, const QString&, bool&) override { return nullptr; }
        std::optional<QString> askOfflineName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        bool setUpProfile(QWidget*, const MinecraftAccountPtr&) override { return false; }
        MinecraftAccountPtr newMicrosoftAccount(QWidget*, const QString&) override { return nullptr; }
        void showProgress(QWidget*, Task*) override {}
        AccountList list{nullptr};
    };

    // Members are destroyed in reverse order, so the data directory outlives the instance that was
    // opened from it.
    InstanceTests::DataDir m_data;
    JavaTests::TestJavaEnvironment m_java;
    std::unique_ptr<QuietLaunchEnvironment> m_launch;
    std::unique_ptr<MinecraftInstance> m_instance;

    // A small real mod: a manifest, a class and its metadata.
    static bool writeModJar(const QString& path, int index)
    {
        // The id carries the index, so the 500 mods are distinct and none is a duplicate of
        // another.
        const QByteArray metadata =
            QJsonDocument(QJsonObject{{"schemaVersion", 1}, {"id", QStringLiteral("mod%1").arg(index)}, {"version", "1.0.0"}}).toJson();
        TVSZip::ArchiveWriter jar(path);
        // The chain stops at the first step that fails, and close counts as a step: a jar that
        // could not be finished is reported as not written.
        return jar.open() && jar.addFile(QStringLiteral("META-INF/MANIFEST.MF"), QByteArray("Manifest-Version: 1.0\r\n\r\n")) &&
               jar.addFile(QStringLiteral("com/example/Mod%1.class").arg(index), BenchSupport::sampleData(4 * 1024, quint32(index))) &&
               jar.addFile(QStringLiteral("fabric.mod.json"), metadata) && jar.close();
    }

    // Writes content below the data directory's libraries folder and returns the full path. The
    // path must follow the Maven layout of the name listed in the game's JSON, as in
    // org.bench:lib3:1.0 and org/bench/lib3/1.0/lib3-1.0.jar.
    QString library(const QString& path, const QByteArray& content) const
    {
        const QString file = m_data.path(QStringLiteral("libraries/") + path);
        if (!TestSupport::writeFile(file, content))
            BenchSupport::fail(QStringLiteral("cannot write ") + file);
        return file;
    }

    // A native jar of about 2 MB: shared objects of text that packs like real ones.
    void nativeJar(int index) const
    {
        // Each jar has its own source folder, because the jar tool packs everything it finds
        // there.
        const QString folder = m_data.path(QStringLiteral("native-sources/%1").arg(index));
        for (int part = 0; part < 3; ++part) {
            // The seeds do not collide between the jars: parts 0 to 2 give 0, 1, 2 for the first
            // jar and 10, 11, 12 for the second, so no two shared objects are asked for with the
            // same seed.
            if (!TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("libnative%1-%2.so").arg(index).arg(part)),
                                        BenchSupport::sampleData(2 * 1024 * 1024, quint32(index * 10 + part))))
                BenchSupport::fail(QStringLiteral("cannot write the native sources"));
        }
        // Writing an empty file first yields the full path and leaves the parent folders in place.
        // The empty file is then removed, so the tool creates the archive itself.
        const QString jar = library(QStringLiteral("org/bench/native%1/1.0/native%1-1.0-natives-linux.jar").arg(index), {});
        QFile::remove(jar);
        BenchSupport::runTool(QStringLiteral("jar"), {QStringLiteral("cf"), jar, QStringLiteral("-C"), folder, QStringLiteral(".")});
    }

    // Writes the files first and the JSON that refers to them from the same loops, so that each
    // listed library has its jar on disk and the launch has nothing to fetch.
    void writeInstance()
    {
        QJsonArray list;
        for (int i = 0; i < libraries; ++i) {
            list.append(QJsonObject{{"name", QStringLiteral("org.bench:lib%1:1.0").arg(i)}});
            library(QStringLiteral("org/bench/lib%1/1.0/lib%1-1.0.jar").arg(i), BenchSupport::sampleData(16 * 1024, quint32(i)));
        }
        // The value under "linux" is the classifier at the end of the file name that nativeJar
        // writes: native0-1.0-natives-linux.jar. Change one and the other must follow.
        for (int i = 0; i < nativeJars; ++i) {
            list.append(QJsonObject{{"name", QStringLiteral("org.bench:native%1:1.0").arg(i)},
                                    {"natives", QJsonObject{{"linux", "natives-linux"}}}});
            nativeJar(i);
        }
        // This is the path of the mainJar name below, com.mojang:minecraft:1.20.1:client, with the
        // classifier as the last part of the file name.
        library(QStringLiteral("com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar"), BenchSupport::sampleData(64 * 1024, 7));
        const QJsonObject game{
            {"formatVersion", 1},
            {"uid", "net.minecraft"},
            {"name", "Minecraft"},
            {"version", "1.20.1"},
            {"type", "release"},
            {"mainClass", "net.minecraft.client.main.Main"},
            {"minecraftArguments",
             "--username ${auth_player_name} --version ${version_name} --gameDir ${game_directory} --assetsDir ${assets_root} "
             "--assetIndex ${assets_index_name} --uuid ${auth_uuid} --accessToken ${auth_access_token} --userType ${user_type} "
             "--versionType ${version_type}"},
            {"libraries", list},
            {"mainJar", QJsonObject{{"name", "com.mojang:minecraft:1.20.1:client"}}},
        };
        const QString root = m_data.path(QStringLiteral("bench"));
        // The uid and version must equal those in the patch file, which supplies this component's
        // content from the instance's own folder.
        const QJsonObject pack{
            {"formatVersion", 1},
            {"components", QJsonArray{QJsonObject{{"uid", "net.minecraft"}, {"version", "1.20.1"}, {"important", true}}}}};
        if (!TestSupport::writeFile(QDir(root).filePath(QStringLiteral("patches/net.minecraft.json")), QJsonDocument(game).toJson()) ||
            !TestSupport::writeFile(QDir(root).filePath(QStringLiteral("tvs-pack.json")), QJsonDocument(pack).toJson()) ||
            !InstanceTests::writeInstance(root,
                                          "name=Bench\nInstanceType=OneSix\nOverrideMemory=true\nMinMemAlloc=512\nMaxMemAlloc=1024\n"))
            BenchSupport::fail(QStringLiteral("cannot write the instance"));
        if (!QDir().mkpath(QDir(root).filePath(QStringLiteral("minecraft/mods"))))
            BenchSupport::fail(QStringLiteral("cannot write the mods"));
        for (int i = 0; i < mods; ++i) {
            // The number is padded to three digits, and multiples of ten get the suffix: 0 gives
            // mod-000.jar.disabled, 7 gives mod-007.jar and 120 gives mod-120.jar.disabled.
            const QString name =
                QStringLiteral("minecraft/mods/mod-%1.jar%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 10 ? "" : ".disabled");
            if (!writeModJar(QDir(root).filePath(name), i))
                BenchSupport::fail(QStringLiteral("cannot write the mods"));
        }
    }

    // The system's Java, with what the Java check would have recorded of it.
    void cacheJava()
    {
        // Links are resolved, so the path names the real executable. If nothing is found the
        // canonical path is empty, which the next check catches.
        const QString java = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("java"))).canonicalFilePath();
        if (java.isEmpty())
            BenchSupport::fail(QStringLiteral("no Java on PATH"));
        SettingsObject* global = m_data.global();
        global->set(QStringLiteral("JavaPath"), java);
        // The signature is computed from the very path stored as JavaPath. If the two differed,
        // the cached details would not count as this Java's and the launch would have to run the
        // Java check, which would then be part of the measured time.
        global->set(QStringLiteral("JavaSignature"), CheckJava::javaSignature(java, java));
        // The version, architectures and vendor are fixed values and are not asked of the Java
        // that was found.
        global->set(QStringLiteral("JavaVersion"), QStringLiteral("17.0.9"));
        global->set(QStringLiteral("JavaArchitecture"), QStringLiteral("64"));
        global->set(QStringLiteral("JavaRealArchitecture"), QStringLiteral("amd64"));
        global->set(QStringLiteral("JavaVendor"), QStringLiteral("Debian"));
        global->set(QStringLiteral("ShowConsoleOnError"), false);
        global->registerSetting(QStringLiteral("LastOfflinePlayerName"), QString());
    }

    struct Run {
        // All times are in milliseconds from the controller's start. A total of 0 also means that
        // the game process has not run yet, and launchOnce relies on that.
        double total = 0;
        double assembly = 0;
        // Each step from its start to the start of the next; the game step up to its process running.
        std::map<QString, double> steps;
    };

    // One launch to its end; the times up to the moment the game process runs.
    Run launchOnce()
    {
        Run run;
        QElapsedTimer clock;
        QList<std::pair<QString, qint64>> starts;
        LaunchController controller;
        controller.setInstance(m_instance.get());
        controller.setLaunchMode(LaunchMode::Offline);
        controller.setOfflineName(QStringLiteral("Steve"));
        // The connection is made before the start, so the task is seen as soon as the instance
        // gets it. That moment closes the assembly time, and it is also when the steps can be
        // watched, before they run.
        const auto watch = connect(m_instance.get(), &BaseInstance::launchTaskChanged, this, [&](shared_qobject_ptr<LaunchTask> task) {
            run.assembly = clock.nsecsElapsed() / 1e6;
            for (const auto& step : task->steps()) {
                // The class name is the key for the times, so two steps of one class share an
                // entry.
                const QString name = QString::fromLatin1(step->metaObject()->className());
                connect(step.get(), &Task::started, this, [&, name] { starts.append({name, clock.nsecsElapsed()}); });
            }
            connect(task.get(), &LaunchTask::readyForLaunch, this, [&, task] {
                // Only the first signal sets the total; a repeated one leaves it alone.
                if (run.total == 0)
                    run.total = clock.nsecsElapsed() / 1e6;
                // Ends the game as soon as it has been timed. Without this the controller would
                // not finish until the game ended by itself or the wait below timed out.
                task->abort();
            });
        });
        // Started after the connections are in place, so setting up the controller is not counted.
        clock.start();
        controller.start();
        // The wait runs the event loop, which the launch needs to make progress, and gives up
        // after 60 seconds.
        if (!QTest::qWaitFor([&] { return controller.isFinished(); }, 60000))
            BenchSupport::fail(QStringLiteral("the launch did not end"));
        // The instance outlives this call, and the lambda refers to local variables of it. Left
        // connected, it would be called by the next launch with references to variables that are
        // gone.
        disconnect(watch);
        if (run.total == 0)
            BenchSupport::fail(QStringLiteral("the game never ran: ") + controller.failReason());
        // A step lasts until the next one starts, and the last one until the total. With starts at
        // 2 and 5 ms and a total of 9 ms, the steps take 3 and 4 ms. Steps that start once the
        // process runs are left out, and steps of one class are added up.
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const qint64 end = i + 1 < starts.size() ? starts[i + 1].second : qint64(run.total * 1e6);
            if (starts[i].second < run.total * 1e6)
                run.steps[starts[i].first] += (end - starts[i].second) / 1e6;
        }
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        if (!m_data.prepare())
            BenchSupport::fail(QStringLiteral("no data directory"));
        m_java.jarFolder = QStringLiteral(QUOR_JARS_DIR);
        // Both calls need the prepared data directory, and the instance's files must be complete
        // before open reads them.
        cacheJava();
        writeInstance();
        m_instance = m_data.open(QStringLiteral("bench"));
        m_launch = std::make_unique<QuietLaunchEnvironment>();
        auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        m_launch->list.addAccount(steve);
        // With a default account in place the launch need not ask for one; chooseAccount would
        // answer null.
        m_launch->list.setDefaultAccount(steve);
    }

    void launchPreparation()
    {
        launchOnce();  // warm-up: the first scan of the mod folders and the first process start
        QList<double> totals, assemblies;
        // The map sorts by class name, so the report lists the steps alphabetically and not in the
        // order they ran. A step missing from some runs gets its median from the others.
        std::map<QString, QList<double>> steps;
        for (int i = 0; i < runs; ++i) {
            const Run run = launchOnce();
            totals << run.total;
            assemblies << run.assembly;
            for (const auto& [name, ms] : run.steps)
                steps[name] << ms;
        }
        auto& out = BenchSupport::out();
        // The size is taken from the files, since how far the jar tool compresses the sources is
        // not known beforehand.
        qint64 nativeBytes = 0;
        for (const QString& jar : m_instance->getNativeJars())
            nativeBytes += QFileInfo(jar).size();
        out << QStringLiteral("%1 class-path jars, %2 native jars of %3 MB together, %4 mods\n")
                   .arg(m_instance->getClassPath().size())
                   .arg(m_instance->getNativeJars().size())
                   .arg(nativeBytes / 1e6, 0, 'f', 1)
                   .arg(mods);
        out << QStringLiteral("launch preparation, start to game process running: best %1 ms, median %2 ms (goal under 200 ms)\n")
                   .arg(*std::min_element(totals.begin(), totals.end()), 0, 'f', 1)
                   .arg(BenchSupport::median(totals), 0, 'f', 1);
        out << QStringLiteral("  to the assembled task: median %1 ms\n").arg(BenchSupport::median(assemblies), 0, 'f', 1);
        for (const auto& [name, times] : steps)
            out << QStringLiteral("  %1: median %2 ms\n").arg(name, -24).arg(BenchSupport::median(times), 0, 'f', 1);
    }

    void cleanupTestCase()
    {
        // The instance goes first, while the environment is still current; destroying the
        // environment then clears the current one.
        m_instance.reset();
        m_launch.reset();
    }
};

QTEST_MAIN(LaunchPrepareBench)
#include "LaunchPrepareBench.moc"
