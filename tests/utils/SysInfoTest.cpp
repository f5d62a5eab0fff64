/*
 * Checks how a system name and a CPU architecture are joined into a Java runtime id, and how the
 * default JVM memory limit follows from the size of the RAM. Qt Test runs a table-driven slot once
 * per row of the slot named like it plus _data, and QFETCH reads the columns of that row. The
 * tables feed fixed values, while thisMachine reads the computer it runs on.
 */
#include "utils/SysInfo.h"

#include <QSysInfo>
#include <QTest>

class SysInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void javaArchitecture_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("id");
        // The Intel names are rewritten, x86_64 to x64 and i386 to x86, while other architectures
        // pass through: riscv64 on linux gives linux-riscv64. The system osx becomes mac-os.
        QTest::newRow("windows 64-bit") << "windows"
                                        << "x86_64"
                                        << "windows-x64";
        QTest::newRow("windows 32-bit") << "windows"
                                        << "i386"
                                        << "windows-x86";
        QTest::newRow("windows on arm") << "windows"
                                        << "arm64"
                                        << "windows-arm64";
        QTest::newRow("linux 64-bit") << "linux"
                                      << "x86_64"
                                      << "linux-x64";
        QTest::newRow("linux 32-bit") << "linux"
                                      << "i386"
                                      << "linux-x86";
        QTest::newRow("linux on arm") << "linux"
                                      << "arm64"
                                      << "linux-arm64";
        QTest::newRow("linux other") << "linux"
                                     << "riscv64"
                                     << "linux-riscv64";
        QTest::newRow("mac on arm") << "osx"
                                    << "arm64"
                                    << "mac-os-arm64";
        QTest::newRow("mac 64-bit") << "osx"
                                    << "x86_64"
                                    << "mac-os-x64";
        QTest::newRow("mac 32-bit") << "osx"
                                    << "i386"
                                    << "mac-os-x86";
        QTest::newRow("mac other") << "osx"
                                   << "power"
                                   << "mac-os-power";
        // System names are matched exactly, so a capital L makes the name as unknown as freebsd.
        // Both give a null string.
        QTest::newRow("case matters") << "Linux"
                                      << "x86_64" << QString();
        QTest::newRow("other system") << "freebsd"
                                      << "x86_64" << QString();
    }

    void javaArchitecture()
    {
        QFETCH(QString, system);
        QFETCH(QString, architecture);
        QFETCH(QString, id);
        const QString result = SysInfo::javaArchitectureFor(system, architecture);
        QCOMPARE(result, id);
        // QString treats null and empty as equal, so the comparison above would accept an empty id
        // where null is due.
        QCOMPARE(result.isNull(), id.isNull());
    }

    void thisMachine()
    {
        QCOMPARE(SysInfo::currentSystem(), QString("linux"));
        QCOMPARE(SysInfo::useQTForArch(), QSysInfo::currentCpuArchitecture());
        QCOMPARE(SysInfo::getSupportedJavaArchitecture(), SysInfo::javaArchitectureFor("linux", QSysInfo::currentCpuArchitecture()));
        QVERIFY(SysInfo::defaultMaxJvmMem() > 0);
    }

    void defaultMaxJvmMem_data()
    {
        QTest::addColumn<quint64>("totalMiB");
        QTest::addColumn<int>("heapMiB");
        QTest::newRow("no memory known") << quint64(0) << 0;
        // Two thirds of the memory, rounded down and capped at 4096: 4096 gives 2730, 6143 gives
        // 4095, and 6144 just reaches the cap.
        QTest::newRow("4 GiB") << quint64(4096) << 2730;
        QTest::newRow("just below 6 GiB") << quint64(6143) << 4095;
        QTest::newRow("6 GiB") << quint64(6144) << 4096;
        QTest::newRow("8 GiB") << quint64(8192) << 4096;
        // The cap has to come before narrowing to int, as two thirds of this number do not fit
        // one.
        QTest::newRow("huge") << std::numeric_limits<quint64>::max() << 4096;
    }

    void defaultMaxJvmMem()
    {
        QFETCH(quint64, totalMiB);
        QFETCH(int, heapMiB);
        QCOMPARE(SysInfo::defaultMaxJvmMem(totalMiB), heapMiB);
    }
};

QTEST_GUILESS_MAIN(SysInfoTest)
#include "SysInfoTest.moc"
