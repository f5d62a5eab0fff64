// Exports an instance-like folder to a zip with TVSZip::ExportToZipTask (listing included) and, side by
// side, with "bsdtar -a -cf" when it is installed; both write deflate at libarchive's default level.
// Usage: ExportBench [--mib N] [--runs N] [--dir FOLDER]
#include "archive/ExportToZipTask.h"
#include "archive/ZipContents.h"

#include "BenchSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using BenchSupport::fail;
using BenchSupport::out;

// Far larger than deflate's 32 KB window, so repeating a block within a file gives the compressor
// nothing to match. It is also a multiple of four, as the filling in noise() needs.
constexpr qsizetype BlockSize = 8 * 1024 * 1024;

// Bytes that do not compress, like the jars and region files that fill most instances.
QByteArray noise(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run, so results can be compared.
    QRandomGenerator generator(7);
    // Fills whole four-byte words; a size that is no multiple of four would leave its last bytes
    // unset.
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / sizeof(quint32));
    return data;
}

// Writes size bytes read from the block as a ring, starting at offset, so a file can be larger
// than the block without more memory. The block must not be empty; a size of zero leaves an empty
// file.
void writeFile(const QString& path, const QByteArray& block, qsizetype size, qsizetype offset)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(path));
    for (qsizetype written = 0; written < size;) {
        const qsizetype start = (offset + written) % block.size();
        // Stops at the block's end, and the next round goes on from its start. At 1,024 MiB, mod16
        // starts at 8,109,056: it writes 279,552 bytes, then the other 4,552,286 from the start of
        // the block.
        const qsizetype chunk = std::min(size - written, block.size() - start);
        // A short write, as on a full disk, counts as a failure too.
        if (file.write(block.constData() + start, chunk) != chunk)
            fail(QStringLiteral("cannot write %1").arg(path));
        written += chunk;
    }
}

// About 60% incompressible (mods, region files), the rest text (configuration, logs), with
// thousands of small files.
void buildInstance(const QString& root, qsizetype total)
{
    const QByteArray packed = noise(BlockSize);
    const QByteArray text = BenchSupport::sampleData(BlockSize, 11);
    // Divides the size evenly, dropping the remainder. Starts lie 506,816 bytes apart around the
    // block and do not repeat within a group, so its files differ.
    const auto spread = [&](const QString& pattern, int count, qsizetype size, const QByteArray& block) {
        for (int i = 0; i < count; ++i)
            writeFile(QDir(root).filePath(pattern.arg(i)), block, size / count, i * 7919LL * 64);
    };
    constexpr int SmallFiles = 3000;
    constexpr qsizetype SmallSize = 4096;
    spread(QStringLiteral("mods/mod%1.jar"), 100, total * 45 / 100, packed);
    spread(QStringLiteral("saves/world/region/r.%1.0.mca"), 40, total * 15 / 100, packed);
    spread(QStringLiteral("config/mod%1.toml"), SmallFiles, SmallFiles * SmallSize, text);
    // The logs take what the small files leave of the 40% text. Below about 29 MiB that would be
    // negative, so the floor of 20 gives each log one byte and the folder exceeds the size asked
    // for.
    spread(QStringLiteral("logs/log%1.log"), 20, std::max<qsizetype>(total * 40 / 100 - SmallFiles * SmallSize, 20), text);
}

// Lists the folder anew in each run, since bsdtar also has to walk it within its own time.
void exportFolder(const QString& root, const QString& output)
{
    QList<QFileInfo> files;
    if (!TVSZip::collectFileListRecursively(root, QString(), &files))
        fail(QStringLiteral("cannot list %1").arg(root));
    TVSZip::ExportToZipTask task(output, QDir(root), files, QString(), true);
    BenchSupport::runTask(task);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizeOption("mib", "Size of the instance folder, in MiB.", "N", "1024");
    const QCommandLineOption runsOption("runs", "Runs per measurement; the best counts.", "N", "3");
    const QCommandLineOption dirOption("dir", "Folder for the instance and the archives (default: a temporary folder).", "FOLDER");
    parser.addOptions({sizeOption, runsOption, dirOption});
    parser.process(app);
    const qsizetype size = parser.value(sizeOption).toLongLong() * 1024 * 1024;
    // Text that is no number reads as 0 and becomes one run.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // Even with --dir the work happens in a new subfolder, which is removed at the end. The folder
    // named must already exist, or isValid() fails.
    QTemporaryDir temporary(parser.isSet(dirOption) ? QDir(parser.value(dirOption)).filePath("bench-XXXXXX") : QString());
    if (!temporary.isValid())
        fail(QStringLiteral("cannot create a work folder"));
    const QString root = temporary.filePath("instance");
    out() << "Building an instance folder of " << size / (1024 * 1024) << " MiB in " << root << "..." << Qt::endl;
    buildInstance(root, size);

    const QString output = temporary.filePath("export.zip");
    // Both sides write to the same path, so one run's archive has to be gone before the next
    // begins.
    const auto removeOutput = [&output] { QFile::remove(output); };
    const QString bsdtar = QStandardPaths::findExecutable("bsdtar");
    if (bsdtar.isEmpty())
        out() << "bsdtar not found (Debian package libarchive-tools): only our own times are shown." << Qt::endl;
    const QStringList tops = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    std::function<void()> reference;
    // With -a, bsdtar takes the format from the file name, so the output must keep its .zip
    // ending. Names are given relative to the root, which keeps the work folder's path out of the
    // archive. The function stays empty without bsdtar.
    if (!bsdtar.isEmpty())
        reference = [&] { BenchSupport::runTool(bsdtar, QStringList{"-a", "-cf", output, "-C", root} + tops); };
    const auto [ours, referenceMs] = BenchSupport::bestOfSideBySide(
        runs, [&] { exportFolder(root, output); }, reference, removeOutput);
    BenchSupport::header(QStringLiteral("bsdtar"));
    BenchSupport::row(QStringLiteral("export %1 MiB").arg(size / (1024 * 1024)), ours, referenceMs);
    return 0;
}
