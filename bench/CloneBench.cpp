// FS::clone on a copy-on-write file system: the time it takes and the disk space it uses, against
// FS::copy of the same tree. --dir must name a folder on such a file system (xfs, btrfs, ...).
//   CloneBench --dir FOLDER [--small-files N] [--large-mb MB]

#include "filesystem/Clone.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/FilesystemInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <unistd.h>
#include <cstdio>
#include <functional>

namespace {

void makeTree(const QString& root, int smallFiles, qint64 largeBytes)
{
    // One random MiB serves for the whole tree: the small files take its first 4096 bytes, the
    // large file repeats it. Random bytes keep a compressing file system from storing the files in
    // less space.
    QByteArray data(1024 * 1024, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    for (int i = 0; i < smallFiles; ++i) {
        const auto folder = QStringLiteral("%1/d%2").arg(root).arg(i / 100);
        // The files are numbered upwards from 0, so the first of each hundred makes the folder for
        // the other 99: file 250 goes into d2, made at file 200.
        if (i % 100 == 0)
            QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/f%2").arg(folder).arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(data.constData(), 4096);
    }
    QFile large(root + QStringLiteral("/large.bin"));
    large.open(QIODevice::WriteOnly);
    for (qint64 written = 0; written < largeBytes; written += data.size())
        large.write(data);
}

qint64 usedBytes(const QString& path)
{
    ::sync();
    // Counts the whole file system, not the tree, so other programs writing there meanwhile are
    // counted too. The sync before it makes delayed writes take their blocks first.
    QStorageInfo storage(path);
    storage.refresh();
    return storage.bytesTotal() - storage.bytesFree();
}

void measure(const char* label, const QString& root, const std::function<bool()>& work)
{
    // The sync in here also writes out what earlier steps left pending, before the clock starts.
    // The sync after the work falls outside the measured seconds.
    const auto before = usedBytes(root);
    QElapsedTimer timer;
    timer.start();
    const bool ok = work();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const auto used = usedBytes(root) - before;
    std::printf("%-10s %8.3f s   %10.1f MiB written%s\n", label, seconds, used / 1048576.0, ok ? "" : "   (failed)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption("dir", "Folder on a copy-on-write file system.", "folder");
    const QCommandLineOption smallOption("small-files", "Number of 4 KiB files.", "n", "20000");
    const QCommandLineOption largeOption("large-mb", "Size of one large file, in MiB.", "mb", "1024");
    parser.addOptions({dirOption, smallOption, largeOption});
    parser.process(app);

    const auto folder = parser.value(dirOption);
    // An empty folder is caught before canCloneOnFS is asked. Leaving here means that nothing has
    // been written yet.
    if (folder.isEmpty() || !FS::canCloneOnFS(folder)) {
        std::fprintf(stderr, "--dir must name a folder on a file system that can clone (this one is %s)\n",
                     qPrintable(FS::statFS(folder.isEmpty() ? QDir::currentPath() : folder).fsTypeName));
        return 2;
    }
    // Made inside the given folder, so that source and copies lie on the file system that was just
    // checked. The destructor removes it with its content.
    QTemporaryDir work(QDir(folder).filePath("clonebench-XXXXXX"));
    const auto source = work.filePath("source");
    makeTree(source, parser.value(smallOption).toInt(), parser.value(largeOption).toLongLong() * 1024 * 1024);
    std::printf("tree: %s small files and %s MiB in one file\n", qPrintable(parser.value(smallOption)),
                qPrintable(parser.value(largeOption)));

    // Both run over the same source but into folders of their own, so neither finds files in its
    // way.
    measure("FS::clone", work.path(), [&] {
        FS::clone cloner(source, work.filePath("cloned"));
        return cloner();
    });
    measure("FS::copy", work.path(), [&] {
        FS::copy copier(source, work.filePath("copied"));
        return copier();
    });
    return 0;
}
