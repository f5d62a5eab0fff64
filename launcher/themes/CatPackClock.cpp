/*
 * Gives the fixed date while a valid one is set, else the system's current date.
 */
#include "themes/CatPackClock.h"

namespace {

// Invalid from the start, as a default QDate is, so the real clock applies until setToday() is
// called.
QDate s_fixedToday;

}  // namespace

namespace CatPackClock {

QDate today()
{
    return s_fixedToday.isValid() ? s_fixedToday : QDate::currentDate();
}

void setToday(const QDate& date)
{
    s_fixedToday = date;
}

}  // namespace CatPackClock
