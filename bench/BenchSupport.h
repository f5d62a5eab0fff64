#pragma once

#include <QString>
#include <QTextStream>

#include <functional>

// Timing and side-by-side reporting shared by the benchmarks.
namespace BenchSupport {

QTextStream& out();

// Best of several runs, in milliseconds; prepare runs untimed before each.
double bestOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});

// Prints the header of a table whose rows are written by row.
void header(const QString& reference);
// One row: our time and the reference tool's, with their ratio; a reference of 0 means none was measured.
void row(const QString& name, double ours, double reference);

}  // namespace BenchSupport
