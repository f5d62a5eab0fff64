// Starts the real program headless over data folders of no, 1,000 and 5,000 instances, as a user starts
// it: the time from its start to the shown main window, and its resident memory then and some seconds
// later, when whatever start-up left for the event loop has run, with the memory each instance adds to
// the empty start. A first run of each warms the disk cache and is not counted. The program's requests
// (the translation index, the news feed) go to a proxy on loopback where nothing answers.
//   StartupBench [--instances N,...] [--runs N] [--settle SECONDS]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "BenchSupport.h"

namespace {

const QByteArray mainWindowShown = "<> Main window shown.";

// The started program reads its services from the built-in addresses: a proxy on a loopback port where
// nothing listens keeps every request it makes on this machine.
bool writeSettings(const QString& dataDir)
{
    QFile settings(QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg")));
    const QByteArray lines = "[General]\nConfigVersion=1.3\nProxyType=HTTP\nProxyAddr=127.0.0.1\nProxyPort=9\n";
    return settings.open(QIODevice::WriteOnly) && settings.write(lines) == lines.size();
}

struct Startup {
    double shownMs = 0;
    // The time the program's main thread ran until then: what a busy machine does not stretch.
    double shownCpuMs = 0;
    double shownMiB = 0;
    double settledMiB = 0;
};

// The resident memory of the process in MiB; 0 when it cannot be read.
double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Milliseconds the main thread of the process has run, from the scheduler's count; 0 when unknown.
double mainThreadCpuMs(qint64 pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    return schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
}

// One start of the program over dataDir, stopped settleMs after its main window was shown.
Startup startOnce(const QString& dataDir, int settleMs)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QUORLAUNCHER_DATA_DIR"));
    program.setProcessEnvironment(environment);
    program.setProgram(QStringLiteral(QUOR_LAUNCHER_PATH));
    program.setArguments({QStringLiteral("--dir"), dataDir});
    program.setStandardOutputFile(QProcess::nullDevice());

    Startup result;
    QByteArray console;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer settle;
    settle.setSingleShot(true);
    QObject::connect(&settle, &QTimer::timeout, &loop, [&] {
        result.settledMiB = residentMiB(program.processId());
        program.terminate();
    });
    // The program writes every log line to its console as it logs it.
    QObject::connect(&program, &QProcess::readyReadStandardError, &loop, [&] {
        console += program.readAllStandardError();
        if (result.shownMs == 0 && console.contains(mainWindowShown)) {
            result.shownMs = clock.nsecsElapsed() / 1e6;
            result.shownCpuMs = mainThreadCpuMs(program.processId());
            result.shownMiB = residentMiB(program.processId());
            settle.start(settleMs);
        }
    });
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(settleMs + 60000, &loop, [&program] { program.kill(); });

    clock.start();
    program.start();
    if (!program.waitForStarted())
        BenchSupport::fail(QStringLiteral("%1 could not be started").arg(program.program()));
    loop.exec();
    if (result.shownMs == 0 || result.settledMiB == 0)
        BenchSupport::fail(QStringLiteral("the main window was not shown:\n") + QString::fromLocal8Bit(console.right(4000)));
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"instances", "Numbers of instance folders, comma-separated.", "N,...", "0,1000,5000"});
    parser.addOption({"runs", "Counted runs of each number; the medians are shown.", "N", "5"});
    parser.addOption({"settle", "Seconds from the shown main window to the second memory reading.", "SECONDS", "10"});
    parser.process(app);
    QList<int> counts;
    for (const QString& count : parser.value("instances").split(',', Qt::SkipEmptyParts))
        counts.append(count.toInt());
    const int runs = std::max(1, parser.value("runs").toInt());
    const int settleMs = parser.value("settle").toInt() * 1000;

    auto& out = BenchSupport::out();
    std::optional<double> emptySettledMiB;
    for (const int count : std::as_const(counts)) {
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        if (!QDir().mkpath(dataDir) || !writeSettings(dataDir) ||
            !BenchSupport::writeInstanceFolders(QDir(dataDir).filePath(QStringLiteral("instances")), count))
            BenchSupport::fail(QStringLiteral("the instance folders could not be written"));

        startOnce(dataDir, 0);
        QList<double> shownMs;
        QList<double> shownCpuMs;
        QList<double> shownMiB;
        QList<double> settledMiB;
        for (int run = 0; run < runs; ++run) {
            const Startup startup = startOnce(dataDir, settleMs);
            shownMs.append(startup.shownMs);
            shownCpuMs.append(startup.shownCpuMs);
            shownMiB.append(startup.shownMiB);
            settledMiB.append(startup.settledMiB);
        }
        // Memory in MiB, as ps and top count it.
        out << "start-up over " << count << " instances, " << runs << " runs (min / median / max)" << Qt::endl;
        out << "  start to the shown main window, ms:    " << BenchSupport::spread(shownMs, 0) << Qt::endl;
        out << "  main thread's time on a processor, ms: " << BenchSupport::spread(shownCpuMs, 0) << Qt::endl;
        out << "  resident memory at the window, MiB:    " << BenchSupport::spread(shownMiB) << Qt::endl;
        out << "  resident memory " << settleMs / 1000 << " s later, MiB:      " << BenchSupport::spread(settledMiB) << Qt::endl;
        const double settled = BenchSupport::median(settledMiB);
        if (count == 0)
            emptySettledMiB = settled;
        else if (emptySettledMiB)
            out << "  per instance beyond the empty start:   " << QString::number((settled - *emptySettledMiB) * 1024 / count, 'f', 1)
                << " KiB (medians)" << Qt::endl;
    }
    return 0;
}
