/*
 * Pins the texts that ApplicationId makes from a folder and version, from given strings and from
 * the running program. The first kind is "zl" and 12 hex digits and has to stay the same from
 * build to build, so it is compared with literal values; the program's own id is worked out again
 * in the test from its path and session.
 */
#include "app/ApplicationId.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class ApplicationIdTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Copies of different builds must agree on these texts to find each other.
    void pathAndVersionGiveAFixedName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("id");

        QTest::newRow("plain") << "/home/player/.local/share/QuorLauncher"
                               << "12.0.0"
                               << "zlaf05659081c2";
        // The accented letter pins how the path is turned into bytes, which a plain ASCII path
        // can't show.
        QTest::newRow("non-ASCII path, channel") << QStringLiteral("/srv/Données") << "12.0.0-develop"
                                                 << "zl4278fd5e135a";
    }
    void pathAndVersionGiveAFixedName()
    {
        QFETCH(QString, path);
        QFETCH(QString, version);
        QFETCH(QString, id);
        QCOMPARE(ApplicationId::fromPathAndVersion(path, version).toString(), id);
    }

    void anotherFolderOrVersionIsAnotherChannel()
    {
        const QString base = ApplicationId::fromPathAndVersion(QStringLiteral("/data"), QStringLiteral("12.0.0")).toString();
        QVERIFY(QRegularExpression(QStringLiteral("^zl[0-9a-f]{12}$")).match(base).hasMatch());
        // The same input a second time must give the same text, so nothing random or time-based
        // may enter it.
        QCOMPARE(ApplicationId::fromPathAndVersion(QStringLiteral("/data"), QStringLiteral("12.0.0")).toString(), base);
        QVERIFY(ApplicationId::fromPathAndVersion(QStringLiteral("/data2"), QStringLiteral("12.0.0")).toString() != base);
        QVERIFY(ApplicationId::fromPathAndVersion(QStringLiteral("/data"), QStringLiteral("12.0.1")).toString() != base);
    }

    void otherFactories()
    {
        // A custom id gets the "zl" prefix, a raw string is taken as it is.
        QCOMPARE(ApplicationId::fromCustomId(QStringLiteral("abc")).toString(), QStringLiteral("zlabc"));
        QCOMPARE(ApplicationId::fromRawString(QStringLiteral("abc")).toString(), QStringLiteral("abc"));
    }

    void programFileNamesTheTraditionalId()
    {
        const QString path = QCoreApplication::applicationFilePath().toLower();
        // Hex without padding: a checksum of 0x0a3f would give "a3f".
        const QString checksum = QString::number(qChecksum(path.toUtf8()), 16);
        // The test program is "applicationidtest": its first six letters name it.
        const QString expected = QStringLiteral("zlapplic-") + checksum;

        // Where this file can't be opened, the suffix stays empty and the id ends with the
        // checksum.
        QFile session(QStringLiteral("/proc/self/sessionid"));
        QString sessionSuffix;
        if (session.open(QIODevice::ReadOnly)) {
            const quint32 id = session.readAll().trimmed().toUInt();
            // 4294967295 is the kernel's value for no session and adds nothing; session 26 would
            // add "-1a".
            if (id != quint32(-1))
                sessionSuffix = QLatin1Char('-') + QString::number(id, 16);
        }
        QCOMPARE(ApplicationId::fromTraditionalApp().toString(), expected + sessionSuffix);
    }
};

// No window is needed, but applicationFilePath() needs the application object this macro creates.
QTEST_GUILESS_MAIN(ApplicationIdTest)
#include "ApplicationIdTest.moc"
