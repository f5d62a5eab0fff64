#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <utility>

class QCoreApplication;
class Task;

// Timing, command lines and side-by-side reporting shared by the benchmarks.
namespace BenchSupport {

QTextStream& out();

// Best of several runs, in milliseconds; prepare runs untimed before each.
double bestOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});

// Best times of ours and of the reference, run by turns so that a machine busy for a while slows both.
std::pair<double, double> bestOfSideBySide(int runs,
                                           const std::function<void()>& ours,
                                           const std::function<void()>& reference,
                                           const std::function<void()>& prepare = {});

// Times of each contender in milliseconds, in the order given, run by turns (A B C A B C ...); prepare
// runs untimed before each run.
QList<QList<double>> timesByTurns(int runs, const QList<std::function<void()>>& contenders, const std::function<void()>& prepare = {});
// The middle value; of an even count the mean of the two middle ones.
double median(QList<double> times);
// "min / median / max" of the values.
QString spread(const QList<double>& values, int decimals = 1);
// One line of times taken by turns: ours and the reference's as min / median / max, and the same of the
// ratios of each turn, ours over the reference's.
void spreadRow(const QString& name, const QList<double>& ours, const QList<double>& reference);

// A whole-number option of a benchmark's command line: how many of the things it works on.
struct CountOption {
    QString name;
    QString description;
    int defaultValue = 0;
};

// What a benchmark that times the best of several runs reads from its command line.
struct RunOptions {
    // The count option's value; 0 without one.
    int count = 0;
    int runs = 0;
};

// Reads the count option, when one is named, and --runs (best of N runs); --help lists both.
RunOptions parseRunOptions(const QCoreApplication& app, int defaultRuns, const CountOption& count = {});

// Drops every log message from here on, so that logging neither fills the output nor costs writing.
void dropMessages();

// This process's resident memory in MiB.
double residentMiB();

// Prints the message and ends the program with exit code 1.
[[noreturn]] void fail(const QString& message);
// Runs the program to its end, its output discarded; fails the benchmark unless it exits with 0.
void runTool(const QString& program, const QStringList& arguments);

// Runs the task to its end on an event loop of this thread; fails the benchmark when it fails.
void runTask(Task& task);

// Text that deflate packs about three to one, like the class files and JSON of real packs.
QByteArray sampleData(qsizetype size, quint32 seed);

// Writes count instance folders ("Instance 0" ...) below root, each with settings like a used instance's;
// false when one cannot be written.
bool writeInstanceFolders(const QString& root, int count);

// Prints the header of a table whose rows are written by row.
void header(const QString& reference);
// One row: our time and the reference tool's, with their ratio; a reference of 0 means none was measured.
void row(const QString& name, double ours, double reference);

}  // namespace BenchSupport
