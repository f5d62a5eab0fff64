// Packs described by a "catpack.json": reading the manifest, its dated variants across the year end and in
// short months, and folders of pictures shown by day of the year or at random.

#include "themes/JsonCatPack.h"

#include "FileFixtures.h"
#include "themes/CatPackClock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The numbers are not checked, which lets the rows below ask for 30 February.
QJsonObject day(int month, int dayOfMonth)
{
    return QJsonObject{{"month", month}, {"day", dayOfMonth}};
}

QJsonObject variant(const QString& path, const QJsonObject& start, const QJsonObject& end)
{
    return QJsonObject{{"path", path}, {"startTime", start}, {"endTime", end}};
}

}  // namespace

// Writes manifests and pictures into a temporary folder, builds packs from them and checks the
// errors or picture paths that come back. packOf does the writing and the loading; validPack wraps
// it for manifests expected to load, and folderPath gives the paths to compare with. A pack is
// asked for its picture either with an explicit date or, in variantsByDate, through the shared
// CatPackClock, which cleanup resets. Each test uses a pack folder of its own inside m_data, so
// files of one do not show up in another.
class JsonCatPackTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

    // The pack of catpacks/<folder>/catpack.json with that content.
    std::expected<std::unique_ptr<JsonCatPack>, QString> packOf(const QString& folder, const QByteArray& manifest)
    {
        const QString path = m_data.filePath(QStringLiteral("catpacks/%1/catpack.json").arg(folder));
        // The text matches no prefix expected in manifestErrors, so a failed write cannot pass for
        // a rejected manifest.
        if (!TestSupport::writeFile(path, manifest))
            return std::unexpected(QStringLiteral("cannot write"));
        return JsonCatPack::create(QFileInfo(path));
    }
    std::unique_ptr<JsonCatPack> validPack(const QString& folder, const QJsonObject& manifest)
    {
        // An error becomes a null pointer and its text is dropped, so callers have to check the
        // result before using it.
        auto pack = packOf(folder, QJsonDocument(manifest).toJson());
        return pack ? std::move(*pack) : nullptr;
    }
    QString folderPath(const QString& folder) const { return m_data.filePath(QStringLiteral("catpacks/") + folder); }

private Q_SLOTS:
    // Runs after every test and every data row. The date is static state, so without this the one
    // set by variantsByDate would carry over into the tests that follow.
    void cleanup() { CatPackClock::setToday(QDate()); }

    void manifestErrors_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("error");
        const auto json = [](const QJsonObject& object) { return QJsonDocument(object).toJson(); };
        // The parser's own description follows this prefix, which is why the test compares only
        // the start of the message.
        QTest::newRow("not JSON") << QByteArray("{") << "CatPack JSON file: Error parsing JSON at: ";
        // "qbjs" is the tag that opens Qt's old binary JSON format. Such data gets a message of
        // its own, not the one for a parse error.
        QTest::newRow("binary JSON") << QByteArray("qbjs1234") << "CatPack JSON file: Invalid JSON. Binary JSON unsupported";
        QTest::newRow("array") << QByteArray("[]") << "CatPack JSON file is not an object";
        QTest::newRow("no default") << json({{"name", "N"}}) << "Default Cat is missing from its parent object";
        QTest::newRow("numeric name") << json({{"name", 3}, {"default", "a.png"}}) << "Catpack name is not a string";
        // An element that is not an object is reported like an object without a path.
        QTest::newRow("string variant") << json({{"name", "N"}, {"default", "a.png"}, {"variants", QJsonArray{"a.png"}}})
                                        << "Variant path is missing from its parent object";
        // Path and startTime are valid here, so the check gets as far as the missing endTime.
        QTest::newRow("no end") << json({{"name", "N"},
                                         {"default", "a.png"},
                                         {"variants", QJsonArray{QJsonObject{{"path", "b.png"}, {"startTime", day(1, 1)}}}}})
                                << "Variant endTime is missing from its parent object";
        // A key that is present with the wrong type is told apart from a key that is missing.
        QTest::newRow("start not an object") << json({{"name", "N"},
                                                      {"default", "a.png"},
                                                      {"variants", QJsonArray{QJsonObject{
                                                                       {"path", "b.png"}, {"startTime", 5}, {"endTime", day(1, 1)}}}}})
                                             << "Variant startTime is not an object";
    }
    void manifestErrors()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, error);
        const auto pack = packOf(QStringLiteral("broken"), manifest);
        QVERIFY(!pack);
        QVERIFY2(pack.error().startsWith(error), qPrintable(pack.error()));
    }

    void manifestWithoutVariants()
    {
        // Two lenient cases in one manifest: "variants" as a string is ignored and does not cause
        // an error, and the ".." in the default is resolved, so "cats/../cat.png" becomes
        // "cat.png" although there is no cats folder.
        const auto pack = validPack(QStringLiteral("simple"), {{"name", "Simple"}, {"default", "cats/../cat.png"}, {"variants", "none"}});
        QVERIFY(pack);
        // The id comes from the folder that holds the manifest, the name from the manifest itself.
        QCOMPARE(pack->id(), QStringLiteral("simple"));
        QCOMPARE(pack->name(), QStringLiteral("Simple"));
        // A missing file is answered anyway.
        QCOMPARE(pack->path(QDate(2025, 5, 5)), folderPath(QStringLiteral("simple/cat.png")));
    }

    void variantsByDate_data()
    {
        QTest::addColumn<QJsonObject>("start");
        QTest::addColumn<QJsonObject>("end");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("applies");
        // The start lies later in the calendar than the end, so the range wraps. On 10 January
        // 2026 it has to count as begun in the previous December, while 16 January and 14 December
        // are the days just outside its two ends.
        const QJsonObject midDecember = day(12, 15);
        const QJsonObject midJanuary = day(1, 15);
        QTest::newRow("across the year end, in December") << midDecember << midJanuary << QDate(2025, 12, 20) << true;
        QTest::newRow("across the year end, 10 January") << midDecember << midJanuary << QDate(2026, 1, 10) << true;
        QTest::newRow("across the year end, 16 January") << midDecember << midJanuary << QDate(2026, 1, 16) << false;
        QTest::newRow("across the year end, 14 December") << midDecember << midJanuary << QDate(2025, 12, 14) << false;
        // A day the month does not have is cut to the month's last day in the year asked about. 30
        // February means the 28th in 2025 and the 29th in 2024, so 28 February matches in 2025 but
        // not in 2024.
        QTest::newRow("30 February, common year") << day(2, 30) << day(3, 2) << QDate(2025, 2, 28) << true;
        QTest::newRow("30 February, common year, day before") << day(2, 30) << day(3, 2) << QDate(2025, 2, 27) << false;
        QTest::newRow("30 February, leap year") << day(2, 30) << day(3, 2) << QDate(2024, 2, 29) << true;
        QTest::newRow("30 February, leap year, 28th") << day(2, 30) << day(3, 2) << QDate(2024, 2, 28) << false;
        // A month above 12 must still give a usable start. Read as December, it opens the range on
        // 3 December, the very date asked for.
        QTest::newRow("month 14 is December") << QJsonObject{{"month", 14}, {"day", 3}} << day(12, 31) << QDate(2025, 12, 3) << true;
        // Without a day the start is read as the 1st, which makes start and end the same day.
        QTest::newRow("missing day is the first") << QJsonObject{{"month", 6}} << day(6, 1) << QDate(2025, 6, 1) << true;
        // Both ends are inclusive, so equal dates cover exactly one day. The next row shows that
        // they are not taken as a range wrapping round the whole year.
        QTest::newRow("one day only, that day") << day(7, 4) << day(7, 4) << QDate(2025, 7, 4) << true;
        QTest::newRow("one day only, the next") << day(7, 4) << day(7, 4) << QDate(2025, 7, 5) << false;
    }
    void variantsByDate()
    {
        QFETCH(QJsonObject, start);
        QFETCH(QJsonObject, end);
        QFETCH(QDate, date);
        QFETCH(bool, applies);
        const auto valid =
            validPack(QStringLiteral("dated"),
                      {{"name", "Dated"}, {"default", "plain.png"}, {"variants", QJsonArray{variant("special.png", start, end)}}});
        QVERIFY(valid);
        // path() without an argument takes its date from this clock, so the date has to be set
        // before the call.
        CatPackClock::setToday(date);
        QCOMPARE(valid->path(), folderPath(applies ? QStringLiteral("dated/special.png") : QStringLiteral("dated/plain.png")));
    }

    void theFirstMatchingVariantWins()
    {
        const auto pack = validPack(
            QStringLiteral("order"),
            {{"name", "Order"},
             {"default", "plain.png"},
             {"variants", QJsonArray{variant("first.png", day(3, 1), day(3, 31)), variant("second.png", day(3, 10), day(3, 12))}}});
        QVERIFY(pack);
        // 11 March lies in both ranges. The order of the array decides, not which range is
        // narrower or starts later.
        QCOMPARE(pack->path(QDate(2025, 3, 11)), folderPath(QStringLiteral("order/first.png")));
    }

    void aFolderOfPicturesByDayOfTheYear()
    {
        // Three of these count as pictures: the suffix is matched without regard to case, while
        // the text file and the hidden file are passed over.
        for (const char* name : {"b.png", "a.png", "c.PNG", "notes.txt", ".hidden.png"})
            QVERIFY(TestSupport::writeFile(folderPath(QStringLiteral("daily/images/")) + QLatin1String(name)));
        // A directory named like a picture. Were it counted, there would be four entries and 4
        // January would not come back to "a.png".
        QVERIFY(QDir().mkpath(folderPath(QStringLiteral("daily/images/sub.png"))));
        const auto pack = validPack(QStringLiteral("daily"), {{"name", "Daily"}, {"default", "images"}});
        QVERIFY(pack);
        const QString images = folderPath(QStringLiteral("daily/images/"));
        // Sorted by code unit: "a.png", "b.png", "c.PNG".
        QCOMPARE(pack->path(QDate(2025, 1, 1)), images + QStringLiteral("a.png"));
        QCOMPARE(pack->path(QDate(2025, 1, 2)), images + QStringLiteral("b.png"));
        QCOMPARE(pack->path(QDate(2025, 1, 3)), images + QStringLiteral("c.PNG"));
        // The choice wraps after the last picture: with three of them, day 4 of the year gives
        // index (4 - 1) % 3 = 0.
        QCOMPARE(pack->path(QDate(2025, 1, 4)), images + QStringLiteral("a.png"));
    }

    void aRandomFolderPicksAnyOfItsPictures()
    {
        const QStringList pictures{QStringLiteral("one.png"), QStringLiteral("two.png"), QStringLiteral("three.png")};
        for (const QString& name : pictures)
            QVERIFY(TestSupport::writeFile(folderPath(QStringLiteral("shuffle/Random/")) + name));
        const auto pack = validPack(QStringLiteral("shuffle"), {{"name", "Shuffle"}, {"default", "Random"}});
        QVERIFY(pack);
        QSet<QString> seen;
        // The date is the same in every call, so a choice by day would yield a single name. With
        // even draws, the chance that 200 of them miss one of the three pictures is about 2 in
        // 10^35.
        for (int i = 0; i < 200; ++i)
            seen.insert(QFileInfo(pack->path(QDate(2025, 1, 1))).fileName());
        // Comparing sets also rules out a name that is not one of the pictures, such as an empty
        // one.
        QCOMPARE(seen, QSet<QString>(pictures.begin(), pictures.end()));
    }

    void anEmptyFolderGivesNoPicture()
    {
        // The folder has to exist before the pack is built, so that the default names a directory
        // and not a missing file, which would be answered with its path.
        QVERIFY(QDir().mkpath(folderPath(QStringLiteral("empty/images"))));
        const auto pack = validPack(QStringLiteral("empty"), {{"name", "Empty"}, {"default", "images"}});
        QVERIFY(pack);
        QVERIFY(pack->path(QDate(2025, 1, 1)).isEmpty());
    }
};

QTEST_MAIN(JsonCatPackTest)
#include "JsonCatPackTest.moc"
