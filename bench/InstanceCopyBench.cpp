// Copying an instance of 50,000 files of mixed size with InstanceCopyTask against "cp -a" of the same
// folder: the copy must stay within 1.2x of cp. Linked copies must take well under a second, and so
// must a clone where the folder lies on a file system that clones (btrfs, XFS with reflink).
//   InstanceCopyBench [--dir FOLDER] [--files N] [--runs N]
// QUOR_BENCH_COPY_MB sets the instance's total size in MiB (default 200; the figure to meet is 2048).

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "filesystem/FileOps.h"
#include "filesystem/FilesystemInfo.h"
#include "instances/InstanceCopyTask.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"

namespace {

// The folders of a played, modded instance; files spread over them about a hundred to a folder.
const QStringList g_folders = {"mods",          "config",      "saves/World/region", "saves/World/data",
                               "resourcepacks", "shaderpacks", "screenshots",        "assets/cache"};

// A hundredth of the files (the mods, packs and region files) holds most of the bytes; the rest are
// configuration, world data and small assets of a few KiB.
void writeInstance(const QString& root, int files, qint64 totalBytes)
{
    QDir().mkpath(root + QStringLiteral("/minecraft"));
    QFile config(root + QStringLiteral("/instance.cfg"));
    config.open(QIODevice::WriteOnly);
    config.write("[General]\nConfigVersion=1.3\nInstanceType=OneSix\nname=Source\niconKey=grass\ntotalTimePlayed=3600\n");
    config.close();

    const int large = std::max(1, files / 100);
    const qint64 largeSize = totalBytes * 7 / 10 / large;
    const qint64 smallMean = std::max<qint64>(1, (totalBytes - largeSize * large) / std::max(1, files - large));
    QRandomGenerator random(7);
    QByteArray data(std::max(largeSize, smallMean * 2) + 1, '\0');
    random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    QSet<QString> made;
    for (int i = 0; i < files; ++i) {
        const QString folder = QStringLiteral("%1/minecraft/%2/%3").arg(root, g_folders.at(i % g_folders.size())).arg(i / 800);
        if (!made.contains(folder)) {
            QDir().mkpath(folder);
            made.insert(folder);
        }
        QFile file(QStringLiteral("%1/f%2.dat").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            BenchSupport::fail(QStringLiteral("cannot write %1").arg(file.fileName()));
        const qint64 size = i % 100 == 0 ? largeSize : smallMean / 5 + qint64(random.bounded(double(smallMean * 8 / 5)));
        file.write(data.constData() + random.bounded(qint64(data.size()) - size), size);
    }
}

std::unique_ptr<MinecraftInstance> openInstance(Application& app, const QString& root)
{
    return std::make_unique<MinecraftInstance>(app.settings(), std::make_unique<INISettingsObject>(root + QStringLiteral("/instance.cfg")),
                                               root);
}

void copyWithTask(Application& app, BaseInstance* source, const InstanceCopyPrefs& prefs, const QString& target)
{
    QDir().mkpath(target);
    InstanceCopyTask task(source, prefs);
    task.setGlobalSettings(app.settings());
    task.setStagingPath(target);
    task.setName(QStringLiteral("Copy"));
    BenchSupport::runTask(task);
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"dir", "Folder to work in (the disk to measure).", "folder", QDir::tempPath()});
    parser.addOption({"files", "Number of files in the instance.", "N", "50000"});
    parser.addOption({"runs", "Best of N runs.", "N", "3"});
    parser.process(app);
    const int files = parser.value("files").toInt();
    const int runs = parser.value("runs").toInt();
    const qint64 megabytes =
        qEnvironmentVariableIsSet("QUOR_BENCH_COPY_MB") ? qEnvironmentVariable("QUOR_BENCH_COPY_MB").toLongLong() : 200;

    QTemporaryDir work(QDir(parser.value("dir")).filePath(QStringLiteral("instancecopybench-XXXXXX")));
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        BenchSupport::fail(QStringLiteral("cannot work in %1").arg(parser.value("dir")));
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    BenchSupport::dropMessages();

    const QString sourceRoot = work.filePath(QStringLiteral("instances/Source"));
    writeInstance(sourceRoot, files, megabytes << 20);
    auto source = openInstance(app, sourceRoot);
    const QString target = work.filePath(QStringLiteral("instances/Copy"));
    const auto clean = [&] {
        FS::deletePath(target);
        ::sync();
    };

    BenchSupport::out() << files << " files, " << megabytes << " MiB, on " << FS::statFS(work.path()).fsTypeName << Qt::endl;
    BenchSupport::header(QStringLiteral("cp"));
    const auto [copied, cp] = BenchSupport::bestOfSideBySide(
        runs, [&] { copyWithTask(app, source.get(), {}, target); },
        [&] {
            BenchSupport::runTool(QStringLiteral("cp"), {QStringLiteral("-a"), sourceRoot, target});
        },
        clean);
    BenchSupport::row(QStringLiteral("copy (cp -a)"), copied, cp);

    // Each link mode against the cp that makes the same links (none for one link per top-level entry).
    const auto linked = [&](const QString& name, const InstanceCopyPrefs& prefs, const QStringList& cpOptions) {
        const auto reference = [&] { BenchSupport::runTool(QStringLiteral("cp"), cpOptions + QStringList{sourceRoot, target}); };
        const auto [ours, theirs] = BenchSupport::bestOfSideBySide(
            runs, [&] { copyWithTask(app, source.get(), prefs, target); }, cpOptions.isEmpty() ? std::function<void()>() : reference,
            clean);
        BenchSupport::row(name, ours, theirs);
    };
    InstanceCopyPrefs prefs;
    prefs.symbolicLinks = true;
    linked(QStringLiteral("symlinks, top-level entries"), prefs, {});
    prefs.recursiveLink = true;
    linked(QStringLiteral("symlinks, file by file (cp -as)"), prefs, {QStringLiteral("-as")});
    prefs.hardLinks = true;
    linked(QStringLiteral("hard links (cp -al)"), prefs, {QStringLiteral("-al")});
    prefs = {};
    prefs.useClone = true;
    if (FS::canClone(sourceRoot, work.path()))
        linked(QStringLiteral("clone (cp -a --reflink)"), prefs, {QStringLiteral("-a"), QStringLiteral("--reflink=always")});
    else
        BenchSupport::out() << "clone: not measured, the file system cannot clone" << Qt::endl;
    clean();
    return 0;
}
