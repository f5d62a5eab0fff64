// The instance dialogs over large instances: the export tree of a 1 GB instance listing, its export
// from OK to closed beside `zip -r -6` over the same files, an abort, the import dialog's filterBy over
// 300 instances whose component lists are not loaded yet, and the copy dialog opening.
//   InstanceDialogsBench [--scale PERCENT] [--runs N]

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "archive/ZipContents.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "ui/dialogs/CopyInstanceDialog.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ImportResourceDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/FileIgnoreProxy.h"

using BenchSupport::fail;
using BenchSupport::out;

namespace {

// Builds one large instance on disk and times the dialogs against it in turn: tree listing,
// export, abort, import filter, copy. Export blocks in accept() behind modal dialogs, so
// answerSaveDialog has to be called first, leaving a timer that answers from inside the nested
// event loop. The expected entry set comes from the export dialog's own filter and serves both as
// zip's input and as the final comparison. The small instances for the import filter are written
// only once the export part is done.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        fail(QStringLiteral("cannot write ") + path);
}

// The fixed seed repeats the same bytes on each run, and random bytes hardly compress, much like
// packed jars. The fill works in 32-bit words, so size has to be a multiple of four: 2 MiB is
// 524,288 words.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    return data;
}

// 300 jars of 2 MB, 300 MB of region files, 10,000 configs of 10 KB and a 1,000-line ".packignore", scaled.
void buildInstance(const QString& root, int scale)
{
    // Integer percent with a floor of one: at scale 10 the 300 jars become 30, and at scale 1 the
    // 75 region files become 1 instead of 0. So mods, saves and config exist at a small scale too,
    // the three entries treeListing waits for.
    const auto scaled = [scale](qsizetype value) { return std::max<qsizetype>(1, value * scale / 100); };
    writeFile(root + "/instance.cfg", "[General]\nConfigVersion=1.3\nInstanceType=OneSix\nname=Big\niconKey=grass\n");
    const QByteArray jar = randomBytes(2 * 1024 * 1024, 1);
    for (int i = 0; i < scaled(300); ++i)
        writeFile(QStringLiteral("%1/minecraft/mods/mod%2.jar").arg(root).arg(i), jar + QByteArray::number(i));
    const QByteArray region = randomBytes(4 * 1024 * 1024, 2);
    for (int i = 0; i < scaled(75); ++i)
        writeFile(QStringLiteral("%1/minecraft/saves/world/region/r.%2.0.mca").arg(root).arg(i), region + QByteArray::number(i));
    const QByteArray config = BenchSupport::sampleData(10 * 1024, 3);
    // Fifty files to a folder: settings125 goes to mod2, and full scale ends at mod199.
    for (int i = 0; i < scaled(10000); ++i)
        writeFile(QStringLiteral("%1/minecraft/config/mod%2/settings%3.toml").arg(root).arg(i / 50).arg(i), config + QByteArray::number(i));
    QStringList ignored;
    // Ten lines name config folders, mod0, mod10 and so on to mod90, which hold 500 files at full
    // scale. The other 990 name paths that are never created.
    for (int i = 0; i < 1000; ++i)
        ignored << (i % 100 == 0 ? QStringLiteral("minecraft/config/mod%1").arg(i / 10) : QStringLiteral("minecraft/gone/file%1").arg(i));
    writeFile(root + "/.packignore", ignored.join('\n').toUtf8());
}

// Answers the next save dialog with the path, and aborts the next progress dialog after the delay when given.
void answerSaveDialog(const QString& path, int abortAfterMs = -1)
{
    // On the heap because it has to outlive this call: the save dialog appears later, inside the
    // caller's accept(). It keeps polling until a file dialog is the active modal widget.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, abortAfterMs] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        // This is the object name of the line edit in Qt's own widget dialog; a native file dialog
        // has no such child.
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        // accept() is protected in QFileDialog but public in QDialog; through the cast the virtual
        // call still runs the file dialog's override.
        static_cast<QDialog*>(chooser)->accept();
        poll->deleteLater();
        if (abortAfterMs < 0)
            return;
        // The delay counts from the answered save dialog, not from the progress dialog's
        // appearance. There is one attempt: if no progress dialog is open by then, nothing is
        // clicked.
        QTimer::singleShot(abortAfterMs, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* progress = qobject_cast<ProgressDialog*>(widget)) {
                    if (auto* skip = progress->findChild<QAbstractButton*>(QStringLiteral("skipButton")))
                        skip->click();
                }
            }
        });
    });
    poll->start(1);
}

// Folder entries end in a slash and are dropped, and the names are sorted, so that comparing with
// the sorted file list ignores archive order. If unzip cannot start, the list is empty.
QStringList zipEntries(const QString& archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(-1);
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    names.removeIf([](const QString& name) { return name.endsWith('/'); });
    names.sort();
    return names;
}

// QFileSystemModel lists folders on another thread and reports through the event loop, so the wait
// has to keep events running. main ignores the returned time and passes the whole call to bestOf,
// which therefore runs the closing of the dialog as well.
double treeListing(BaseInstance* instance)
{
    QElapsedTimer timer;
    timer.start();
    ExportInstanceDialog dialog(instance);
    dialog.show();
    auto* proxy = qobject_cast<FileIgnoreProxy*>(dialog.findChild<QTreeView*>()->model());
    auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    const QModelIndex game = model->index(instance->instanceRoot() + QStringLiteral("/minecraft"));
    // Shown when the instance folder's entries and the opened game folder's are listed.
    if (!QTest::qWaitFor([&] { return model->rowCount(model->index(instance->instanceRoot())) >= 2 && model->rowCount(game) >= 3; }, 30000))
        fail(QStringLiteral("the tree never listed"));
    const double ms = timer.nsecsElapsed() / 1e6;
    dialog.reject();
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QUORLAUNCHER_DISABLE_GLVULKAN", "1");
    Application app(argc, argv);
    const auto [scale, runs] = BenchSupport::parseRunOptions(app, 3, {"scale", "Size of the instance, in percent of 1 GB.", 100});

    QTemporaryDir dir;
    if (!QDir::setCurrent(dir.path()))
        return 1;
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();
    BenchSupport::dropMessages();
    const QString root = dir.filePath(QStringLiteral("instances/big"));
    out() << "Building the instance (" << scale << "% of 1 GB) in " << root << "..." << Qt::endl;
    buildInstance(root, scale);
    InstanceList* list = app.instances();
    // The folder was written after initServices(), so the list is loaded here to take it in; the
    // folder's name is the id asked for next.
    list->loadList();
    BaseInstance* instance = list->getInstanceById(QStringLiteral("big"));
    if (!instance)
        fail(QStringLiteral("the instance did not load"));

    BenchSupport::header(QStringLiteral("zip -r -6"));
    // Left out of the figures: it brings the folders into the disk cache for the timed listings.
    treeListing(instance);
    BenchSupport::row(QStringLiteral("export tree listed, warm (goal < 300 ms)"),
                      BenchSupport::bestOf(runs, [&] { treeListing(instance); }), 0);

    // The same file set for zip: what the dialog's listing leaves in.
    const QString ours = dir.filePath(QStringLiteral("ours.zip"));
    const QString reference = dir.filePath(QStringLiteral("reference.zip"));
    QStringList expected;
    {
        ExportInstanceDialog probe(instance);
        auto* proxy = qobject_cast<FileIgnoreProxy*>(probe.findChild<QTreeView*>()->model());
        QList<QFileInfo> files;
        TVSZip::collectFileListRecursively(root, QString(), &files, [proxy](const QFileInfo& file) { return proxy->filterFile(file); });
        // zip runs from the instance root and stores names as given, so relative paths match the
        // archive entries.
        for (const QFileInfo& file : files)
            expected << QDir(root).relativeFilePath(file.absoluteFilePath());
        expected.sort();
        probe.reject();
    }
    writeFile(dir.filePath(QStringLiteral("files.txt")), expected.join('\n').toUtf8());
    const auto [exportMs, zipMs] = BenchSupport::bestOfSideBySide(
        runs,
        [&] {
            ExportInstanceDialog dialog(instance);
            answerSaveDialog(ours);
            dialog.accept();
            if (dialog.result() != QDialog::Accepted)
                fail(QStringLiteral("the export failed"));
        },
        [&] {
            BenchSupport::runTool(
                QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("cd '%1' && zip -q -6 '%2' -@ < '%3'").arg(root, reference, dir.filePath(QStringLiteral("files.txt")))});
        },
        [&] {
            // zip adds to an archive that already exists, so a leftover reference would turn the
            // next run into an update.
            QFile::remove(ours);
            QFile::remove(reference);
        });
    BenchSupport::row(QStringLiteral("export OK to closed (goal within 1.2x)"), exportMs, zipMs);
    // The timing's last turn may have been zip's, whose preparation removed ours.
    if (!QFileInfo::exists(ours)) {
        ExportInstanceDialog dialog(instance);
        answerSaveDialog(ours);
        dialog.accept();
    }
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), ours});
    test.waitForFinished(-1);
    out() << "unzip -t: exit " << test.exitCode() << ", " << QString::fromUtf8(test.readAllStandardOutput()).trimmed().right(200)
          << "; entry set " << (zipEntries(ours) == expected ? "exact" : "DIFFERS") << " (" << expected.size() << " files)" << Qt::endl;

    // Otherwise the earlier export's file would be reported as left behind by the abort.
    QFile::remove(ours);
    {
        ExportInstanceDialog dialog(instance);
        answerSaveDialog(ours, 300);
        QElapsedTimer timer;
        timer.start();
        dialog.accept();
        const double total = timer.nsecsElapsed() / 1e6;
        // A total of 420 ms reads as 120 ms. Opening and answering the save dialog is counted too,
        // and an export that ends before the abort gives a negative figure.
        out() << "abort: dialog closed " << total - 300 << " ms after the abort (goal < 500 ms); partial file "
              << (QFileInfo::exists(ours) ? "LEFT" : "removed") << Qt::endl;
    }

    // 300 instances whose component lists nobody has loaded.
    for (int i = 0; i < 300; ++i) {
        const QString folder = dir.filePath(QStringLiteral("instances/i%1").arg(i));
        writeFile(folder + "/instance.cfg", QStringLiteral("name=Instance %1\n").arg(i).toUtf8());
        // Odd numbers get Fabric and even ones Forge, 150 of each, so the filter has both kinds to
        // tell apart.
        const QByteArray loader = i % 2 ? "net.fabricmc.fabric-loader" : "net.minecraftforge";
        writeFile(folder + "/tvs-pack.json",
                  "{\"formatVersion\": 1, \"components\": [{\"uid\": \"net.minecraft\", \"version\": \"1.20.1\", \"cachedVersion\": "
                  "\"1.20.1\"}, {\"uid\": \"" +
                      loader + "\", \"version\": \"1.0\", \"cachedVersion\": \"1.0\"}]}");
    }
    list->loadList();
    {
        ImportResourceDialog dialog(QStringLiteral("mod.jar"), ModPlatform::ResourceType::MOD);
        QElapsedTimer timer;
        timer.start();
        // Timed by hand because only the first call meets unloaded lists; a best of several runs
        // would hide it behind the later ones.
        dialog.filterBy({QStringLiteral("1.20.1")}, {ModLoaderType::Fabric});
        BenchSupport::row(QStringLiteral("filterBy over 300 unloaded instances, first (goal < 200 ms)"), timer.nsecsElapsed() / 1e6, 0);
        BenchSupport::row(QStringLiteral("filterBy again, lists loaded"),
                          BenchSupport::bestOf(runs, [&] { dialog.filterBy({QStringLiteral("1.20.1")}, {ModLoaderType::Fabric}); }), 0);
    }

    BenchSupport::row(QStringLiteral("copy dialog opens, statFS included (goal < 50 ms)"),
                      BenchSupport::bestOf(runs, [&] { CopyInstanceDialog dialog(instance); }), 0);
    return 0;
}
