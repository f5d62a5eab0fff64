// Reads archives through TVSZip::ArchiveReader and, side by side, through bsdtar when it is installed:
// listing (bsdtar -tf), reading every entry's data (bsdtar -xOf), and writing the entries to disk
// (bsdtar -xf): each through ArchiveReader::File::writeFile, and extracted with TVSZip::extractEntries
// (as ExtractNatives does), TVSZip::extractDir and TVSZip::ExtractZipTask, into a shallow target and
// into one ten levels deep, by turns with bsdtar (min / median / max).
// Usage: ArchiveReadBench [--large-mib N] [--runs N] [--dir FOLDER]
#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"
#include "archive/ExtractZipTask.h"
#include "archive/Extraction.h"

#include "BenchSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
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

void extractEntries(const QString& path, const QString& target)
{
    TVSZip::ArchiveReader reader(path);
    if (auto extracted = TVSZip::extractEntries(reader, QString(), target); !extracted)
        fail(extracted.error());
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

// Folders below the target count towards its depth, the number of names in its path.
constexpr int DeepTargetDepth = 10;

int depthOf(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath()).count('/');
}

// A folder below base whose path holds depth names, or one level below base when base is that deep already.
QString deepFolder(const QString& base, int depth)
{
    QString folder = base + "/deep";
    for (int level = 1; depthOf(folder) < depth; ++level)
        folder += QStringLiteral("/%1").arg(level);
    return folder;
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
    // Every task run says that it starts and ends; the table is the output.
    QLoggingCategory::setFilterRules(QStringLiteral("launcher.task.debug=false"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption largeOption("large-mib", "Size of each of the 4 large entries, in MiB.", "N", "256");
    const QCommandLineOption runsOption("runs", "Runs per measurement; the best counts, of extraction the median.", "N", "3");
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
    const QString deepTarget = deepFolder(temporary.path(), DeepTargetDepth);
    const auto cleanTarget = [&target, &deepTarget] {
        for (const QString& folder : {target, deepTarget}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
    };
    const auto tool = [&bsdtar](const QStringList& arguments) -> std::function<void()> {
        if (bsdtar.isEmpty())
            return {};
        return [&bsdtar, arguments] { BenchSupport::runTool(bsdtar, arguments); };
    };
    // Our run beside bsdtar's with the given arguments, each after prepare; the best of each.
    const auto measure = [&](const QString& name, const std::function<void()>& ours, const QStringList& arguments,
                             const std::function<void()>& prepare = {}) {
        const auto [oursMs, referenceMs] = BenchSupport::bestOfSideBySide(runs, ours, tool(arguments), prepare);
        BenchSupport::row(name, oursMs, referenceMs);
    };
    // Extraction into the shallow and the deep target beside bsdtar -xf into each, all four by turns.
    const auto measureExtraction = [&](const QString& name, const QString& path,
                                       const std::function<void(const QString& path, const QString& target)>& ours) {
        QList<std::function<void()>> contenders;
        for (const QString& folder : {target, deepTarget}) {
            contenders.append([&ours, &path, folder] { ours(path, folder); });
            if (auto reference = tool({"-xf", path, "-C", folder}))
                contenders.append(reference);
        }
        const auto times = BenchSupport::timesByTurns(runs, contenders, cleanTarget);
        const int perTarget = bsdtar.isEmpty() ? 1 : 2;
        for (const auto& [index, folder] : {std::pair{0, target}, std::pair{1, deepTarget}}) {
            const QString row = QStringLiteral("%1, depth %2").arg(name).arg(depthOf(folder));
            if (bsdtar.isEmpty())
                out() << row << ": " << BenchSupport::spread(times[index]) << " ms (min / median / max)" << Qt::endl;
            else
                BenchSupport::spreadRow(row + QStringLiteral(", vs bsdtar -xf"), times[index * perTarget], times[index * perTarget + 1]);
        }
    };

    const QList<std::pair<QString, QString>> archives{{QStringLiteral("10,000 small files"), small},
                                                      {QStringLiteral("4 large files"), large}};
    BenchSupport::header(QStringLiteral("bsdtar"));
    for (const auto& [name, path] : archives) {
        measure(name + ": list", [&] { list(path); }, {"-tf", path});
        measure(name + ": read data", [&] { readAll(path); }, {"-xOf", path});
    }
    for (const auto& [name, path] : archives) {
        measureExtraction(name + ": writeFile", path, writeToDisk);
        measureExtraction(name + ": extractEntries", path, extractEntries);
        measureExtraction(name + ": extractDir", path, extractDir);
        measureExtraction(name + ": ExtractZipTask", path, extractTask);
    }
    return 0;
}
