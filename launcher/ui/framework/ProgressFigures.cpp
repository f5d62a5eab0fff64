/*
 * Fits 64-bit counts into a bar's int range, scaling only totals above 2147483647.
 */
#include "ui/framework/ProgressFigures.h"

#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace ProgressFigures {

namespace {

constexpr int wholeRange = std::numeric_limits<int>::max();

}  // namespace

int scaled(qint64 current, qint64 total)
{
    if (total <= 0)
        return 0;
    // Dividing as doubles first keeps the product from overflowing 64 bits: 50 of 200 gives 0.25,
    // then 536870911.
    const double share = double(current) / double(total) * double(wholeRange);
    return int(std::clamp(share, 0.0, double(wholeRange)));
}

void show(QProgressBar* bar, qint64 current, qint64 total)
{
    if (total <= 0) {
        // A range of 0 to 0 makes QProgressBar show its busy state.
        bar->setRange(0, 0);
        return;
    }
    if (total <= wholeRange) {
        bar->setRange(0, int(total));
        bar->setValue(int(std::clamp<qint64>(current, 0, total)));
        return;
    }
    bar->setRange(0, wholeRange);
    bar->setValue(scaled(current, total));
}

}  // namespace ProgressFigures
