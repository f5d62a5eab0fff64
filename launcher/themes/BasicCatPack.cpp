/*
 * Builds the resource path of a built-in picture from the pack's id and a seasonal suffix, which
 * depends on the day.
 */
#include "themes/BasicCatPack.h"

#include "themes/CatPackClock.h"

BasicCatPack::BasicCatPack(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name)) {}

QString BasicCatPack::id() const
{
    return m_id;
}

QString BasicCatPack::name() const
{
    return m_name;
}

QString BasicCatPack::path() const
{
    return path(CatPackClock::today());
}

QString BasicCatPack::path(const QDate& date) const
{
    // Measured within the date's own year: early January is not near the last Christmas.
    const auto near = [&date](int month, int day, qint64 days) { return qAbs(date.daysTo(QDate(date.year(), month, day))) <= days; };
    // The order decides where the ranges overlap: 30 October lies near both later dates and gets
    // "-spooky", while 5 November, five days after Halloween, gets "-bday".
    QString suffix;
    if (near(12, 25, 4))
        suffix = QStringLiteral("-xmas");
    else if (near(10, 31, 4))
        suffix = QStringLiteral("-spooky");
    else if (near(11, 1, 12))
        suffix = QStringLiteral("-bday");
    return QStringLiteral(":/backgrounds/") + m_id + suffix;
}
