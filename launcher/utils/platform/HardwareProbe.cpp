/*
 * Turns text from /proc and /sys into memory sizes, a processor name and descriptions of graphics
 * adapters. The memory and processor queries hand a file's contents to a parser that keeps no
 * state; a file that cannot be opened reads as empty text and so leads to the fallback or an empty
 * result. The adapter query reads the device folders, keeps the display devices, sorts them, and
 * then describes each one from an id database loaded once for the whole list.
 */
#include "utils/platform/HardwareProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/sysinfo.h>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files under /proc and /sys report no size, so read until the end.
    return file.readAll();
}

std::optional<struct sysinfo> querySysinfo()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return std::nullopt;
    return info;
}

struct PciDevice {
    QString address;  // domain:bus:device.function, e.g. 0000:01:00.0
    quint32 pciClass = 0;
    QString vendor;  // four lower-case hex digits
    QString device;
    QString driver;
};

QString hexId(const QByteArray& text)
{
    QByteArray id = text.trimmed().toLower();
    if (id.startsWith("0x"))
        id = id.mid(2);
    return QString::fromLatin1(id);
}

// Only a readable hexadecimal class is required. A missing vendor or device file leaves that id
// empty, and a device bound to no driver has no driver link.
std::optional<PciDevice> readDevice(const QDir& devices, const QString& address)
{
    const QString base = devices.filePath(address) + u'/';
    bool ok = false;
    // Base 16 accepts the 0x prefix, so "0x030000" with its line end parses once trimmed.
    const quint32 pciClass = readSmallFile(base + QLatin1StringView("class")).trimmed().toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    PciDevice device;
    device.address = address;
    device.pciClass = pciClass;
    device.vendor = hexId(readSmallFile(base + QLatin1StringView("vendor")));
    device.device = hexId(readSmallFile(base + QLatin1StringView("device")));
    const QFileInfo driver(base + QLatin1StringView("driver"));
    // The link leads to the driver's own folder, whose last path element is the driver's name.
    if (driver.isSymLink())
        device.driver = QFileInfo(driver.symLinkTarget()).fileName();
    return device;
}

bool isDisplay(const PciDevice& device)
{
    // The class holds three bytes: base class, subclass and programming interface. 0x030200 >> 16
    // leaves 0x03, the display controllers.
    return (device.pciClass >> 16) == 0x03;
}

bool isThreeDController(const PciDevice& device)
{
    // The middle byte: 0x030200 >> 8 is 0x0302, masked to 0x02. Other base classes use the same
    // subclass number for other things, so this means something only after isDisplay() holds.
    return ((device.pciClass >> 8) & 0xff) == 0x02;
}

bool onRootBus(const PciDevice& device)
{
    // "0000:00:02.0": the bus is the second field.
    return device.address.section(u':', 1, 1) == QLatin1StringView("00");
}

// The vendor and device names of the PCI id database: vendor lines start with the id, the device lines of a
// vendor follow it indented by one tab.
QString pciName(const QByteArray& database, const PciDevice& device)
{
    const QByteArray vendorId = device.vendor.toLatin1();
    const QByteArray deviceId = device.device.toLatin1();
    QString vendorName;
    qsizetype lineStart = 0;
    while (lineStart < database.size()) {
        qsizetype lineEnd = database.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = database.size();
        const QByteArray line = database.sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // A null name means the vendor's line has not been reached, so device lines of earlier
        // vendors are skipped.
        if (vendorName.isNull()) {
            if (line.startsWith(vendorId + "  "))
                vendorName = QString::fromUtf8(line.mid(vendorId.size()).trimmed());
            continue;
        }
        // Comments and empty lines may stand between the devices of a vendor without ending its
        // block.
        if (!line.startsWith('\t') && !line.startsWith('#') && !line.isEmpty())
            break;  // the next vendor: the device is not listed
        // Subsystem lines start with two tabs, so a device id after a single tab cannot match one
        // of them.
        if (line.startsWith('\t' + deviceId + "  "))
            return vendorName + u' ' + QString::fromUtf8(line.mid(deviceId.size() + 1).trimmed());
    }
    if (vendorName.isNull())
        return {};
    // A known vendor still gives a readable name when its device is not listed.
    return QStringLiteral("%1 device %2").arg(vendorName, device.device);
}

QString describe(const PciDevice& device, const QByteArray& database)
{
    const QString name = pciName(database, device);
    if (!name.isEmpty())
        return name;
    // With no name to show, the ids and the driver identify the device, as in "PCI device
    // 1af4:1050 (driver virtio-pci)".
    QString text = QStringLiteral("PCI device %1:%2").arg(device.vendor, device.device);
    if (!device.driver.isEmpty())
        text += QStringLiteral(" (driver %1)").arg(device.driver);
    return text;
}

QByteArray systemPciIds()
{
    for (const auto* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        const QByteArray database = readSmallFile(QString::fromLatin1(path));
        // An unreadable copy and an empty one look the same here; both move on to the next path.
        if (!database.isEmpty())
            return database;
    }
    return {};
}

}  // namespace

namespace HardwareProbe {

std::optional<quint64> meminfoBytes(const QByteArray& meminfo, const QByteArray& name)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        // The colon keeps a name from matching a longer one that begins with it.
        if (!line.startsWith(name + ':'))
            continue;
        // Collapsing the padding turns "   1234 kB" into the fields "1234" and "kB", which give
        // 1234 * 1024 = 1263616 bytes.
        const QList<QByteArray> fields = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        // value() yields an empty array past the end, so a line without a number fails the
        // conversion instead of indexing out of range.
        const quint64 value = fields.value(0).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        const bool inKiB = fields.value(1) == "kB";
        // Checked before multiplying, since an unsigned product would wrap round to a small size
        // unnoticed.
        if (inKiB && value > std::numeric_limits<quint64>::max() / 1024)
            return std::nullopt;
        return inKiB ? value * 1024 : value;
    }
    return std::nullopt;
}

std::optional<quint64> totalMemoryBytes()
{
    if (const auto bytes = meminfoBytes(readSmallFile(QStringLiteral("/proc/meminfo")), "MemTotal"))
        return bytes;
    if (const auto info = querySysinfo())
        return quint64(info->totalram) * info->mem_unit;
    return std::nullopt;
}

std::optional<quint64> availableMemoryBytes()
{
    if (const auto bytes = meminfoBytes(readSmallFile(QStringLiteral("/proc/meminfo")), "MemAvailable"))
        return bytes;
    // Free memory leaves out cache the kernel could reclaim, so this fallback tends to be lower
    // than MemAvailable.
    if (const auto info = querySysinfo())
        return quint64(info->freeram) * info->mem_unit;
    return std::nullopt;
}

QString processorNameFrom(const QByteArray& cpuinfo)
{
    for (const QByteArray& line : cpuinfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // The kernel pads the name with tabs before the colon, hence the trimming. The block
        // repeats for each logical processor, and the first match ends the search.
        if (colon > 0 && line.first(colon).trimmed() == "model name")
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return {};
}

QString processorName()
{
    return processorNameFrom(readSmallFile(QStringLiteral("/proc/cpuinfo")));
}

std::expected<QStringList, QString> displayAdapters(const QString& devicesPath, const QString& pciIdsPath)
{
    const QDir devices(devicesPath);
    // The error is the folder's path itself. A readable folder without display devices is no error
    // and gives an empty list.
    if (!devices.exists() || !devices.isReadable())
        return std::unexpected(devicesPath);
    QList<PciDevice> adapters;
    for (const QString& address : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (const auto device = readDevice(devices, address); device && isDisplay(*device))
            adapters.append(*device);
    }
    // False sorts before true, hence the negation. A 3-D controller at 0000:01:00.0 has the key
    // (false, false), another display device on bus 01 (true, false), and one on bus 00 (true,
    // true). The stable sort keeps equal keys in the address order of the folder listing.
    std::stable_sort(adapters.begin(), adapters.end(), [](const PciDevice& a, const PciDevice& b) {
        return std::tuple(!isThreeDController(a), onRootBus(a)) < std::tuple(!isThreeDController(b), onRootBus(b));
    });
    // A given file that cannot be read does not fall back to the system's copy; the descriptions
    // then use the ids.
    const QByteArray database = pciIdsPath.isEmpty() ? systemPciIds() : readSmallFile(pciIdsPath);
    QStringList descriptions;
    for (const auto& adapter : adapters)
        descriptions.append(describe(adapter, database));
    return descriptions;
}

}  // namespace HardwareProbe
