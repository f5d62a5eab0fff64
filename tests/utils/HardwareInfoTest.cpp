/*
 * Tests how memory, processor and graphics details are read from the text and folders a Linux
 * kernel offers. HardwareProbe's functions get made-up input: meminfo and cpuinfo text as byte
 * arrays, and a PCI device tree that addDevice builds in a temporary folder, with pciIds as the
 * name database. The last test runs HardwareInfo on the real machine, where only relations between
 * the values can be checked.
 */
#include "utils/HardwareInfo.h"
#include "utils/platform/HardwareProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first, because opening a QFile does not. QVERIFY needs a void
// function and returns from this helper alone, with the test marked as failed.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// One device folder as the kernel lays it out below /sys/bus/pci/devices.
void addDevice(const QString& devices,
               const QString& address,
               const QByteArray& pciClass,
               const QByteArray& vendor,
               const QByteArray& device,
               const QString& driver = {})
{
    // The values end in a newline as they do in sysfs, so the reader has to trim them.
    const QString base = devices + u'/' + address + u'/';
    writeFile(base + "class", pciClass + '\n');
    writeFile(base + "vendor", vendor + '\n');
    writeFile(base + "device", device + '\n');
    // A bound driver appears as a link named driver whose target folder carries the driver's name.
    // The files above come first, as they create the device folder that holds the link. Without a
    // driver there is no link at all.
    if (!driver.isEmpty()) {
        QDir().mkpath(devices + "/../drivers/" + driver);
        QVERIFY(QFile::link(devices + "/../drivers/" + driver, base + "driver"));
    }
}

// The indentation carries the meaning: no tab for a vendor, one for a device of the vendor above,
// two for a subsystem of the device above. The subsystem line and the class line starting with C
// are there to be passed over.
const QByteArray pciIds =
    "# comment\n"
    "8086  Intel Corporation\n"
    "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
    "\t\t1028 0869  Some subsystem\n"
    "10de  NVIDIA Corporation\n"
    "\t2484  GA104 [GeForce RTX 3060 Ti]\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
    "C 03  Display controller\n";

}  // namespace

class HardwareInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void meminfo_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<qint64>("bytes");  // -1: none
        // A value in kB is returned in bytes: 16303564 * 1024 = 16694849536.
        QTest::newRow("total") << QByteArray("MemTotal") << qint64(16303564) * 1024;
        QTest::newRow("available") << QByteArray("MemAvailable") << qint64(9874512) * 1024;
        QTest::newRow("without unit") << QByteArray("HugePages_Total") << qint64(12);
        // Mem begins several names in the text but is none of them, so the whole name up to the
        // colon has to match.
        QTest::newRow("prefix of another name") << QByteArray("Mem") << qint64(-1);
        QTest::newRow("missing") << QByteArray("SwapTotal") << qint64(-1);
        QTest::newRow("garbage value") << QByteArray("Broken") << qint64(-1);
        // The number in the text is above 2^64, so it fits no 64-bit integer and must give no
        // value, not a wrapped one.
        QTest::newRow("overflowing value") << QByteArray("Huge") << qint64(-1);
    }

    void meminfo()
    {
        QFETCH(QByteArray, name);
        QFETCH(qint64, bytes);
        const QByteArray text =
            "MemTotal:       16303564 kB\nMemFree:         1234567 kB\nMemAvailable:    9874512 kB\nHugePages_Total:      12\n"
            "Broken:   lots kB\nHuge:   99999999999999999999 kB\n";
        const auto value = HardwareProbe::meminfoBytes(text, name);
        // A negative expectation means that no value may come back, which is different from a
        // value of 0.
        QCOMPARE(value.has_value(), bytes >= 0);
        if (value)
            QCOMPARE(qint64(*value), bytes);
    }

    void processorName_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QString>("name");
        QTest::newRow("first processor")
            << QByteArray(
                   "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz\n\n"
                   "processor\t: 1\nmodel name\t: Other\n")
            << "Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz";
        QTest::newRow("no model name") << QByteArray("processor\t: 0\nHardware\t: BCM2835\n") << "";
        QTest::newRow("empty") << QByteArray() << "";
        // A longer key that merely starts with model name is passed over, and the search goes on
        // to the next line.
        QTest::newRow("not a prefix match") << QByteArray("model name extra: x\nmodel name\t: Real\n") << "Real";
    }

    void processorName()
    {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(QString, name);
        QCOMPARE(HardwareProbe::processorNameFrom(cpuinfo), name);
    }

    // Display devices are those whose class starts with 0x03, whatever the subclass, so the host
    // bridge and the audio device drop out. The order does not follow the address: the Intel
    // adapter has the lowest one of the five and still comes last.
    void displayAdaptersMostPowerfulFirst()
    {
        QTemporaryDir dir;
        const QString devices = dir.filePath("bus/pci/devices");
        addDevice(devices, "0000:00:00.0", "0x060000", "0x8086", "0x3e30");  // host bridge
        addDevice(devices, "0000:00:02.0", "0x030000", "0x8086", "0x3e92", "i915");
        addDevice(devices, "0000:01:00.0", "0x030200", "0x10de", "0x2484", "nvidia");
        addDevice(devices, "0000:02:00.0", "0x030000", "0x1002", "0x73bf", "amdgpu");
        addDevice(devices, "0000:03:00.0", "0x030000", "0x1234", "0x1111");
        addDevice(devices, "0000:04:00.0", "0x038000", "0x1234", "0x2222", "vfio-pci");
        addDevice(devices, "0000:00:1f.3", "0x040300", "0x8086", "0xa348");  // audio
        writeFile(dir.filePath("pci.ids"), pciIds);

        const auto adapters = HardwareProbe::displayAdapters(devices, dir.filePath("pci.ids"));
        QVERIFY(adapters.has_value());
        // A device found in the database shows its vendor and device names without the driver. One
        // that is not found shows its ids, with the driver added when one is bound.
        QCOMPARE(*adapters, QStringList({
                                "NVIDIA Corporation GA104 [GeForce RTX 3060 Ti]",
                                "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]",
                                "PCI device 1234:1111",
                                "PCI device 1234:2222 (driver vfio-pci)",
                                "Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]",
                            }));
    }

    void displayAdaptersWithoutNames()
    {
        QTemporaryDir dir;
        const QString devices = dir.filePath("devices");
        addDevice(devices, "0000:00:02.0", "0x030000", "0x8086", "0x9999", "i915");
        // A class that is no number takes the device out of the list without failing the whole
        // call.
        addDevice(devices, "0000:00:03.0", "garbage", "0x8086", "0x9999");
        writeFile(dir.filePath("pci.ids"), pciIds);
        // A device the database does not list falls back to its ids; so does every device without a database.
        const auto listed = HardwareProbe::displayAdapters(devices, dir.filePath("pci.ids"));
        QCOMPARE(*listed, QStringList{"Intel Corporation device 9999"});
        const auto unnamed = HardwareProbe::displayAdapters(devices, dir.filePath("missing.ids"));
        QCOMPARE(*unnamed, QStringList{"PCI device 8086:9999 (driver i915)"});
    }

    // No value means the folder could not be read, while an empty list means it was read and holds
    // no display device. Callers can tell the two apart.
    void displayAdaptersOfAMissingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(!HardwareProbe::displayAdapters(dir.filePath("none")).has_value());
        QCOMPARE(*HardwareProbe::displayAdapters(dir.path()), QStringList());
    }

    void thisMachine()
    {
        const quint64 total = HardwareInfo::totalRamMiB();
        QVERIFY(total > 0);
        QVERIFY(HardwareInfo::availableRamMiB() <= total);
        // A machine without display devices may give no lines, and then the loop checks nothing.
        // Any line that does come must be an adapter or the one failure message.
        for (const QString& line : HardwareInfo::gpuInfo())
            QVERIFY2(line.startsWith("GPU: ") || line == "GPU discovery failed: could not read PCI devices", qPrintable(line));
        QCOMPARE(HardwareInfo::cpuInfo(), HardwareProbe::processorName());
    }
};

QTEST_GUILESS_MAIN(HardwareInfoTest)
#include "HardwareInfoTest.moc"
