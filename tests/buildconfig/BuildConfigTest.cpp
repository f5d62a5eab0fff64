/*
 * Checks the fields that a build configuration works out from its raw inputs, and the strings it
 * composes from them. The derivation tests copy the global BuildConfig, overwrite the inputs of
 * one rule, call deriveFields() and compare the results. The copy keeps the global object
 * unchanged, which matters because thisBuildsValues() reads it directly. The data functions hold
 * one row per case, so a change to a rule shows up as a named row that fails.
 */
#include "buildconfig/BuildConfig.h"

#include <QTest>

class BuildConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The printable version is the plain number for the stable channel or when the tag equals that
    // number; otherwise the channel is appended after a hyphen. The commitAfter column shows
    // whether deriveFields() keeps the commit or clears it.
    void derivesChannelFromSourceControl_data()
    {
        QTest::addColumn<QString>("refspec");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("printable");
        QTest::addColumn<QString>("commitAfter");

        const QString commit = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        // A tag of "-128-NOTFOUND" does not count as a missing checkout: the branch still gives
        // the channel and the commit is kept. Compare the "no tag marker" row, where
        // "GIT-NOTFOUND" does count.
        QTest::newRow("develop branch") << "refs/heads/develop"
                                        << "-128-NOTFOUND" << commit << "develop"
                                        << "12.0.0-develop" << commit;
        QTest::newRow("stable branch") << "refs/heads/stable"
                                       << "-128-NOTFOUND" << commit << "stable"
                                       << "12.0.0" << commit;
        // Only the "refs/heads/" prefix is removed, not everything up to the last slash, so
        // "refs/heads/feature/x" gives "feature/x". An empty tag is no obstacle either.
        QTest::newRow("nested branch keeps slashes") << "refs/heads/feature/x"
                                                     << "" << commit << "feature/x"
                                                     << "12.0.0-feature/x" << commit;
        // The tag equals the version 12.0.0, so the suffix is dropped from the printable string
        // although the channel itself remains "develop".
        QTest::newRow("tag of this version") << "refs/heads/develop"
                                             << "12.0.0" << commit << "develop"
                                             << "12.0.0" << commit;
        // A ref that is not a branch takes the first eight characters of the commit as its
        // channel, here "01234567". The tag "12.0.0-rc1" differs from "12.0.0", so the suffix
        // stays.
        QTest::newRow("tag ref") << "refs/tags/12.0.0-rc1"
                                 << "12.0.0-rc1" << commit << "01234567"
                                 << "12.0.0-01234567" << commit;
        // With neither a branch nor a commit to shorten, the channel falls back to "unknown".
        QTest::newRow("detached without commit") << "HEAD"
                                                 << "x"
                                                 << ""
                                                 << "unknown"
                                                 << "12.0.0-unknown"
                                                 << "";
        // Without source control data the build counts as stable, and the commit passed in is
        // cleared.
        QTest::newRow("no checkout") << "GITDIR-NOTFOUND"
                                     << "GITDIR-NOTFOUND" << commit << "stable"
                                     << "12.0.0"
                                     << "";
        // The tag marker alone is enough: the usable branch "develop" is ignored and the commit is
        // cleared.
        QTest::newRow("no tag marker") << "refs/heads/develop"
                                       << "GIT-NOTFOUND" << commit << "stable"
                                       << "12.0.0"
                                       << "";
        // An empty refspec has the same effect, even though both a tag and a commit are given.
        QTest::newRow("empty refspec") << ""
                                       << "v1" << commit << "stable"
                                       << "12.0.0"
                                       << "";
    }
    void derivesChannelFromSourceControl()
    {
        QFETCH(QString, refspec);
        QFETCH(QString, tag);
        QFETCH(QString, commit);
        QFETCH(QString, channel);
        QFETCH(QString, printable);
        QFETCH(QString, commitAfter);

        Config config = BuildConfig;
        // Fixing the version at 12.0.0 keeps the expected strings independent of the version being
        // built.
        config.versionMajor = 12;
        config.versionMinor = 0;
        config.versionPatch = 0;
        config.gitRefspec = refspec;
        config.gitTag = tag;
        config.gitCommit = commit;
        // Has to run after the inputs are set, since the checks below read what it derives from
        // them.
        config.deriveFields();
        QCOMPARE(config.versionChannel, channel);
        QCOMPARE(config.printableVersionString(), printable);
        QCOMPARE(config.gitCommit, commitAfter);
        // Holds for the "empty refspec" row too, so deriveFields() must put a value into an empty
        // refspec.
        QVERIFY(!config.gitRefspec.isEmpty());
    }

    void updaterNeedsASource_data()
    {
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("artifact");
        QTest::addColumn<QString>("altA");
        QTest::addColumn<QString>("altB");
        QTest::addColumn<bool>("configured");

        // A repository address alone does not say which artifact to fetch, so the updater stays
        // off.
        QTest::newRow("repository without artifact") << "https://example.org/repo"
                                                     << ""
                                                     << ""
                                                     << "" << false;
        QTest::newRow("repository and artifact") << "https://example.org/repo"
                                                 << "Linux-x64"
                                                 << ""
                                                 << "" << true;
        // The two alternative sources work as a pair and need neither repository nor artifact; the
        // next row shows that one of them is not enough.
        QTest::newRow("both alternatives") << ""
                                           << ""
                                           << "a"
                                           << "b" << true;
        QTest::newRow("one alternative") << ""
                                         << ""
                                         << "a"
                                         << "" << false;
    }
    void updaterNeedsASource()
    {
        QFETCH(QString, repository);
        QFETCH(QString, artifact);
        QFETCH(QString, altA);
        QFETCH(QString, altB);
        QFETCH(bool, configured);

        Config config = BuildConfig;
        config.updaterRepositoryUrl = repository;
        config.buildArtifact = artifact;
        config.updaterAltSourceA = altA;
        config.updaterAltSourceB = altB;
        config.deriveFields();
        QCOMPARE(config.updaterConfigured, configured);
        // The Java downloader stays enabled in every row, whether or not the updater is
        // configured.
        QVERIFY(config.javaDownloaderEnabled);
    }

    void thisBuildsValues()
    {
        QCOMPARE(BuildConfig.launcherName, QStringLiteral("QuorLauncher"));
        QCOMPARE(BuildConfig.launcherConfigFile, QStringLiteral("quorlauncher.cfg"));
        // Built from versionString(), so raising the version does not break this check.
        QCOMPARE(BuildConfig.userAgent, QStringLiteral("QuorLauncher/") + BuildConfig.versionString());
        QVERIFY(!BuildConfig.updaterConfigured);
        QVERIFY(BuildConfig.javaDownloaderEnabled);
        QVERIFY(!BuildConfig.versionChannel.isEmpty());
        // The two addresses follow opposite conventions: a relative path can be appended to the
        // first directly, while the second needs a slash in between.
        QVERIFY(BuildConfig.metaUrl.endsWith(QLatin1Char('/')));
        QVERIFY(!BuildConfig.modrinthApiUrl.endsWith(QLatin1Char('/')));
        // Pins the number of allowed hosts, so adding or removing one means changing this line as
        // well.
        QCOMPARE(BuildConfig.modrinthMrpackHosts.size(), 4);
        QCOMPARE(BuildConfig.launcherSvgFileName, BuildConfig.launcherAppId + QStringLiteral(".svg"));
        QVERIFY(BuildConfig.launcherCopyright.contains(QLatin1Char('\n')));
    }

    void formatsCompilerAndSystem()
    {
        Config config = BuildConfig;
        config.compilerName = QStringLiteral("GNU");
        config.compilerVersion = QStringLiteral("13.1.0");
        QCOMPARE(config.compilerID(), QStringLiteral("GNU - 13.1.0"));
        // Without a version the " - " separator must go too, leaving just "GNU".
        config.compilerVersion.clear();
        QCOMPARE(config.compilerID(), QStringLiteral("GNU"));
        config.systemName = QStringLiteral("Windows");
        config.systemVersion = QStringLiteral("10.0.26300");
        config.systemProcessor = QStringLiteral("AMD64");
        QCOMPARE(config.systemID(), QStringLiteral("Windows 10.0.26300 AMD64"));
    }
};

QTEST_GUILESS_MAIN(BuildConfigTest)
#include "BuildConfigTest.moc"
