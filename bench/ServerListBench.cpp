// The server list of an instance: a status query of 100 servers, 10 at once, against one loopback listener
// that accepts and never answers (every row final within the time-out times 10 rounds plus 1 s, the event
// loop never late by more than 50 ms) and against one that answers at once (all rows in under 1 s); loading
// and saving a list of 1,000 entries (each under 20 ms). Medians of the runs.

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "StatusServer.h"
#include "app/Application.h"
#include "ui/instancepages/ServersModel.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Measures a ServersModel in two ways: saving and loading 1,000 entries, and querying the status
// of 100 rows that all point at one loopback StatusServer. measureQuery fills one model and
// repeats queryOnce on it, which starts a query and turns the event loop by hand until allFinal
// sees every row settled or the limit passes. Both listeners must be listening before measureQuery
// runs, since their port goes into the rows' address.
constexpr int servers = 100;
// Used only to work out the goal of the silent case; the model is not told of it, so the two have
// to be kept in step by hand.
constexpr int width = 10;

// True for an empty model as well. Repeated runs share one model, so queryOnce depends on
// queryServersStatus clearing statusKnown before it returns; otherwise the wait would end at once
// on the old answers.
bool allFinal(const ServersModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!model.serverAt(row)->statusKnown)
            return false;
    }
    return true;
}

struct QueryRun {
    double milliseconds = 0;
    double longestLate = 0;
};

// One query of the list to its end, with the event loop's lateness seen by a 10 ms timer.
QueryRun queryOnce(ServersModel& model, int limitMs)
{
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double longestLate = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Lateness is the gap between two ticks less the 10 ms interval: a tick after 63 ms counts
        // as 53, and an early one cannot lower the maximum.
        longestLate = std::max(longestLate, sinceTick.nsecsElapsed() / 1e6 - 10);
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    ticker.start(10);
    model.queryServersStatus();
    // The running ticker also wakes this wait, so the limit is checked even while no server
    // answers.
    while (!allFinal(model) && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double elapsed = clock.nsecsElapsed() / 1e6;
    if (!allFinal(model))
        BenchSupport::fail(QStringLiteral("rows still unknown after %1 ms").arg(limitMs));
    return {elapsed, longestLate};
}

void fillList(ServersModel& model, int count, const QString& address)
{
    model.load();
    for (int row = 0; row < count; ++row) {
        Server server;
        server.name = QStringLiteral("Server %1").arg(row);
        server.address = address;
        model.insertServer(-1, server);
    }
}

void measureQuery(const QString& name, StatusServer& listener, int timeoutMs, int runs, double goalMs)
{
    QTemporaryDir folder;
    ServersModel model(folder.path(), nullptr);
    model.setPingTimeout(std::chrono::milliseconds(timeoutMs));
    fillList(model, servers, QStringLiteral("127.0.0.1:%1").arg(listener.port()));
    QList<double> times;
    QList<double> late;
    for (int run = 0; run < runs; ++run) {
        // The cut-off lies well above the goal, so a run that misses the goal still gives a
        // figure: a goal of 1000 ms allows 13000 ms.
        const QueryRun result = queryOnce(model, static_cast<int>(goalMs) * 3 + 10000);
        times.append(result.milliseconds);
        late.append(result.longestLate);
    }
    BenchSupport::out() << name << ": " << BenchSupport::median(times) << " ms (goal under " << goalMs << " ms), longest lateness "
                        << *std::max_element(late.cbegin(), late.cend()) << " ms (goal 50 ms), runs " << runs << "\n";
    BenchSupport::out().flush();
}

void measureFile(int runs)
{
    QTemporaryDir folder;
    ServersModel model(folder.path(), nullptr);
    fillList(model, 1000, QStringLiteral("play.example.org:25565"));
    QList<double> saves;
    QList<double> loads;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        // A new name each run leaves the list changed, so saveIfDirty has something to write.
        model.setServerName(0, QStringLiteral("Run %1").arg(run));
        clock.start();
        model.saveIfDirty();
        saves.append(clock.nsecsElapsed() / 1e6);
        clock.restart();
        model.load();
        loads.append(clock.nsecsElapsed() / 1e6);
        if (model.rowCount() != 1000)
            BenchSupport::fail(QStringLiteral("the list read back has %1 rows").arg(model.rowCount()));
    }
    BenchSupport::out() << "1,000 entries: save " << BenchSupport::median(saves) << " ms, load " << BenchSupport::median(loads)
                        << " ms (goal under 20 ms each)\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object exists, because Qt picks its platform plugin
    // while constructing it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    BenchSupport::servicesAtLoopback(app);
    const auto options =
        BenchSupport::parseRunOptions(app, 5, {"timeout-ms", "The status query's time-out in ms (the program's: 10000).", 10000});
    const int runs = options.runs;
    const int timeoutMs = std::max(1, options.count);

    BenchSupport::dropMessages();
    StatusServer answering(StatusServer::playersOnline(7));
    StatusServer silent({}, StatusServer::Mode::Silent);
    if (!answering.listen() || !silent.listen())
        BenchSupport::fail(QStringLiteral("no loopback listener"));

    measureFile(runs);
    measureQuery(QStringLiteral("100 servers, answering at once"), answering, timeoutMs, runs, 1000);
    // With the default time-out this goal is 10000 ms times 100 / 10 rounds plus 1000 ms, which is
    // 101000 ms.
    measureQuery(QStringLiteral("100 servers, never answering"), silent, timeoutMs, runs, timeoutMs * (servers / width) + 1000.0);
    return 0;
}
