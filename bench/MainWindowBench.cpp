// The main window over 1,000 instance folders in 20 groups, offscreen at 1280x800: building it and its first
// paint once the instance list has loaded, a change of the selected instance (with the launch menu built
// again), the program's start-up until its main window shows, and the resident memory with the window open,
// each beside the bound it must stay within. Run a Release build.
//   MainWindowBench [--instances N] [--runs N]

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "settings/SettingsObject.h"
#include "ui/mainwindow/MainWindow.h"

namespace {

const QSize windowSize(1280, 800);
constexpr int groupCount = 20;

QString instanceId(int i)
{
    return QStringLiteral("instance-%1").arg(i);
}

bool writeInstances(const QString& root, int count)
{
    QJsonObject groups;
    for (int i = 0; i < count; i++) {
        const QString folder = QDir(root).filePath(QStringLiteral("instances/") + instanceId(i));
        QFile config(folder + QStringLiteral("/instance.cfg"));
        if (!QDir().mkpath(folder + QStringLiteral("/minecraft")) || !config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral("[General]\nConfigVersion=1.3\nInstanceType=OneSix\nname=Instance %1\niconKey=grass\nuuid=%2\n"
                                    "totalTimePlayed=%3\nlastLaunchTime=1700000000000\n")
                         .arg(i)
                         .arg(QUuid::createUuid().toString(QUuid::Id128))
                         .arg(i * 60)
                         .toUtf8());
        const QString group = QStringLiteral("Group %1").arg(i % groupCount);
        QJsonObject entry = groups.value(group).toObject();
        QJsonArray members = entry.value(QStringLiteral("instances")).toArray();
        members.append(instanceId(i));
        entry.insert(QStringLiteral("instances"), members);
        groups.insert(group, entry);
    }
    QFile groupsFile(QDir(root).filePath(QStringLiteral("instgroups.json")));
    return groupsFile.open(QIODevice::WriteOnly) &&
           groupsFile.write(QJsonDocument(QJsonObject{{"formatVersion", "1"}, {"groups", groups}}).toJson()) > 0;
}

void report(const QString& what, double measured, const QString& unit, double bound)
{
    BenchSupport::out() << QStringLiteral("%1  %2 %3  (bound %4 %3)%5\n")
                               .arg(what, -52)
                               .arg(measured, 9, 'f', 3)
                               .arg(unit)
                               .arg(bound)
                               .arg(measured <= bound ? QString() : QStringLiteral("  OVER"));
    BenchSupport::out().flush();
}

double residentMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

MainWindow* openWindow()
{
    auto* window = new MainWindow(nullptr);
    window->resize(windowSize);
    window->show();
    // The first paint of everything the window shows.
    window->grab();
    return window;
}

// From the start of the program until its log says that the main window is up, in milliseconds.
double startUpTime(const QString& program, const QString& dataDir)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {QStringLiteral("--dir"), dataDir});
    QByteArray output;
    while (!output.contains("<> Main window shown.")) {
        if (!process.waitForReadyRead(30000))
            BenchSupport::fail(QStringLiteral("The program did not show its main window:\n") + QString::fromUtf8(output));
        output += process.readAll();
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    process.terminate();
    process.waitForFinished(10000);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 5, {"instances", "Number of instance folders.", 1000});

    // Outside the system temp folder, which the window's start-up check would warn about.
    QTemporaryDir dir(QDir::home().filePath(QStringLiteral(".quor-mainwindow-bench-XXXXXX")));
    if (!dir.isValid() || !writeInstances(dir.path(), count) || !QDir::setCurrent(dir.path()))
        BenchSupport::fail(QStringLiteral("Could not write the instance folders"));
    BenchSupport::dropMessages();
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();
    if (app.instances()->rowCount() != count)
        BenchSupport::fail(QStringLiteral("The instance list did not load every instance"));

    MainWindow* window = openWindow();
    delete window;
    window = nullptr;
    const double built = BenchSupport::bestOf(
        runs, [&] { window = openWindow(); }, [&] { delete window; });
    report(QStringLiteral("window built and first painted (%1 instances)").arg(count), built, QStringLiteral("ms"), 300);

    int turn = 0;
    const auto select = [&] { window->setSelectedInstanceById(instanceId(turn++ % 2 == 0 ? 3 : count / 2)); };
    select();
    constexpr int changes = 200;
    const double selection = BenchSupport::bestOf(runs, [&] {
        for (int i = 0; i < changes; ++i)
            select();
    });
    report(QStringLiteral("selection change, launch menu built again"), selection / changes, QStringLiteral("ms"), 5);
    report(QStringLiteral("resident memory with the window open"), residentMib(), QStringLiteral("MiB"), 150);
    delete window;

    // The started program reads its news from the built-in address: a proxy on loopback, where nothing
    // answers, keeps every request it makes on this machine.
    app.settings()->set(QStringLiteral("ProxyType"), QStringLiteral("HTTP"));
    app.settings()->set(QStringLiteral("ProxyAddr"), QStringLiteral("127.0.0.1"));
    app.settings()->set(QStringLiteral("ProxyPort"), 9);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../quorlauncher"));
    startUpTime(program, dir.path());
    double startUp = 0;
    for (int i = 0; i < runs; ++i) {
        const double time = startUpTime(program, dir.path());
        startUp = i == 0 ? time : std::min(startUp, time);
    }
    report(QStringLiteral("program start-up to the shown main window (warm)"), startUp, QStringLiteral("ms"), 500);
    return 0;
}
