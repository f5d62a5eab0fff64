#include "utils/TimeUtils.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace Time {

QString prettifyDuration(qint64 seconds, bool withoutDays)
{
    qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 restSeconds = seconds % 60;
    if (!withoutDays) {
        const qint64 days = seconds / 86400;
        hours -= days * 24;
        if (days != 0)
            return QCoreApplication::translate("Time", "%1d %2h %3min").arg(days).arg(hours).arg(minutes);
    }
    if (hours != 0)
        return QCoreApplication::translate("Time", "%1h %2min").arg(hours).arg(minutes);
    return QCoreApplication::translate("Time", "%1min %2s").arg(minutes).arg(restSeconds);
}

QString humanReadableDuration(double seconds, int precision)
{
    // Converting a double outside the range of an integer is undefined, so an endless or huge duration is cut to
    // the most days the day count holds, and one that is not a number reads as none.
    constexpr double maxDays = std::numeric_limits<int>::max();
    double rest = std::isnan(seconds) ? 0.0 : std::min(std::fabs(seconds), maxDays * 86400.0);
    const int days = int(rest / 86400);
    rest -= days * 86400.0;
    const int hours = int(rest / 3600);
    rest -= hours * 3600.0;
    const int minutes = int(rest / 60);
    rest -= minutes * 60.0;
    const int wholeSeconds = int(rest);
    const int milliseconds = int((rest - wholeSeconds) * 1000);
    const bool hasSeconds = days != 0 || hours != 0 || minutes != 0 || wholeSeconds != 0;

    QString text;
    QTextStream out(&text);
    bool first = true;
    // A blank goes between parts; from the first hours, minutes or seconds number on, every piece is padded to two
    // characters, which keeps the columns of the progress text from jumping.
    const auto part = [&](auto number, const QString& unit, int width) {
        if (!first)
            out << ' ';
        out.setFieldWidth(width);
        out << number << unit;
        first = false;
    };
    if (seconds < 0)
        out << '-';
    if (days != 0)
        part(days, QCoreApplication::translate("Time", "days"), 0);
    if (hours != 0)
        part(hours, QCoreApplication::translate("Time", "h"), 2);
    if (minutes != 0)
        part(minutes, QCoreApplication::translate("Time", "m"), 2);
    if (hasSeconds)
        part(wholeSeconds, QCoreApplication::translate("Time", "s"), 2);
    out.setFieldWidth(0);
    if (!hasSeconds || (milliseconds != 0 && precision > 0))
        part(milliseconds, QCoreApplication::translate("Time", "ms"), 0);
    out.flush();
    return text;
}

}  // namespace Time

QString timeToS3Time(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    const int offset = dateTime.offsetFromUtc();
    const int offsetMinutes = std::abs(offset) / 60;
    return dateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2").arg(offsetMinutes / 60, 2, 10, QLatin1Char('0')).arg(offsetMinutes % 60, 2, 10, QLatin1Char('0'));
}

QDateTime timeFromS3Time(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

namespace {

// A whole number within [low, high]; a huge one is limited like any other, not read as missing.
int boundedWholeNumber(const QJsonValue& value, int low, int high)
{
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number)
        return 1;
    return int(std::clamp(number, double(low), double(high)));
}

}  // namespace

std::pair<int, int> partialDate(const QJsonObject& object)
{
    return {boundedWholeNumber(object.value(QLatin1StringView("month")), 1, 12),
            boundedWholeNumber(object.value(QLatin1StringView("day")), 1, 31)};
}

QDate ensureDay(int year, int month, int day)
{
    const QDate firstOfMonth(year, month, 1);
    if (!firstOfMonth.isValid())
        return {};
    return QDate(year, month, std::min(day, firstOfMonth.daysInMonth()));
}
