/*
 * Measures work in milliseconds, prints results as fixed-width tables or spreads, and prepares the
 * data, tools and tasks that benchmarks run on. bestOf is the one place here where a clock runs:
 * timesByTurns calls it for a single run per turn, and bestOfSideBySide takes the minimum of each
 * list it gets back. spreadRow formats such lists through spread and median. Tables and errors
 * share the stream that out returns, whose field width header and row set and put back to 0. A
 * failed tool or task ends the process through fail, so callers have no error to check.
 */
#include "BenchSupport.h"

#include "tasks/Task.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <cstdlib>

namespace BenchSupport {

namespace {
// header and row share these widths so that their columns line up; a longer text is not cut but
// pushes the rest of its line to the right.
constexpr int NameWidth = 48;
constexpr int NumberWidth = 12;
}  // namespace

QTextStream& out()
{
    // Built on the first call and then shared, so a field width left set would carry over to the
    // next writer.
    static QTextStream stream(stdout);
    return stream;
}

RunOptions parseRunOptions(const QCoreApplication& app, int defaultRuns, const CountOption& count)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    if (!count.name.isEmpty())
        parser.addOption({count.name, count.description, "N", QString::number(count.defaultValue)});
    parser.addOption({"runs", "Best of N runs.", "N", QString::number(defaultRuns)});
    // Ends the program itself on --help or an unknown option. Text that is no number becomes 0
    // below, and the timing functions raise a run count of 0 to 1.
    parser.process(app);
    return {count.name.isEmpty() ? 0 : parser.value(count.name).toInt(), parser.value("runs").toInt()};
}

void dropMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages, taken as 4096 bytes each: 25600 pages give 100 MiB.
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 / (1024 * 1024) : 0;
}

void fail(const QString& message)
{
    out() << "error: " << message << Qt::endl;
    // Does not unwind the stack: destructors of the callers' local objects do not run.
    std::exit(1);
}

void runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // -1 waits without a time limit. The wait also returns false when the program could not be
    // started, so a missing tool ends up here too.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(QStringLiteral("%1 %2 failed").arg(program, arguments.join(' ')));
}

void runTask(Task& task)
{
    QEventLoop loop;
    QObject::connect(&task, &Task::finished, &loop, &QEventLoop::quit);
    task.start();
    // A task that finishes inside start has already emitted finished, and a quit before exec has
    // no effect: entering the loop then would wait forever.
    if (!task.isFinished())
        loop.exec();
    if (!task.wasSuccessful())
        fail(task.failReason());
}

QByteArray sampleData(qsizetype size, quint32 seed)
{
    static const char* words[] = {"minecraft", "texture", "block",  "entity", "render", "model", "json",  "class",
                                  "void",      "return",  "public", "static", "final",  "int",   "float", "string"};
    QRandomGenerator generator(seed);
    QByteArray data;
    data.reserve(size + 16);
    // The repeated words are what deflate can shorten, the random digits what it cannot. The last
    // round may run past size, which truncate cuts back. The same seed gives the same bytes.
    while (data.size() < size) {
        data += words[generator.bounded(16)];
        data += static_cast<char>(" \n.;{}"[generator.bounded(6)]);
        if (generator.bounded(8) == 0)
            data += QByteArray::number(generator.generate());
    }
    data.truncate(size);
    return data;
}

bool writeInstanceFolders(const QString& root, int count)
{
    for (int i = 0; i < count; i++) {
        const QString folder = QStringLiteral("%1/Instance %2").arg(root).arg(i);
        QFile config(folder + QStringLiteral("/instance.cfg"));
        // open cannot create missing folders, so mkpath comes first; it also succeeds on a folder
        // that exists, whose file is then rewritten.
        if (!QDir().mkpath(folder + QStringLiteral("/minecraft")) || !config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral("[General]\nConfigVersion=1.3\nInstanceType=OneSix\nname=Instance %1\niconKey=grass\nuuid=%2\n"
                                    "totalTimePlayed=%3\nlastLaunchTime=1700000000000\nnotes=Some notes\nOverrideMemory=true\n"
                                    "MaxMemAlloc=4096\n")
                         .arg(i)
                         .arg(QUuid::createUuid().toString(QUuid::Id128))
                         .arg(i * 60)
                         .toUtf8());
    }
    return true;
}

double bestOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare)
{
    double best = 1e300;
    for (int i = 0; i < std::max(1, runs); ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

QList<QList<double>> timesByTurns(int runs, const QList<std::function<void()>>& contenders, const std::function<void()>& prepare)
{
    QList<QList<double>> times(contenders.size());
    for (int i = 0; i < std::max(1, runs); ++i) {
        // One pass is one turn, so entries with the same index were measured close together;
        // spreadRow's ratios rely on that.
        for (qsizetype contender = 0; contender < contenders.size(); ++contender)
            times[contender].append(bestOf(1, contenders[contender], prepare));
    }
    return times;
}

double median(QList<double> times)
{
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    const qsizetype middle = times.size() / 2;
    // For 4, 1, 3, 2 the sorted copy is 1, 2, 3, 4 and middle is 2, which gives (2 + 3) / 2 = 2.5.
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

QString spread(const QList<double>& values, int decimals)
{
    if (values.isEmpty())
        return QStringLiteral("-");
    const auto [least, most] = std::minmax_element(values.cbegin(), values.cend());
    return QStringLiteral("%1 / %2 / %3")
        .arg(QString::number(*least, 'f', decimals), QString::number(median(values), 'f', decimals), QString::number(*most, 'f', decimals));
}

void spreadRow(const QString& name, const QList<double>& ours, const QList<double>& reference)
{
    QList<double> ratios;
    // The median of these is not the ratio of the medians: 10 and 40 against 10 and 20 give ratios
    // 1 and 2, median 1.5, while the medians 25 and 15 would give 1.67.
    for (qsizetype turn = 0; turn < std::min(ours.size(), reference.size()); ++turn)
        ratios.append(reference[turn] > 0 ? ours[turn] / reference[turn] : 0);
    out() << name << ":\n    ours " << spread(ours) << " ms, reference " << spread(reference) << " ms, ratio " << spread(ratios, 2)
          << " (min / median / max)" << Qt::endl;
}

std::pair<double, double> bestOfSideBySide(int runs,
                                           const std::function<void()>& ours,
                                           const std::function<void()>& reference,
                                           const std::function<void()>& prepare)
{
    QList<std::function<void()>> contenders{ours};
    if (reference)
        contenders.append(reference);
    const auto times = timesByTurns(runs, contenders, prepare);
    const double bestOurs = *std::min_element(times[0].cbegin(), times[0].cend());
    // Without a reference, times has one list only, so times[1] may be read just under this test;
    // row prints a 0 as "-".
    const double bestReference = reference ? *std::min_element(times[1].cbegin(), times[1].cend()) : 0;
    return {bestOurs, bestReference};
}

void header(const QString& reference)
{
    // A field width lasts until it is changed and would pad the line break too, so it is 0 again
    // before Qt::endl.
    out() << qSetFieldWidth(NameWidth) << Qt::left << "case" << qSetFieldWidth(NumberWidth) << Qt::right << "ours ms" << reference + " ms"
          << "ratio" << qSetFieldWidth(0) << Qt::endl;
}

void row(const QString& name, double ours, double reference)
{
    out() << qSetFieldWidth(NameWidth) << Qt::left << name << qSetFieldWidth(NumberWidth) << Qt::right << QString::number(ours, 'f', 1);
    if (reference > 0)
        out() << QString::number(reference, 'f', 1) << QString::number(ours / reference, 'f', 2) + 'x';
    else
        out() << "-"
              << "-";
    out() << qSetFieldWidth(0) << Qt::endl;
}

}  // namespace BenchSupport
