#pragma once

#include <QtGlobal>

class QProgressBar;

// Progress of 64-bit tasks on progress bars, which count in ints.
namespace ProgressFigures {

// The share current / total of the bar's whole range 0..2147483647, truncated; clamped to that range
// for a current beyond the total or below 0, and 0 for a total that is not positive.
int scaled(qint64 current, qint64 total);

// Shows current of total on a bar that starts at 0: as they are while they fit in an int, else as the
// scaled share; a total of 0 or less gives the busy bar.
void show(QProgressBar* bar, qint64 current, qint64 total);

}  // namespace ProgressFigures
