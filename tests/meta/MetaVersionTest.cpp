/*
 * Exercises one metadata version object at a time: its identity, the values derived from it, what
 * a merge changes and announces, and which of two versions counts as better. The versions are
 * built in memory by two helpers, so no list, server or stored document takes part. The merge
 * tests share one path: build a target and an incoming version with the same id, merge, then
 * compare the target's fields. Table-driven tests get their rows from the function of the same
 * name ending in "_data", which Qt Test calls first.
 */
#include "meta/Version.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Stands for an entry read from a list. Calling setProvidesRecommendations() makes the recommended
// flag count in a merge even when it is false; without that call a merge leaves the target's flag
// alone.
Meta::Version::Ptr listed(const QString& id, qint64 time, const QString& type, bool recommended = false)
{
    auto version = std::make_shared<Meta::Version>("org.example", id);
    version->setTime(time);
    version->setType(type);
    version->setRecommended(recommended);
    version->setProvidesRecommendations();
    return version;
}

// The id joins type and time, so "release" and 10 give "release10". Two calls with equal arguments
// give equal ids but separate objects, which a pointer comparison still tells apart.
Meta::Version::Ptr typed(const QString& type, qint64 time)
{
    auto version = std::make_shared<Meta::Version>("org.example", type + QString::number(time));
    version->setType(type);
    version->setTime(time);
    return version;
}

}  // namespace

class MetaVersionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identityAndName()
    {
        Meta::Version version("net.minecraft", "1.20.1");
        QCOMPARE(version.descriptor(), "1.20.1");
        QCOMPARE(version.localFilename(), "net.minecraft/1.20.1.json");
        // Without a version file the name falls back to the uid.
        QCOMPARE(version.name(), "net.minecraft");
        QVERIFY(!version.isLoaded());

        auto file = std::make_shared<VersionFile>();
        file->name = "Minecraft";
        version.setData(file);
        QCOMPARE(version.name(), "Minecraft");
        // A version file alone is not enough: the document must also be loaded.
        QVERIFY(!version.isLoaded());
    }

    void timeIsUtcSeconds()
    {
        Meta::Version version("a", "1");
        version.setTime(1700000000);
        // 1700000000 seconds are 19675 full days and 80000 seconds, and 80000 seconds are 22 h 13
        // min 20 s.
        QCOMPARE(version.time(), QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC));
        // QDateTime compares moments, so the same moment in local time would pass the comparison
        // above; the time spec needs its own check.
        QCOMPARE(version.time().timeSpec(), Qt::UTC);
    }

    void comparableVersionOrdersByParts()
    {
        // Compared as text "1.10" would come before "1.9"; compared by parts, 10 is greater than
        // 9.
        QVERIFY(Meta::Version("a", "1.10").toComparableVersion() > Meta::Version("a", "1.9").toComparableVersion());
    }

    void recommendationComesOnlyFromLists()
    {
        auto version = listed("1", 10, "release", true);
        // Built without the helper, so it is not marked as providing recommendations and its unset
        // flag must not clear the target's.
        auto fromDocument = std::make_shared<Meta::Version>("org.example", "1");
        fromDocument->setTime(10);
        fromDocument->setType("release");
        version->mergeFromList(fromDocument);
        QVERIFY(version->isRecommended());

        // Same id, time and type, but marked as coming from a list, so its false does clear the
        // flag.
        version->mergeFromList(listed("1", 10, "release", false));
        QVERIFY(!version->isRecommended());
    }

    void mergeSignalsWhatChanged_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("equals");
        QTest::addColumn<QList<int>>("signalCounts");  // type, time, requires

        // The target has time 10, type "release" and requires "1.20". Each row departs from that
        // in one field at most, so a signal sent for an untouched field shows up as a wrong count.
        QTest::newRow("nothing changed") << qint64(10) << "release"
                                         << "1.20" << QList<int>{0, 0, 0};
        QTest::newRow("time") << qint64(11) << "release"
                              << "1.20" << QList<int>{0, 1, 0};
        QTest::newRow("type") << qint64(10) << "snapshot"
                              << "1.20" << QList<int>{1, 0, 0};
        QTest::newRow("required version of a dependency") << qint64(10) << "release"
                                                          << "1.20.1" << QList<int>{0, 0, 1};
    }
    void mergeSignalsWhatChanged()
    {
        QFETCH(qint64, time);
        QFETCH(QString, type);
        QFETCH(QString, equals);
        QFETCH(QList<int>, signalCounts);

        auto version = listed("1", 10, "release");
        // The first set holds the requirements, the second the conflicts.
        version->setRequires({{"net.minecraft", "1.20", {}}}, {});
        auto incoming = listed("1", time, type);
        incoming->setRequires({{"net.minecraft", equals, {}}}, {});

        // The spies are attached after the setters have run, so they count what the merge sends
        // and nothing from the setup.
        QSignalSpy typeChanged(version.get(), &Meta::Version::typeChanged);
        QSignalSpy timeChanged(version.get(), &Meta::Version::timeChanged);
        QSignalSpy requiresChanged(version.get(), &Meta::Version::requiresChanged);
        version->mergeFromList(incoming);
        // The outer parentheses are needed because the preprocessor would otherwise split the
        // macro argument at the commas inside the braces.
        QCOMPARE((QList<int>{int(typeChanged.count()), int(timeChanged.count()), int(requiresChanged.count())}), signalCounts);
        QCOMPARE(version->rawTime(), time);
        QCOMPARE(version->type(), type);
        QCOMPARE(version->requiredSet().begin()->equals, equals);
    }

    void mergeTakesConflictsVolatilityAndDigest()
    {
        auto version = listed("1", 10, "release");
        version->setSha256("aa");
        auto incoming = listed("1", 10, "release");
        incoming->setRequires({}, {{"org.other", "2", {}}});
        incoming->setVolatile(true);
        version->mergeFromList(incoming);
        QCOMPARE(version->conflictSet().begin()->equals, "2");
        QVERIFY(version->isVolatile());
        // An incoming version without a digest leaves the known one in place; one that has a
        // digest, as below, replaces it.
        QCOMPARE(version->expectedSha256(), "aa");

        incoming->setSha256("bb");
        version->mergeFromList(incoming);
        QCOMPARE(version->expectedSha256(), "bb");
    }

    // The two merges differ in the version file: merge() takes the other's file when it has one,
    // while mergeFromList() leaves the target's file as it is.
    void mergeKeepsDataUnlessTheOtherHasSome()
    {
        auto version = listed("1", 10, "release");
        auto file = std::make_shared<VersionFile>();
        version->setData(file);
        version->merge(listed("1", 10, "release"));
        // This compares pointers, so an equal copy of the file would not pass.
        QCOMPARE(version->data(), file);

        auto newer = listed("1", 10, "release");
        auto newerFile = std::make_shared<VersionFile>();
        newer->setData(newerFile);
        version->mergeFromList(newer);
        QCOMPARE(version->data(), file);
        version->merge(newer);
        QCOMPARE(version->data(), newerFile);
    }

    void betterVersion_data()
    {
        QTest::addColumn<QString>("aType");
        QTest::addColumn<qint64>("aTime");
        QTest::addColumn<QString>("bType");
        QTest::addColumn<qint64>("bTime");
        QTest::addColumn<bool>("expectA");

        QTest::newRow("snapshot a, release b") << "snapshot" << qint64(20) << "release" << qint64(10) << false;
        QTest::newRow("release a, snapshot b") << "release" << qint64(10) << "snapshot" << qint64(20) << true;
        // With two different types and no release, b is expected although a is later (20 against
        // 10), so time does not decide this case.
        QTest::newRow("neither is a release") << "snapshot" << qint64(20) << "beta" << qint64(10) << false;
        // A tie goes to b. Both sides have the id "release10" here, and the pointer comparison is
        // what shows which one was returned.
        QTest::newRow("releases, equal times") << "release" << qint64(10) << "release" << qint64(10) << false;
        QTest::newRow("releases, a later") << "release" << qint64(11) << "release" << qint64(10) << true;
        QTest::newRow("snapshots, b later") << "snapshot" << qint64(10) << "snapshot" << qint64(11) << false;
    }
    void betterVersion()
    {
        QFETCH(QString, aType);
        QFETCH(qint64, aTime);
        QFETCH(QString, bType);
        QFETCH(qint64, bTime);
        QFETCH(bool, expectA);
        const auto a = typed(aType, aTime);
        const auto b = typed(bType, bTime);
        QCOMPARE(Meta::getBetterVersion(a, b), expectA ? a : b);
        // A null on one side yields the other side, whatever its type or time.
        QCOMPARE(Meta::getBetterVersion(nullptr, b), b);
        QCOMPARE(Meta::getBetterVersion(a, nullptr), a);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(MetaVersionTest)
#include "MetaVersionTest.moc"
