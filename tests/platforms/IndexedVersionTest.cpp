/*
 * Checks a version record's starting values, the one-line text it shows to users, and the
 * conversion between release types and their names. The display text is assembled from name,
 * number, game versions and type, and each table row switches one of these parts on or off. The
 * text conversion ignores case and turns unknown words into Unknown.
 */
#include "platforms/IndexedVersion.h"

#include <QTest>

using ModPlatform::IndexedVersion;
using ModPlatform::IndexedVersionType;

class IndexedVersionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        const IndexedVersion version;
        QVERIFY(version.addonId.isNull());
        QVERIFY(version.fileId.isNull());
        QCOMPARE(version.versionType, IndexedVersionType::Unknown);
        QVERIFY(version.isPreferred);
        QVERIFY(!version.isSelected);
        QCOMPARE(version.side, ModPlatform::Side::NONE);
    }

    void displayString_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("gameVersions");
        QTest::addColumn<IndexedVersionType>("type");
        QTest::addColumn<QString>("display");
        // "2.1" already occurs in the name, so it isn't repeated, and only the first game version
        // is shown: 1.20.1, not 1.20.
        QTest::newRow("number in the name") << "Example 2.1"
                                            << "2.1" << QStringList{"1.20.1", "1.20"} << IndexedVersionType::Release
                                            << "Example 2.1 for 1.20.1 [Release]";
        // "build-7" is not part of the name, so it follows after a dash. The Unknown type adds no
        // bracketed suffix.
        QTest::newRow("number not in the name, no type")
            << "Example 2.1"
            << "build-7" << QStringList{"1.20.1", "1.20"} << IndexedVersionType::Unknown << "Example 2.1 \u2014 build-7 for 1.20.1";
        // The name contains 1.19.2, the second entry of the list. One match anywhere in the list
        // is enough to drop the "for" part, so 1.19.3 isn't shown either. The empty number adds no
        // dash.
        QTest::newRow("a later game version in the name")
            << "Mod (mc1.19.2)"
            << "" << QStringList{"1.19.3", "1.19.2"} << IndexedVersionType::Beta << "Mod (mc1.19.2) [Beta]";
        QTest::newRow("no game versions") << "Mod"
                                          << "" << QStringList{} << IndexedVersionType::Alpha << "Mod [Alpha]";
        // A number of "%1" has to come out literally. Filling the pieces in by chained arg() calls
        // would take it for a placeholder and replace it with a later piece.
        QTest::newRow("percent signs substituted once") << "50% off"
                                                        << "%1" << QStringList{} << IndexedVersionType::Unknown << "50% off \u2014 %1";
    }
    void displayString()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QStringList, gameVersions);
        QFETCH(IndexedVersionType, type);
        QFETCH(QString, display);
        IndexedVersion version;
        version.version = name;
        version.versionNumber = number;
        version.mcVersion = gameVersions;
        version.versionType = type;
        QCOMPARE(version.getVersionDisplayString(), display);
    }

    void typeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<IndexedVersionType>("type");
        QTest::newRow("lower case") << "beta" << IndexedVersionType::Beta;
        QTest::newRow("upper case") << "BETA" << IndexedVersionType::Beta;
        QTest::newRow("release") << "release" << IndexedVersionType::Release;
        QTest::newRow("alpha") << "Alpha" << IndexedVersionType::Alpha;
        // Unrecognised text is no error; it maps to the same value a fresh record has.
        QTest::newRow("not a type") << "snapshot" << IndexedVersionType::Unknown;
    }
    void typeText()
    {
        QFETCH(QString, text);
        QFETCH(IndexedVersionType, type);
        QCOMPARE(ModPlatform::indexedVersionTypeFromString(text), type);
    }

    void typeNames()
    {
        QCOMPARE(ModPlatform::indexedVersionTypeToString(IndexedVersionType::Unknown), "Unknown");
        QCOMPARE(ModPlatform::indexedVersionTypeToString(IndexedVersionType::Release), "Release");
        QCOMPARE(ModPlatform::indexedVersionTypeToString(IndexedVersionType::Beta), "Beta");
        QCOMPARE(ModPlatform::indexedVersionTypeToString(IndexedVersionType::Alpha), "Alpha");
        // 4 lies outside the named types and gives no text, not "Unknown". QString equality treats
        // null and empty alike, so either would pass.
        QCOMPARE(ModPlatform::indexedVersionTypeToString(static_cast<IndexedVersionType>(4)), QString());
    }
};

QTEST_GUILESS_MAIN(IndexedVersionTest)
#include "IndexedVersionTest.moc"
