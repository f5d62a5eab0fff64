/*
 * Feeds optional raw integers to GameType and checks the resulting mode, the kept raw value and
 * the two texts, with one test body driven by a table of rows.
 */
#include "components/GameType.h"

#include <QTest>

class GameTypeTest : public QObject {
    Q_OBJECT

private slots:
    void modesAndTexts_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("survival") << true << 0 << int(GameType::Survival) << "Survival";
        QTest::newRow("creative") << true << 1 << int(GameType::Creative) << "Creative";
        QTest::newRow("adventure") << true << 2 << int(GameType::Adventure) << "Adventure";
        QTest::newRow("spectator") << true << 3 << int(GameType::Spectator) << "Spectator";
        // A number outside 0 to 3 gives the Unknown mode, but the text keeps the number, so 7
        // reads "Unknown (7)".
        QTest::newRow("unknown value") << true << 7 << int(GameType::Unknown) << "Unknown (7)";
        QTest::newRow("negative value") << true << -2 << int(GameType::Unknown) << "Unknown (-2)";
        // The raw 0 is ignored here because present is false. A missing value must stay distinct
        // from a real 0, which means Survival.
        QTest::newRow("no value") << false << 0 << int(GameType::Unknown) << "Undefined";
    }

    void modesAndTexts()
    {
        QFETCH(bool, present);
        QFETCH(int, raw);
        const GameType type(present ? std::optional<int>(raw) : std::nullopt);
        QTEST(int(type.mode()), "mode");
        QCOMPARE(type.rawValue().has_value(), present);
        QTEST(type.toLogString(), "text");
        // Without a translation installed the shown text is the same.
        QTEST(type.toTranslatedString(), "text");
    }
};

QTEST_GUILESS_MAIN(GameTypeTest)
#include "GameTypeTest.moc"
