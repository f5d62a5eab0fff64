// FS::copy against "cp -a" on the same disk, side by side in one run.
//   CopyBench [--dir FOLDER] [--small-files N] [--large-files N] [--large-total-mb MB] [--rounds N]
// The defaults (50,000 small files; 4 large files of 2 GB in all) are the figures to beat;
// "--small-files 2000 --large-total-mb 64" is a quick run.

#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <unistd.h>
#include <cstdio>
#include <functional>

namespace {

void makeSmallTree(const QString& root, int files)
{
    QByteArray data(4096, '\0');
    for (int i = 0; i < files; ++i) {
        // About a hundred files per folder, three levels deep, a few hundred bytes to a few KiB each.
        const auto folder = QStringLiteral("%1/d%2/e%3").arg(root).arg(i / 2000).arg((i / 100) % 20);
        // Each run of 100 files shares a folder, and 20 such folders share a parent. File 4321
        // goes to d2/e3, since 4321 / 2000 = 2 and 43 % 20 = 3; that folder was made at file 4300.
        if (i % 100 == 0)
            QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/f%2.dat").arg(folder).arg(i));
        file.open(QIODevice::WriteOnly);
        // 200 to 3999 bytes, which stays within the 4096 of data. The fill below works in whole
        // words of 4 bytes, so up to 3 bytes at the end keep what an earlier file left there.
        const int size = 200 + int(QRandomGenerator::global()->bounded(3800));
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
        file.write(data.constData(), size);
    }
}

void makeLargeFiles(const QString& root, int files, qint64 totalBytes)
{
    QDir().mkpath(root);
    QByteArray block(8 * 1024 * 1024, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    for (int i = 0; i < files; ++i) {
        QFile file(QStringLiteral("%1/large%2.bin").arg(root).arg(i));
        file.open(QIODevice::WriteOnly);
        // Divides by files, so the caller must pass at least 1. Whole blocks are written, which
        // rounds each file up to a multiple of 8 MiB: 2048 MiB over 4 files is 512 MiB, or exactly
        // 64 blocks each.
        for (qint64 written = 0; written < totalBytes / files; written += block.size())
            file.write(block);
    }
}

double seconds(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    // Reported on stderr, apart from the result lines on stdout.
    if (!work())
        std::fprintf(stderr, "a copy failed\n");
    return timer.nsecsElapsed() / 1e9;
}

bool copyWithCp(const QString& source, const QString& destination)
{
    QProcess cp;
    // The measured time of cp includes starting its process. The arguments go as a list, without a
    // shell, so spaces in the paths need no quoting.
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), source, destination});
    return cp.waitForFinished(-1) && cp.exitCode() == 0;
}

bool copyWithFS(const QString& source, const QString& destination)
{
    FS::copy copier(source, destination);
    return copier();
}

// Alternates the two, so neither is favoured by a warmer cache; the best round of each counts.
void compare(const QString& label, const QString& source, const QString& work, int rounds)
{
    // Index 0 is cp and index 1 is FS::copy, in the loop, in the folder names and in the printed
    // line alike.
    double best[2] = {1e300, 1e300};
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            // A new name for each copy, such as small copies 0-1 for cp in the second round, so
            // that neither tool meets files that are there already.
            const auto destination = QStringLiteral("%1/%2-%3").arg(work).arg(which).arg(round);
            ::sync();
            // The sync just before writes out what the last copy and deletion left pending, so
            // that this copy does not pay for it.
            const double time = seconds([&] { return which == 0 ? copyWithCp(source, destination) : copyWithFS(source, destination); });
            best[which] = std::min(best[which], time);
            // Outside the timed part, and done at once so that no more than one copy lies beside
            // the source.
            FS::deletePath(destination);
        }
    }
    // The ratio is FS::copy over cp: 1.5 s against 2 s gives 0.75, so below 1 FS::copy was faster.
    std::printf("%-12s cp -a %8.3f s   FS::copy %8.3f s   ratio %.2f\n", qPrintable(label), best[0], best[1], best[1] / best[0]);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption("dir", "Folder to work in (the disk to measure).", "folder", QDir::tempPath());
    const QCommandLineOption smallOption("small-files", "Number of small files.", "n", "50000");
    const QCommandLineOption largeOption("large-files", "Number of large files.", "n", "4");
    const QCommandLineOption totalOption("large-total-mb", "Size of all large files together, in MiB.", "mb", "2048");
    const QCommandLineOption roundsOption("rounds", "Rounds of each copy; the best counts.", "n", "2");
    parser.addOptions({dirOption, smallOption, largeOption, totalOption, roundsOption});
    parser.process(app);

    QTemporaryDir work(QDir(parser.value(dirOption)).filePath("copybench-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot work in %s\n", qPrintable(parser.value(dirOption)));
        return 1;
    }
    const int rounds = parser.value(roundsOption).toInt();
    const int small = parser.value(smallOption).toInt();
    const int large = parser.value(largeOption).toInt();
    // Multiplied in 64 bits: the default of 2048 MiB is 2^31 bytes, one more than an int can hold.
    const qint64 total = parser.value(totalOption).toLongLong() * 1024 * 1024;

    if (small > 0) {
        makeSmallTree(work.filePath("small"), small);
        compare(QStringLiteral("%1 small").arg(small), work.filePath("small"), work.path(), rounds);
        // Frees the space before the large files are written; the temporary folder would otherwise
        // keep the tree until the end.
        FS::deletePath(work.filePath("small"));
    }
    // makeLargeFiles divides by the number of files, so 0 must not get through; it also lets a run
    // skip this half.
    if (large > 0 && total > 0) {
        makeLargeFiles(work.filePath("large"), large, total);
        compare(QStringLiteral("%1 MiB large").arg(total >> 20), work.filePath("large"), work.path(), rounds);
    }
    return 0;
}
