#include "BenchSupport.h"

#include <QElapsedTimer>

#include <algorithm>

namespace BenchSupport {

namespace {
constexpr int NameWidth = 36;
constexpr int NumberWidth = 12;
}  // namespace

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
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

void header(const QString& reference)
{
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
