/*
 * Pins down the contents of the global g_VersionFilterData: library files by game version, their
 * digests, a cutoff moment and a set of artifact keys. The tests read that shared object without
 * changing it, so they do not depend on their order. Expected values are written out rather than
 * computed, so changing a pinned value in the data means changing it here too.
 */
#include "meta/VersionFilterData.h"

#include <QTest>

class VersionFilterDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fmlLibrariesByExactGameVersion_data()
    {
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<QStringList>("files");

        const QStringList fml14{"argo-2.25.jar", "guava-12.0.1.jar", "asm-all-4.0.jar", "bcprov-jdk15on-147.jar"};
        QTest::newRow("1.3.2") << "1.3.2" << QStringList{"argo-2.25.jar", "guava-12.0.1.jar", "asm-all-4.0.jar"};
        QTest::newRow("1.4") << "1.4" << fml14;
        QTest::newRow("1.4.7") << "1.4.7" << fml14;
        // Lookup is by the exact version text: "1.4.8" gets nothing rather than the list of its
        // neighbour "1.4.7". The same holds for "1.5.3" and "1.6".
        QTest::newRow("1.4.8") << "1.4.8" << QStringList();
        QTest::newRow("1.5") << "1.5" << QStringList{"argo-small-3.2.jar",     "guava-14.0-rc3.jar",         "asm-all-4.1.jar",
                                                     "bcprov-jdk15on-148.jar", "deobfuscation_data_1.5.zip", "scala-library.jar"};
        QTest::newRow("1.5.2") << "1.5.2" << QStringList{"argo-small-3.2.jar",     "guava-14.0-rc3.jar",           "asm-all-4.1.jar",
                                                         "bcprov-jdk15on-148.jar", "deobfuscation_data_1.5.2.zip", "scala-library.jar"};
        QTest::newRow("1.5.3") << "1.5.3" << QStringList();
        QTest::newRow("1.6") << "1.6" << QStringList();
    }
    void fmlLibrariesByExactGameVersion()
    {
        QFETCH(QString, gameVersion);
        QFETCH(QStringList, files);
        QStringList found;
        // For an unknown key value() returns an empty list, so the loop does not run and an empty
        // result is compared.
        for (const FMLlib& library : g_VersionFilterData.fmlLibs.value(gameVersion))
            found.append(library.fileName);
        // The order of the files counts as well as their names.
        QCOMPARE(found, files);
    }

    void eachFileCarriesOneDigest()
    {
        QHash<QString, QString> digests;
        int versions = 0;
        for (const QList<FMLlib>& libraries : g_VersionFilterData.fmlLibs) {
            versions++;
            for (const FMLlib& library : libraries) {
                // A SHA-1 digest is 20 bytes, which makes 40 hexadecimal digits.
                QCOMPARE(library.sha1.size(), 40);
                QCOMPARE(library.sha1, library.sha1.toLower());
                // The digest itself is the default for value(), so the first sight of a file name
                // passes. When another game version lists the same name, its digest must equal the
                // recorded one.
                QCOMPARE(digests.value(library.fileName, library.sha1), library.sha1);
                digests.insert(library.fileName, library.sha1);
            }
        }
        // The two twelves are independent: this one counts game versions, the next counts distinct
        // file names, where a file shared by several versions counts once.
        QCOMPARE(versions, 12);
        QCOMPARE(digests.size(), 12);
        QCOMPARE(digests.value("scala-library.jar"), "458d046151ad179c85429ed7420ffb1eaf6ddf85");
        QCOMPARE(digests.value("deobfuscation_data_1.5.1.zip"), "22e221a0d89516c1f721d6cab056a7e37471d0a6");
    }

    void coreModCutoffIsAMoment()
    {
        const QDateTime cutoff = g_VersionFilterData.coreModCutoffDate;
        // The cutoff is compared with "less than", so 13:08:55 still lies before it and 13:08:56
        // does not. Both moments are built in UTC, which keeps the result the same in any local
        // time zone.
        QVERIFY(QDateTime(QDate(2013, 6, 25), QTime(13, 8, 55), Qt::UTC) < cutoff);
        QVERIFY(!(QDateTime(QDate(2013, 6, 25), QTime(13, 8, 56), Qt::UTC) < cutoff));
    }

    void lwjglArtifactsByGroupAndName()
    {
        QVERIFY(g_VersionFilterData.lwjglArtifacts.contains("org.lwjgl.lwjgl:lwjgl"));
        QVERIFY(g_VersionFilterData.lwjglArtifacts.contains("net.java.jinput:jinput-platform"));
        // Keys are the full group and artifact name without a version, so the shorter group
        // "org.lwjgl" is a different key from "org.lwjgl.lwjgl".
        QVERIFY(!g_VersionFilterData.lwjglArtifacts.contains("org.lwjgl:lwjgl"));
        QCOMPARE(g_VersionFilterData.lwjglArtifacts.size(), 6);
    }
};

QTEST_GUILESS_MAIN(VersionFilterDataTest)
#include "VersionFilterDataTest.moc"
