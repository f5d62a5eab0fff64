/*
 * Checks how the console's line limit is read from the settings, with a fall back to 100000 and a
 * warning when the value is no number, and that the stop on overflow is read as registered.
 */
#include "launch/ConsoleSettings.h"
#include "settings/INISettingsObject.h"

#include <QTest>

class ConsoleSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsConsoleLimits_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("warned");

        QTest::newRow("default") << QVariant() << 100000 << false;
        QTest::newRow("number") << QVariant(5000) << 5000 << false;
        // A number stored as text has to be accepted, since an INI file keeps its values as text.
        QTest::newRow("number as text") << QVariant(QStringLiteral("250")) << 250 << false;
        QTest::newRow("word") << QVariant(QStringLiteral("lots")) << 100000 << true;
    }
    void readsConsoleLimits()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, lines);
        QFETCH(bool, warned);

        INISettingsObject settings(QStringList{});
        settings.registerSetting(QStringLiteral("ConsoleMaxLines"), 100000);
        settings.registerSetting(QStringLiteral("ConsoleOverflowStop"), true);
        // The invalid value of the default row is not stored, so the registered default is what
        // gets read.
        if (stored.isValid())
            settings.set(QStringLiteral("ConsoleMaxLines"), stored);
        // Has to come before the call that warns. The test also fails if the announced warning
        // does not appear.
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, "ConsoleMaxLines has nonsensical value, defaulting to 100000");
        QCOMPARE(getConsoleMaxLines(&settings), lines);
        QVERIFY(shouldStopOnConsoleOverflow(&settings));
    }
};

QTEST_GUILESS_MAIN(ConsoleSettingsTest)
#include "ConsoleSettingsTest.moc"
