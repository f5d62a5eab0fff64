// Reads archives through TVSZip::ArchiveReader and, side by side, through bsdtar when it is installed:
// listing (bsdtar -tf), reading every entry's data (bsdtar -xOf), writing the entries to disk and
// extracting them with TVSZip::extractDir and TVSZip::ExtractZipTask (bsdtar -xf).
// Usage: ArchiveReadBench [--large-mib N] [--runs N] [--dir FOLDER]
#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"
#include "archive/ExtractZipTask.h"
#include "archive/Extraction.h"

#include "BenchSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

using BenchSupport::fail;
using BenchSupport::out;
using BenchSupport::sampleData;
using Expected = std::expected<void, QString>;

void build(const QString& path, int count, const std::function<QByteArray(int)>& content)
{
    TVSZip::ArchiveWriter writer(path);
    if (auto opened = writer.open(); !opened)
        fail(opened.error());
    for (int i = 0; i < count; ++i) {
        if (auto added = writer.addFile(QStringLiteral("folder%1/file%2.bin").arg(i % 100).arg(i), content(i)); !added)
            fail(added.error());
    }
    if (auto closed = writer.close(); !closed)
        fail(closed.error());
}

void check(const Expected& result)
{
    if (!result)
        fail(result.error());
}

void list(const QString& path)
{
    TVSZip::ArchiveReader reader(path);
    check(reader.collectFiles(false));
}

void readAll(const QString& path)
{
    TVSZip::ArchiveReader reader(path);
    check(reader.parse(TVSZip::ArchiveReader::WalkCallback([](TVSZip::ArchiveReader::File* file) -> Expected {
        auto data = file->readAll(std::numeric_limits<qsizetype>::max());
        if (!data)
            return std::unexpected(data.error());
        return {};
    })));
}

void extractDir(const QString& path, const QString& target)
{
    if (auto extracted = TVSZip::extractDir(path, target); !extracted)
        fail(extracted.error());
}

void extractTask(const QString& path, const QString& target)
{
    TVSZip::ExtractZipTask task(path, QDir(target));
    BenchSupport::runTask(task);
}

void writeToDisk(const QString& path, const QString& target)
{
    TVSZip::ArchiveReader reader(path);
    auto disk = TVSZip::ArchiveWriter::createDiskWriter();
    check(reader.parse(TVSZip::ArchiveReader::WalkCallback(
        [&](TVSZip::ArchiveReader::File* file) { return file->writeFile(disk.get(), target + '/' + file->filename(), target, false); })));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption largeOption("large-mib", "Size of each of the 4 large entries, in MiB.", "N", "256");
    const QCommandLineOption runsOption("runs", "Runs per measurement; the best counts.", "N", "3");
    const QCommandLineOption dirOption("dir", "Folder for the archives (default: a temporary folder).", "FOLDER");
    parser.addOptions({largeOption, runsOption, dirOption});
    parser.process(app);
    const qsizetype largeSize = parser.value(largeOption).toLongLong() * 1024 * 1024;
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir temporary(parser.isSet(dirOption) ? QDir(parser.value(dirOption)).filePath("bench-XXXXXX") : QString());
    if (!temporary.isValid())
        fail(QStringLiteral("cannot create a work folder"));
    const QString small = temporary.filePath("small.zip");
    const QString large = temporary.filePath("large.zip");
    out() << "Building archives in " << temporary.path() << "..." << Qt::endl;
    build(small, 10000, [](int i) { return sampleData(512 + (i * 37) % 3584, i); });
    build(large, 4, [largeSize](int i) { return sampleData(largeSize, i); });

    const QString bsdtar = QStandardPaths::findExecutable("bsdtar");
    if (bsdtar.isEmpty())
        out() << "bsdtar not found (Debian package libarchive-tools): only our own times are shown." << Qt::endl;
    const QString target = temporary.filePath("out");
    const auto cleanTarget = [&target] {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
    };
    // Our run beside bsdtar's with the given arguments, each after prepare.
    const auto measure = [&](const QString& name, const std::function<void()>& ours, const QStringList& arguments,
                             const std::function<void()>& prepare = {}) {
        std::function<void()> reference;
        if (!bsdtar.isEmpty())
            reference = [&] { BenchSupport::runTool(bsdtar, arguments); };
        const auto [oursMs, referenceMs] = BenchSupport::bestOfSideBySide(runs, ours, reference, prepare);
        BenchSupport::row(name, oursMs, referenceMs);
    };

    BenchSupport::header(QStringLiteral("bsdtar"));
    for (const auto& [name, path] :
         {std::pair{QStringLiteral("10,000 small files"), small}, std::pair{QStringLiteral("4 large files"), large}}) {
        measure(name + ": list", [&] { list(path); }, {"-tf", path});
        measure(name + ": read data", [&] { readAll(path); }, {"-xOf", path});
        measure(
            name + ": write to disk", [&] { writeToDisk(path, target); }, {"-xf", path, "-C", target}, cleanTarget);
        measure(
            name + ": extractDir", [&] { extractDir(path, target); }, {"-xf", path, "-C", target}, cleanTarget);
        measure(
            name + ": ExtractZipTask", [&] { extractTask(path, target); }, {"-xf", path, "-C", target}, cleanTarget);
    }
    return 0;
}
