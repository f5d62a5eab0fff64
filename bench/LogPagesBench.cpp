// The two log pages under load, medians of several runs:
// - the console page shown while a launch appends 1,000,000 lines of 100 characters of mixed levels in batches
//   of 4,000 to a console of 100,000 lines that rolls over: lines per second (goal 200,000), the event loop's
//   worst lateness (goal 50 ms) and resident memory after the first 100,000 lines and at the end (flat);
// - the log files page showing a 12,582,912-byte plain log (goal under 1.5 s);
// - reading and parsing a 1,000,000-line ".log.gz" into a console of that size, apart from rendering, beside
//   zcat file | wc -l (goal within 2x).
//   LogPagesBench [--runs N]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "themes/ThemeManager.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/LogFileReader.h"
#include "ui/instancepages/LogPage.h"
#include "ui/instancepages/OtherLogsPage.h"
#include "utils/GZip.h"

namespace {

constexpr int consoleLines = 1000000;
constexpr int consoleBatch = 4000;
// Must be a multiple of consoleBatch, because runConsole compares the lines sent with it for
// equality: 100,000 is reached after exactly 25 batches. The whole run takes 250.
constexpr int consoleCapacity = 100000;

// A game log line of exactly 100 characters; every fifth one continues a stack trace.
QByteArray gameLine(int number)
{
    // The fifth entry keeps the array in step with the levels in runConsole; a line of that
    // position takes the stack trace form, which prints no level.
    static const char* const levels[] = {"INFO", "INFO", "DEBUG", "WARN", "ERROR"};
    // The seconds run from 10 to 59, so they always have two digits. Number 7 gives "[12:00:17]
    // [Render thread/DEBUG]: Loaded chunk 7 of the spawn area" before padding.
    QByteArray line = number % 5 == 4
                          ? QByteArray("\tat net.minecraft.client.Minecraft.run(Minecraft.java:") + QByteArray::number(number) + ")"
                          : "[12:00:" + QByteArray::number(10 + number % 50) + "] [Render thread/" + levels[number % 5] +
                                "]: Loaded chunk " + QByteArray::number(number) + " of the spawn area";
    // The last argument also cuts longer text, so the length is 100 whatever the number.
    return line.leftJustified(100, '.', true);
}

// Returns exactly the given number of bytes, so the last line may be cut short: for 250 bytes
// three lines of 101 make 303, and the third loses its end.
QByteArray gameLog(qint64 bytes)
{
    QByteArray log;
    // The loop can overshoot by up to 100 bytes before the cut, so this room spares a
    // reallocation.
    log.reserve(bytes + 101);
    for (int number = 0; log.size() < bytes; ++number)
        log += gameLine(number) + '\n';
    log.truncate(bytes);
    return log;
}

struct ConsoleRun {
    double linesPerSecond = 0;
    double worstLatenessMs = 0;
    double residentAtFirst = 0;
    double residentAtEnd = 0;
};

// The launch's console fills a batch a turn of the event loop, as the game's output arrives; a timer of 10 ms
// measures how late the loop answers meanwhile.
ConsoleRun runConsole(MinecraftInstance* instance)
{
    // Same order as in gameLine, so a line's text and the level it is appended with agree.
    static const MessageLevel levels[] = {MessageLevel::Info, MessageLevel::Info, MessageLevel::Debug, MessageLevel::Warning,
                                          MessageLevel::Error};
    auto task = makeShared<LaunchTask>(instance);
    auto model = task->getLogModel();
    model->setMaxLines(consoleCapacity);
    model->setStopOnOverflow(false);
    // Handing over the task makes the shown page follow it, so the model's limits are set before.
    instance->setLaunchTask(task);
    // The texts are built once, outside the measured time, and every batch sends the same ones. As
    // 4,000 is divisible by 5, each text keeps its level in every batch.
    QList<QString> lines;
    for (int number = 0; number < consoleBatch; ++number)
        lines.append(QString::fromLatin1(gameLine(number)));

    ConsoleRun run;
    QEventLoop loop;
    QElapsedTimer clock, beat;
    int sent = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, &loop, [&] {
        for (int number = 0; number < consoleBatch; ++number)
            model->append(levels[(sent + number) % 5], lines.at(number));
        sent += consoleBatch;
        // Here the console is full for the first time; from now on each new line displaces an old
        // one, so memory should stop growing.
        if (sent == consoleCapacity)
            run.residentAtFirst = BenchSupport::residentMiB();
        if (sent >= consoleLines)
            loop.quit();
    });
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        // The lateness is what the gap between two ticks exceeds 10 ms by: ticks 34 ms apart count
        // as 24 ms. A tick that comes early gives a negative value, which the maximum ignores.
        run.worstLatenessMs = qMax(run.worstLatenessMs, beat.nsecsElapsed() / 1e6 - 10);
        beat.restart();
    });
    clock.start();
    beat.start();
    heartbeat.start(10);
    // An interval of 0 fires once per turn of the loop, so painting and the heartbeat get their
    // chance between batches.
    feeder.start(0);
    loop.exec();
    // Lets the events still pending after the last batch be handled before the clock is read, so
    // their cost counts too.
    QCoreApplication::processEvents();
    run.linesPerSecond = consoleLines / (clock.nsecsElapsed() / 1e9);
    run.residentAtEnd = BenchSupport::residentMiB();
    return run;
}

// Returns the milliseconds from building a new page to handling its first events. The log must
// already lie in the instance's logs folder. Closing the page is not counted.
double showFile(MinecraftInstance* instance)
{
    QElapsedTimer clock;
    clock.start();
    OtherLogsPage page(QStringLiteral("logs"), QStringLiteral("Other Logs"), QStringLiteral("Other-Logs"), instance);
    page.resize(900, 600);
    page.show();
    page.opened();
    QCoreApplication::processEvents();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    page.closed();
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const BenchSupport::RunOptions options = BenchSupport::parseRunOptions(app, 5);
    BenchSupport::dropMessages();
    QTemporaryDir data;
    // Relative paths now lead into the temporary folder, so this comes before the settings and
    // services are set up.
    if (!QDir::setCurrent(data.path()))
        BenchSupport::fail(QStringLiteral("no data folder"));
    QFile config(data.filePath(QStringLiteral("instances/Bench/instance.cfg")));
    if (!QDir().mkpath(data.filePath(QStringLiteral("instances/Bench"))) || !config.open(QIODevice::WriteOnly) ||
        !config.write("name=Bench\n"))
        BenchSupport::fail(QStringLiteral("no instance"));
    // Closing writes out the buffered text, which must be on disk before the services load the
    // instance.
    config.close();
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();
    app.themeManager()->applyCurrentlySelectedTheme(true);
    // The cast gives null both for an instance that is missing and for one of another type.
    auto* instance = qobject_cast<MinecraftInstance*>(app.instances()->getInstanceById(QStringLiteral("Bench")));
    if (!instance)
        BenchSupport::fail(QStringLiteral("the instance did not load"));

    // The page follows each new launch of the instance.
    LogPage console(instance);
    console.resize(900, 600);
    console.show();
    QList<double> rates, lateness;
    // Keeps the last run for its memory figures; rates and lateness are collected from all runs.
    ConsoleRun last;
    for (int run = 0; run < options.runs; ++run) {
        last = runConsole(instance);
        rates.append(last.linesPerSecond);
        lateness.append(last.worstLatenessMs);
    }

    const QDir game(instance->gameRoot());
    QDir().mkpath(game.filePath(QStringLiteral("logs")));
    QFile plain(game.filePath(QStringLiteral("logs/latest.log")));
    if (!plain.open(QIODevice::WriteOnly) || plain.write(gameLog(LogFileReader::maxFileSize)) != LogFileReader::maxFileSize)
        BenchSupport::fail(QStringLiteral("the plain log was not written"));
    plain.close();
    QList<double> shown;
    for (int run = 0; run < options.runs; ++run)
        shown.append(showFile(instance));
    plain.remove();

    QByteArray lines;
    for (int number = 0; number < 1000000; ++number)
        lines += gameLine(number) + '\n';
    QByteArray packed;
    if (!GZip::zip(lines, packed))
        BenchSupport::fail(QStringLiteral("the log did not compress"));
    // Frees about 101 MB, a million lines of 101 bytes, before the reading is timed.
    lines.clear();
    const QString gzPath = data.filePath(QStringLiteral("big.log.gz"));
    QFile gz(gzPath);
    if (!gz.open(QIODevice::WriteOnly) || gz.write(packed) != packed.size())
        BenchSupport::fail(QStringLiteral("the compressed log was not written"));
    gz.close();
    int readRows = 0;
    // The order of the two functions is the order of the results: times.at(0) is the reader,
    // times.at(1) the shell pipeline.
    const auto times = BenchSupport::timesByTurns(
        options.runs,
        {[&] {
             // A new model for each run starts empty, and its limit equals the number of lines in
             // the file, so none is dropped. No view is attached.
             LogModel model;
             model.setMaxLines(1000000);
             model.setStopOnOverflow(false);
             QFile file(gzPath);
             file.open(QIODevice::ReadOnly);
             if (!LogFileReader(model, LogFileReader::Levels::Game).read(file, gzPath))
                 BenchSupport::fail(QStringLiteral("the compressed log was not read"));
             readRows = model.rowCount();
         },
         [&] {
             // The single quotes keep a path with spaces in one piece for the shell.
             BenchSupport::runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("zcat '%1' | wc -l").arg(gzPath)});
         }});

    // The lateness printed is the median of the runs' worst values.
    BenchSupport::out() << QStringLiteral(
                               "console: %1 lines/s (goal 200,000), event loop late by at most %2 ms (goal 50), resident "
                               "%3 MiB after 100,000 lines, %4 MiB after 1,000,000\n")
                               .arg(BenchSupport::median(rates), 0, 'f', 0)
                               .arg(BenchSupport::median(lateness), 0, 'f', 1)
                               .arg(last.residentAtFirst, 0, 'f', 1)
                               .arg(last.residentAtEnd, 0, 'f', 1);
    BenchSupport::out()
        << QStringLiteral("log files page: the 12 MiB plain log shown in %1 ms (goal 1,500)\n").arg(BenchSupport::median(shown), 0, 'f', 0);
    BenchSupport::header(QStringLiteral("zcat | wc -l"));
    BenchSupport::row(QStringLiteral("read %1 lines of a .log.gz").arg(readRows), BenchSupport::median(times.at(0)),
                      BenchSupport::median(times.at(1)));
    BenchSupport::out().flush();
    return 0;
}
