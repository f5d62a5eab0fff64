// A content folder of 500 files, each with its metadata file in ".index", must rescan (update() to
// updateFinished, warm) in well under 50 ms. Beside it: find listing the same folder with a few stats per entry.
//   ResourceFolderBench [--entries N] [--runs N]

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "platforms/Packwiz.h"
#include "resources/ResourceFolderModel.h"

namespace {

// Returns false at the first failed directory, open or short write, and at the end checks the
// number of metadata files too. The slug differs for each i, so two entries do not share a
// metadata file, and one that was not written shows up as a smaller listing.
bool writeFolder(const QDir& mods, int count)
{
    const QDir index(mods.filePath(QStringLiteral(".index")));
    if (!QDir().mkpath(index.absolutePath()))
        return false;
    for (int i = 0; i < count; i++) {
        const QString fileName = QStringLiteral("mod-%1-fabric-1.20.1.jar").arg(i);
        QFile file(mods.filePath(fileName));
        // Comparing with 4096 also catches a partly written file, since write() returns the bytes
        // it took or -1.
        if (!file.open(QIODevice::WriteOnly) || file.write(BenchSupport::sampleData(4096, i)) != 4096)
            return false;
        Packwiz::V1::Mod mod;
        mod.slug = QStringLiteral("mod-%1").arg(i);
        mod.name = QStringLiteral("Mod %1").arg(i);
        mod.fileName = fileName;
        // Padded with zeros to seven digits: i = 42 gives P0000042, and the file id below becomes
        // V0000042.
        mod.projectId = QStringLiteral("P%1").arg(i, 7, 10, QLatin1Char('0'));
        mod.fileId = QStringLiteral("V%1").arg(i, 7, 10, QLatin1Char('0'));
        mod.versionNumber = QStringLiteral("1.%1.0").arg(i);
        mod.gameVersions = {QStringLiteral("1.20"), QStringLiteral("1.20.1")};
        mod.loaders = {ModLoaderType::Fabric, ModLoaderType::Quilt};
        mod.downloadMode = QStringLiteral("url");
        mod.downloadUrl = QUrl(QStringLiteral("https://cdn.modrinth.com/data/x/versions/y/%1").arg(fileName));
        mod.hashFormat = QStringLiteral("sha512");
        // 128 characters is the length of a SHA-512 digest in hex. The value is the same for each
        // entry and is not computed from the file's bytes.
        mod.hash = QString(128, QLatin1Char('a'));
        Packwiz::V1::updateModIndex(index, mod);
    }
    return index.entryList(QDir::Files).size() == count;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 10, {"entries", "Number of files, each with a metadata file.", 500});

    QTemporaryDir dir;
    const QDir mods(dir.filePath(QStringLiteral("mods")));
    if (!QDir().mkpath(mods.absolutePath()) || !writeFolder(mods, count))
        BenchSupport::fail(QStringLiteral("cannot write the folder"));
    BenchSupport::dropMessages();

    ResourceFolderModel model(mods, nullptr, true, false);
    QEventLoop loop;
    // Connected once, before the first scan. quit() has no effect on a loop that is not running,
    // so scan relies on updateFinished arriving after update() has returned and exec() has
    // started.
    QObject::connect(&model, &ResourceFolderModel::updateFinished, &loop, &QEventLoop::quit);
    auto scan = [&] {
        // Without a started update there would be no signal to end the loop, and exec() would wait
        // forever.
        if (!model.update())
            BenchSupport::fail(QStringLiteral("no update started"));
        loop.exec();
    };
    scan();  // the first load, and the disk cache warm
    if (model.rowCount() != count || model.at(0).status() != ResourceStatus::INSTALLED)
        BenchSupport::fail(QStringLiteral("the folder did not load"));

    // find stays at the top level, so it does not descend into ".index", while the rescan reads
    // the metadata as well. Its format prints size, modification time and link count, which makes
    // it stat the entries. The doubled backslash leaves the newline escape for find to expand.
    const auto [ours, find] = BenchSupport::bestOfSideBySide(runs, scan, [&] {
        BenchSupport::runTool(QStringLiteral("find"), {mods.absolutePath(), "-maxdepth", "1", "-printf", "%s %T@ %n\\n"});
    });
    BenchSupport::header(QStringLiteral("find"));
    BenchSupport::row(QStringLiteral("rescan %1 entries with metadata").arg(count), ours, find);
    // The share of the rescan that reading the metadata files takes.
    const QDir index(mods.filePath(QStringLiteral(".index")));
    // Listed outside the timed lambda, so the row below covers reading and parsing but not the
    // directory listing.
    const QStringList files = index.entryList(QDir::Files);
    BenchSupport::row(QStringLiteral("of which: read %1 metadata files").arg(files.size()),
                      BenchSupport::bestOf(runs,
                                           [&] {
                                               for (const QString& file : files)
                                                   Packwiz::V1::getIndexForMod(index, file);
                                           }),
                      0);
    return 0;
}
