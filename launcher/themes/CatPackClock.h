#pragma once

#include <QDate>

// Today's date as the background packs see it; tests set a day of their own.
namespace CatPackClock {

QDate today();
// An invalid date returns to the real clock.
void setToday(const QDate& date);

}  // namespace CatPackClock
