/*
 * Checks how a RuntimeContext translates the reported architecture and which platform strings it
 * accepts. Each row builds a fresh context from three strings, with the architecture second and
 * the system third. The mapped architecture feeds the platform key, and platformMatches accepts
 * either that key or, on legacy architectures, the bare system name.
 */
#include "versionfiles/RuntimeContext.h"

#include <QTest>

class RuntimeContextTest : public QObject {
    Q_OBJECT

private slots:
    void mapsArchitectures_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("mapped");
        QTest::addColumn<bool>("legacy");
        QTest::newRow("amd64") << "amd64"
                               << "x86_64" << true;
        QTest::newRow("i386") << "i386"
                              << "x86" << true;
        QTest::newRow("i686") << "i686"
                              << "x86" << true;
        // Names that are already in mapped form pass through unchanged and still count as legacy.
        QTest::newRow("x86 as reported") << "x86"
                                         << "x86" << true;
        QTest::newRow("aarch64") << "aarch64"
                                 << "arm64" << false;
        QTest::newRow("arm") << "arm"
                             << "arm32" << false;
        QTest::newRow("armhf") << "armhf"
                               << "arm32" << false;
        QTest::newRow("unknown kept") << "riscv64"
                                      << "riscv64" << false;
        // The lookup is case-sensitive: "AMD64" is not turned into x86_64, so it is not legacy
        // either.
        QTest::newRow("case-sensitive") << "AMD64"
                                        << "AMD64" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void mapsArchitectures()
    {
        QFETCH(QString, reported);
        const RuntimeContext context{"64", reported, "windows"};
        QTEST(context.mappedArchitecture(), "mapped");
        QTEST(context.isLegacyArchitecture(), "legacy");
        QFETCH(QString, mapped);
        // The key joins system and mapped architecture with a hyphen: "amd64" on windows gives
        // "windows-x86_64". With an empty architecture the hyphen stays, giving "windows-".
        QCOMPARE(context.platformKey(), "windows-" + mapped);
    }

    void matchesPlatforms_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("matches");
        QTest::newRow("system name on x86_64") << "windows"
                                               << "amd64"
                                               << "windows" << true;
        QTest::newRow("platform key on x86_64") << "windows"
                                                << "amd64"
                                                << "windows-x86_64" << true;
        // The bare name is refused because aarch64 maps to arm64, which is not legacy. The next
        // row shows that the full key still matches.
        QTest::newRow("system name on arm64") << "windows"
                                              << "aarch64"
                                              << "windows" << false;
        QTest::newRow("platform key on arm64") << "windows"
                                               << "aarch64"
                                               << "windows-arm64" << true;
        QTest::newRow("other system") << "linux"
                                      << "amd64"
                                      << "osx" << false;
        QTest::newRow("other architecture") << "linux"
                                            << "amd64"
                                            << "linux-x86" << false;
        // An empty platform string matches nothing; it does not mean "any platform".
        QTest::newRow("empty") << "linux"
                               << "amd64"
                               << "" << false;
    }

    void matchesPlatforms()
    {
        QFETCH(QString, system);
        QFETCH(QString, reported);
        QFETCH(QString, platform);
        // The parentheses around the braced list are needed: the preprocessor would otherwise
        // split the macro's arguments at the commas inside the braces.
        QTEST(RuntimeContext({"64", reported, system}).platformMatches(platform), "matches");
    }
};

QTEST_GUILESS_MAIN(RuntimeContextTest)
#include "RuntimeContextTest.moc"
