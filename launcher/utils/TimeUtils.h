#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <utility>

namespace Time {

// A play time: "1d 2h 3min", "2h 3min" or "3min 4s"; with withoutDays whole days are folded into the hours.
QString prettifyDuration(qint64 seconds, bool withoutDays);

// A remaining time with units ("1days", "h", "m", "s", "ms"); milliseconds are shown when the duration is
// under a second, or when they are not zero and precision is above 0.
QString humanReadableDuration(double seconds, int precision);

}  // namespace Time

// ISO 8601 with a numeric offset from UTC in whole minutes ("2020-01-02T03:04:05+00:00"); empty for an invalid
// date-time.
QString timeToS3Time(const QDateTime& dateTime);
// The moment an ISO 8601 text names; invalid when the text does not parse.
QDateTime timeFromS3Time(const QString& text);

// The members "month" (1 to 12) and "day" (1 to 31) of the object, each 1 when missing or not a whole number.
std::pair<int, int> partialDate(const QJsonObject& object);
// The date with the day limited to the length of its month; invalid when year and month make no date.
QDate ensureDay(int year, int month, int day);
