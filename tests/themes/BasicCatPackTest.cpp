// The built-in packs' pictures around Christmas, Halloween and the launcher's birthday.

#include "themes/BasicCatPack.h"
#include "themes/CatPackClock.h"

#include <QTest>

// Checks which picture path a built-in pack gives for a date, and that the pictures load as
// images. The day travels through CatPackClock, which keeps it outside the pack, so a day set in
// one test row would still hold in the next; cleanup() therefore hands the clock a null date after
// each row.
class BasicCatPackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { CatPackClock::setToday(QDate()); }

    void pictureOfTheDay_data()
    {
        // Rows sit on both sides of a change of picture, such as 20 and 21 December. The spooky
        // days lie inside the birthday span: 20 October and 5 November give "bday", while 27
        // October to 4 November give "spooky".
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("path");
        QTest::newRow("20 December") << QDate(2025, 12, 20) << ":/backgrounds/kitteh";
        QTest::newRow("21 December") << QDate(2025, 12, 21) << ":/backgrounds/kitteh-xmas";
        QTest::newRow("29 December") << QDate(2025, 12, 29) << ":/backgrounds/kitteh-xmas";
        QTest::newRow("30 December") << QDate(2025, 12, 30) << ":/backgrounds/kitteh";
        QTest::newRow("2 January") << QDate(2026, 1, 2) << ":/backgrounds/kitteh";
        QTest::newRow("19 October") << QDate(2025, 10, 19) << ":/backgrounds/kitteh";
        QTest::newRow("20 October") << QDate(2025, 10, 20) << ":/backgrounds/kitteh-bday";
        QTest::newRow("27 October") << QDate(2025, 10, 27) << ":/backgrounds/kitteh-spooky";
        QTest::newRow("31 October") << QDate(2025, 10, 31) << ":/backgrounds/kitteh-spooky";
        QTest::newRow("4 November") << QDate(2025, 11, 4) << ":/backgrounds/kitteh-spooky";
        QTest::newRow("5 November") << QDate(2025, 11, 5) << ":/backgrounds/kitteh-bday";
        QTest::newRow("13 November") << QDate(2025, 11, 13) << ":/backgrounds/kitteh-bday";
        QTest::newRow("14 November") << QDate(2025, 11, 14) << ":/backgrounds/kitteh";
    }
    void pictureOfTheDay()
    {
        QFETCH(QDate, today);
        QFETCH(QString, path);
        CatPackClock::setToday(today);
        const BasicCatPack pack(QStringLiteral("kitteh"), QStringLiteral("Kitteh"));
        // Without an argument the pack takes its day from the clock set above; with one it uses
        // that date, and both must agree.
        QCOMPARE(pack.path(), path);
        QCOMPARE(pack.path(today), path);
    }

    void everyBuiltInPictureIsCompiledIn_data()
    {
        QTest::addColumn<QString>("id");
        for (const char* id : {"kitteh", "mossa", "mossa-flat", "plimp"})
            QTest::newRow(id) << QString::fromLatin1(id);
    }
    void everyBuiltInPictureIsCompiledIn()
    {
        QFETCH(QString, id);
        const BasicCatPack pack(id, id);
        // One day for each variant in the table above: plain, Christmas, Halloween, birthday.
        for (const QDate& day : {QDate(2025, 6, 1), QDate(2025, 12, 25), QDate(2025, 10, 31), QDate(2025, 11, 10)}) {
            const QImage picture(pack.path(day));
            QVERIFY2(!picture.isNull(), qPrintable(pack.path(day)));
            QVERIFY(picture.width() >= 200 && picture.height() >= 200);
        }
    }
};

QTEST_MAIN(BasicCatPackTest)
#include "BasicCatPackTest.moc"
