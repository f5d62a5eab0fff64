/*
 * Checks that dependency types turn into text and back again, with a table for reading text and a
 * loop over the numeric enum values for the round trip.
 */
#include "platforms/Dependency.h"

#include <QTest>

using ModPlatform::DependencyType;

class DependencyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typeFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DependencyType>("type");
        QTest::newRow("lower case") << "optional" << DependencyType::OPTIONAL;
        QTest::newRow("upper case") << "EMBEDDED" << DependencyType::EMBEDDED;
        QTest::newRow("include") << "include" << DependencyType::INCLUDE;
        // A known word with more characters behind it must not match, so the whole text counts and
        // not its start.
        QTest::newRow("a longer text") << "required_x" << DependencyType::UNKNOWN;
        QTest::newRow("empty") << "" << DependencyType::UNKNOWN;
    }
    void typeFromText()
    {
        QFETCH(QString, text);
        QFETCH(DependencyType, type);
        QCOMPARE(ModPlatform::dependencyTypeFromString(text), type);
    }

    void typeTextRoundTrips()
    {
        for (int value = 0; value <= 6; ++value) {
            const auto type = static_cast<DependencyType>(value);
            QCOMPARE(ModPlatform::dependencyTypeFromString(ModPlatform::dependencyTypeToString(type)), type);
        }
        QCOMPARE(ModPlatform::dependencyTypeToString(DependencyType::REQUIRED), "REQUIRED");
        // 7 is one past the last value of the loop above, and a value without a text gives an
        // empty string.
        QCOMPARE(ModPlatform::dependencyTypeToString(static_cast<DependencyType>(7)), QString());
    }
};

QTEST_GUILESS_MAIN(DependencyTest)
#include "DependencyTest.moc"
