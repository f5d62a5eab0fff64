/*
 * Tests the time helpers against tables of inputs and expected results: two duration formatters,
 * conversion between QDateTime and ISO 8601 text with an offset, and the reading and fitting of
 * incomplete dates. Qt Test fills the table from a _data slot, then calls the slot of the same
 * name once per row. The two text conversions are tied together, since written text is also read
 * back. The date helpers complement each other: partialDate limits month and day separately, and
 * ensureDay fits a day to the length of its month.
 */
#include "utils/TimeUtils.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <limits>

class TimeUtilsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prettifyDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("withoutDays");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << false << "0min 0s";
        QTest::newRow("seconds") << qint64(59) << false << "0min 59s";
        // Seconds are dropped once there are hours or days: 3725 is 1h 2min 5s and loses the 5s,
        // while 61 below keeps its 1s.
        QTest::newRow("hours") << qint64(3725) << false << "1h 2min";
        QTest::newRow("one day") << qint64(86400) << false << "1d 0h 0min";
        // Without days, they are counted into the hours: 90061 = 86400 + 3600 + 60 + 1 gives 25h
        // 1min.
        QTest::newRow("one day folded") << qint64(86400) << true << "24h 0min";
        QTest::newRow("day hour minute second") << qint64(90061) << false << "1d 1h 1min";
        QTest::newRow("day hour minute second folded") << qint64(90061) << true << "25h 1min";
        QTest::newRow("minutes folded") << qint64(61) << true << "1min 1s";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << false << "106751991167300d 15h 30min";
        // Division rounds toward zero, so hours and minutes both carry the minus sign. Negating
        // this value first would overflow, as qint64 has no positive counterpart for it.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << true << "-2562047788015215h -30min";
    }

    void prettifyDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, withoutDays);
        QFETCH(QString, text);
        QCOMPARE(Time::prettifyDuration(seconds, withoutDays), text);
    }

    void humanReadableDuration_data()
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        // Milliseconds appear even at precision 0 when there is nothing larger to show. With whole
        // seconds present, as in 1.25, precision 0 hides them.
        QTest::newRow("half a second") << 0.5 << 0 << "500ms";
        QTest::newRow("zero") << 0.0 << 0 << "0ms";
        QTest::newRow("zero with precision") << 0.0 << 3 << "0ms";
        QTest::newRow("hours minutes seconds") << 3725.0 << 0 << " 1 h   2 m   5 s";
        QTest::newRow("minutes seconds") << 65.0 << 0 << " 1 m   5 s";
        QTest::newRow("negative") << -65.0 << 0 << "- 1 m   5 s";
        // Zero hours and minutes are left out, but seconds are printed even when zero. So 90000 =
        // 86400 + 3600 shows a day, an hour and 0 s, without minutes.
        QTest::newRow("one day") << 86400.0 << 0 << "1days  0 s";
        QTest::newRow("days and hours") << 90000.0 << 0 << "1days  1 h   0 s";
        QTest::newRow("milliseconds shown") << 1.25 << 3 << " 1 s 250ms";
        QTest::newRow("milliseconds hidden") << 1.25 << 0 << " 1 s";
        QTest::newRow("no milliseconds to show") << 2.0 << 3 << " 2 s";
        QTest::newRow("long numbers unpadded") << 43.0 * 60 << 0 << "43 m   0 s";
        // Durations past what the day count holds are cut rather than overflowing it.
        QTest::newRow("huge") << 1e300 << 0 << "2147483647days  0 s";
        QTest::newRow("infinite") << infinity << 0 << "2147483647days  0 s";
        // The sign goes in front of the limited magnitude, so the count stops at -2147483647 and
        // not at the lowest int.
        QTest::newRow("negative infinite") << -infinity << 0 << "-2147483647days  0 s";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0 << "0ms";
    }

    void humanReadableDuration()
    {
        QFETCH(double, seconds);
        QFETCH(int, precision);
        QFETCH(QString, text);
        QCOMPARE(Time::humanReadableDuration(seconds, precision), text);
    }

    void timeToS3Time_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QString>("text");
        const QDate date(2020, 1, 2);
        const QTime time(3, 4, 5);
        QTest::newRow("utc") << QDateTime(date, time, Qt::UTC) << "2020-01-02T03:04:05+00:00";
        QTest::newRow("east") << QDateTime(date, time, Qt::OffsetFromUTC, 5 * 3600 + 30 * 60) << "2020-01-02T03:04:05+05:30";
        QTest::newRow("west") << QDateTime(date, time, Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60)) << "2020-01-02T03:04:05-05:30";
        // The text holds only hours and minutes of offset, so 3659 s is written as +01:00.
        QTest::newRow("seconds of offset dropped") << QDateTime(date, time, Qt::OffsetFromUTC, 3600 + 59) << "2020-01-02T03:04:05+01:00";
        QTest::newRow("zone") << QDateTime(QDate(2020, 7, 1), time, QTimeZone("Europe/Berlin")) << "2020-07-01T03:04:05+02:00";
        QTest::newRow("invalid") << QDateTime() << "";
    }

    void timeToS3Time()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(QString, text);
        // Read back, the row with 3659 s of offset would name an instant 59 s after the original,
        // so the check below leaves it out.
        QCOMPARE(::timeToS3Time(dateTime), text);
        // Only an offset of whole minutes survives the round trip.
        if (dateTime.isValid() && dateTime.offsetFromUtc() % 60 == 0)
            QCOMPARE(::timeFromS3Time(text), dateTime);
    }

    void timeFromS3Time_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("dateTime");
        QTest::newRow("release time") << "2019-04-23T14:52:44+00:00" << QDateTime(QDate(2019, 4, 23), QTime(14, 52, 44), Qt::UTC);
        QTest::newRow("zulu") << "2019-04-23T14:52:44Z" << QDateTime(QDate(2019, 4, 23), QTime(14, 52, 44), Qt::UTC);
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("garbage") << "yesterday" << QDateTime();
        QTest::newRow("month out of range") << "2019-13-23T14:52:44+00:00" << QDateTime();
        QTest::newRow("huge year") << "99999999999999999999-01-01T00:00:00+00:00" << QDateTime();
        QTest::newRow("other digits") << QString::fromUtf8("\u0662\u0660\u0661\u0669-04-23T14:52:44+00:00") << QDateTime();
    }

    void timeFromS3Time()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, dateTime);
        const QDateTime parsed = ::timeFromS3Time(text);
        // Validity is compared on its own first. The comparison of valid results is by instant, so
        // another offset naming the same moment would pass.
        QCOMPARE(parsed.isValid(), dateTime.isValid());
        if (dateTime.isValid())
            QCOMPARE(parsed, dateTime);
    }

    void partialDate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("empty") << QByteArray("{}") << 1 << 1;
        QTest::newRow("plain") << QByteArray(R"({"month": 3, "day": 14})") << 3 << 14;
        QTest::newRow("limited") << QByteArray(R"({"month": 13, "day": 0})") << 12 << 1;
        QTest::newRow("not checked against the month") << QByteArray(R"({"month": 2, "day": 31})") << 2 << 31;
        QTest::newRow("negative") << QByteArray(R"({"month": -4, "day": 32})") << 1 << 31;
        // 2.5 is not cut to 2: a fraction gives the default 1, while 3.0 counts as whole.
        QTest::newRow("not whole") << QByteArray(R"({"month": 2.5, "day": 3.0})") << 1 << 3;
        QTest::newRow("not numbers") << QByteArray(R"({"month": "3", "day": null})") << 1 << 1;
        QTest::newRow("huge") << QByteArray(R"({"month": 1e300, "day": -1e300})") << 12 << 1;
        // 4294967297 is 2^32 + 1, so narrowing to 32 bits before limiting would give month 1
        // instead of 12.
        QTest::newRow("beyond int") << QByteArray(R"({"month": 4294967297, "day": 9007199254740993})") << 12 << 31;
    }

    void partialDate()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, month);
        QFETCH(int, day);
        // JSON that fails to parse yields an empty object, so a typo in a row would show up as
        // month 1 and day 1.
        const auto [m, d] = ::partialDate(QJsonDocument::fromJson(json).object());
        QCOMPARE(m, month);
        QCOMPARE(d, day);
    }

    void ensureDay_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("date");
        // A day past the end of the month moves back to the last one, so the 2 and 31 that
        // partialDate lets through become February 28, or 29 in the leap year 2024.
        QTest::newRow("common february") << 2023 << 2 << 31 << QDate(2023, 2, 28);
        QTest::newRow("leap february") << 2024 << 2 << 31 << QDate(2024, 2, 29);
        QTest::newRow("thirty days") << 2023 << 4 << 31 << QDate(2023, 4, 30);
        QTest::newRow("valid day") << 2023 << 12 << 24 << QDate(2023, 12, 24);
        // Only a day that is too large is corrected. Month 0 or 13, year 0 and day 0 give an
        // invalid date.
        QTest::newRow("no month 13") << 2023 << 13 << 1 << QDate();
        QTest::newRow("no month 0") << 2023 << 0 << 1 << QDate();
        QTest::newRow("no year 0") << 0 << 1 << 1 << QDate();
        QTest::newRow("no day 0") << 2023 << 1 << 0 << QDate();
    }

    void ensureDay()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, date);
        QCOMPARE(::ensureDay(year, month, day), date);
    }
};

QTEST_GUILESS_MAIN(TimeUtilsTest)
#include "TimeUtilsTest.moc"
