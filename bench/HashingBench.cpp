// Digests of one large file, side by side with the system's own tools:
// SHA-1 and SHA-512 against sha1sum and sha512sum (run by turns, best of each), and the CurseForge
// fingerprint's throughput.
//   HashingBench [--size MiB] [--runs N] [--dir folder]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include "BenchSupport.h"
#include "utils/Hashing.h"

namespace {

// Shared by main() and compareWithTool(). It is buffered, hence the flush after each comparison,
// which shows a result before the next long measurement starts.
QTextStream out(stdout);

// Random bytes, like the compressed content of a jar.
bool writeRandomFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // May stay uninitialized because each pass of the loop fills all of it: its size is a multiple
    // of 8, the width of the words written.
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    // The shifts and XORs below would turn a state of 0 into 0 forever, so the start must be
    // nonzero. Being fixed, it gives the same file for the same size. The state carries over from
    // block to block, so the blocks do not repeat.
    quint64 state = 0x9e3779b97f4a7c15ULL;
    for (qint64 written = 0; written < size;) {
        auto* words = reinterpret_cast<quint64*>(block.data());
        for (qsizetype i = 0; i < block.size() / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        // The last block may be written only in part: a file of 10 MiB takes 4, 4 and 2 MiB.
        const qint64 length = std::min<qint64>(block.size(), size - written);
        if (file.write(block.constData(), length) != length)
            return false;
        written += length;
    }
    return true;
}

// Reads the file once and throws the data away, so that the first timed run does not pay for the
// disk. Failure is ignored, since it changes only the timing and no digest. The loop ends at the
// end of the file (0) or on an error (-1).
void warmPageCache(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    while (file.read(block.data(), block.size()) > 0) {
    }
}

// Returns the first field of the tool's output, since sha1sum and sha512sum print the digest,
// blanks and then the path. The path goes in as a single argument without a shell, so spaces in it
// do no harm. A tool that does not start or that reports an error gives an empty string, which
// compareWithTool() then shows as differing digests.
QString runTool(const QString& tool, const QString& path)
{
    QProcess process;
    process.start(tool, {path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    return QString::fromLatin1(process.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

// Ours and the tool by turns, so that a machine busy for a while slows both.
void compareWithTool(const QString& label, const QString& tool, Hashing::Algorithm algorithm, const QString& path, qint64 size, int runs)
{
    // Both strings are overwritten in each run, so the digests compared at the end are those of
    // the last one.
    QString ourDigest;
    QString theirDigest;
    const auto [ours, theirs] = BenchSupport::bestOfSideBySide(
        runs, [&] { ourDigest = Hashing::hash(path, algorithm); }, [&] { theirDigest = runTool(tool, path); });
    // The times are in milliseconds, and bytes per millisecond divided by 1e6 are GB/s: 1073741824
    // bytes in 500 ms are 2.15 GB/s. A ratio below 1 means that our hash took less time than the
    // tool, whose time includes starting its process.
    out << QStringLiteral("%1  ours %2 s (%3 GB/s)  %4 %5 s (%6 GB/s)  ratio %7  %8\n")
               .arg(label, -8)
               .arg(ours / 1e3, 0, 'f', 3)
               .arg(size / ours / 1e6, 0, 'f', 2)
               .arg(tool)
               .arg(theirs / 1e3, 0, 'f', 3)
               .arg(size / theirs / 1e6, 0, 'f', 2)
               .arg(ours / theirs, 0, 'f', 2)
               .arg(ourDigest == theirDigest ? QStringLiteral("same digest") : QStringLiteral("DIGESTS DIFFER"));
    out.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hashing benchmark"));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("size"), QStringLiteral("File size in MiB (default 1024)."), QStringLiteral("MiB"), QStringLiteral("1024")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each, by turns; the best counts (default 3)."), QStringLiteral("N"),
                      QStringLiteral("3")});
    parser.addOption(
        {QStringLiteral("dir"), QStringLiteral("Folder for the test file (default: a temporary folder)."), QStringLiteral("folder")});
    parser.process(app);

    const qint64 size = parser.value(QStringLiteral("size")).toLongLong() * 1024 * 1024;
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    // Qt replaces the X's with a unique suffix, so an existing folder given with --dir gets a
    // subfolder of its own. That subfolder is removed with its content when the object is
    // destroyed.
    QTemporaryDir folder(parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) + QStringLiteral("/hashing-XXXXXX")
                                                             : QString());
    const QString path = folder.filePath(QStringLiteral("input.bin"));
    // The order matters: nothing is written unless the size is positive and the folder exists. A
    // size that is not a number has become 0 and is refused here.
    if (size <= 0 || !folder.isValid() || !writeRandomFile(path, size)) {
        out << "cannot write the test file\n";
        return 1;
    }
    out << QStringLiteral("file of %1 MiB, best of %2 runs, from the page cache\n").arg(size / (1024 * 1024)).arg(runs);
    warmPageCache(path);

    compareWithTool(QStringLiteral("SHA-1"), QStringLiteral("sha1sum"), Hashing::Algorithm::Sha1, path, size, runs);
    compareWithTool(QStringLiteral("SHA-512"), QStringLiteral("sha512sum"), Hashing::Algorithm::Sha512, path, size, runs);
    QString fingerprint;
    // This one has no tool beside it, so the row shows the throughput and the fingerprint without
    // a ratio.
    const double milliseconds = BenchSupport::bestOf(runs, [&] { fingerprint = Hashing::hash(path, Hashing::Algorithm::Murmur2); });
    out << QStringLiteral("%1  ours %2 s (%3 GB/s)  fingerprint %4\n")
               .arg(QStringLiteral("murmur2"), -8)
               .arg(milliseconds / 1e3, 0, 'f', 3)
               .arg(size / milliseconds / 1e6, 0, 'f', 2)
               .arg(fingerprint);
    return 0;
}
