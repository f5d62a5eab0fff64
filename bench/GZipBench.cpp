// Decompresses a gzip file with GZip::unzip and GZip::readGzFileByBlocks and, side by side, with
// "gzip -dc" when it is installed. Usage: GZipBench [--mib N] [--runs N]
#include "utils/GZip.h"

#include "BenchSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// A log-like text that gzip packs about five to one.
QByteArray logText(qsizetype size)
{
    // The fixed seed makes the text the same on each start of the program, so results for one size
    // can be compared.
    QRandomGenerator generator(3);
    QByteArray data;
    // The loop overshoots the size by less than one line. A line has at most 61 bytes (two digits
    // of seconds, ten digits of the number), so 128 spare bytes spare the buffer from growing.
    data.reserve(size + 128);
    while (data.size() < size)
        data += "[12:00:" + QByteArray::number(generator.bounded(60)) + "] [Render thread/INFO]: Loaded " +
                QByteArray::number(generator.generate()) + " resources\n";
    // Cuts the overshoot to give exactly the size asked for, possibly in the middle of a line.
    data.truncate(size);
    return data;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizeOption("mib", "Size of the uncompressed data, in MiB.", "N", "512");
    const QCommandLineOption runsOption("runs", "Runs per measurement; the best counts.", "N", "3");
    parser.addOptions({sizeOption, runsOption});
    parser.process(app);
    // At least one run, also when the option is 0, negative or not a number, which toInt() turns
    // into 0.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir dir;
    // The option is read as a 64-bit number before it is multiplied, so large sizes do not
    // overflow an int: 512 gives 536870912 bytes.
    const QByteArray data = logText(parser.value(sizeOption).toLongLong() * 1024 * 1024);
    QByteArray packed;
    if (!GZip::zip(data, packed))
        return 1;
    const QString path = dir.filePath("data.gz");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(packed) != packed.size())
        return 1;
    // Closing flushes what QFile still buffers. Without it, gzip and the block reader could find a
    // truncated file.
    file.close();

    using BenchSupport::bestOf;
    // Stays 0 when gzip is not installed. The zip row below also passes 0, because "gzip -dc" only
    // decompresses and is no measure for it.
    double reference = 0;
    const QString gzip = QStandardPaths::findExecutable("gzip");
    if (!gzip.isEmpty()) {
        reference = bestOf(runs, [&] {
            QProcess process;
            // Sends the output to the null device, so this process does not have to collect the
            // whole decompressed text through a pipe. The time includes starting gzip, and -1
            // waits without a limit.
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(gzip, {"-dc", path});
            process.waitForFinished(-1);
        });
    }
    BenchSupport::header(QStringLiteral("gzip -dc"));
    // Each run overwrites the packed bytes, but from the same text, so the unzip row that follows
    // still has the matching input.
    BenchSupport::row("GZip::zip", bestOf(runs, [&] { GZip::zip(data, packed); }), 0);
    BenchSupport::row("GZip::unzip",
                      bestOf(runs,
                             [&] {
                                 // A new destination for each run, so growing the output buffer is
                                 // part of the time every time.
                                 QByteArray unpacked;
                                 GZip::unzip(packed, unpacked);
                             }),
                      reference);
    BenchSupport::row("GZip::readGzFileByBlocks",
                      bestOf(runs,
                             [&] {
                                 // Opened again for each run, so reading starts at the beginning
                                 // of the file. The callback drops the blocks, so unlike the row
                                 // above nothing here gathers the whole text.
                                 QFile source(path);
                                 source.open(QIODevice::ReadOnly);
                                 GZip::readGzFileByBlocks(&source, [](const QByteArray&) { return true; });
                             }),
                      reference);
    return 0;
}
