// A resource pack folder of 500 zips, each of 2,000 stored entries with "pack.png" and "pack.mcmeta" last in
// the central directory (written by fixtures/write-pack-folder.sh): update() to updateFinished, to the last
// parse, the first 20 icons of the visible rows, one filter keystroke over the proxy, and the peak resident
// memory. Beside it: one thread reading "pack.mcmeta" out of every zip and parsing it, the parse's baseline.
// One warm-up, then the median of the runs.
//   PackFolderBench [--packs N] [--runs N]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "BenchSupport.h"
#include "archive/ArchiveReader.h"
#include "resources/ResourcePackFolderModel.h"

namespace {

constexpr int visibleIcons = 20;

struct Run {
    double scan = 0;
    double parse = 0;
    double icons = 0;
    double filter = 0;
};

double elapsed(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The peak resident memory of the process, in MiB.
double peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

Run measure(const QDir& folder, int count)
{
    Run run;
    ResourcePackFolderModel model(folder, nullptr, false, false);
    QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
    QElapsedTimer timer;
    timer.start();
    if (!model.update() || !finished.wait(120000))
        BenchSupport::fail(QStringLiteral("the scan did not end"));
    run.scan = elapsed(timer);
    if (!QTest::qWaitFor([&] { return !model.hasPendingParseTasks(); }, 300000))
        BenchSupport::fail(QStringLiteral("the parse did not end"));
    run.parse = elapsed(timer);
    if (model.rowCount() != count)
        BenchSupport::fail(QStringLiteral("%1 rows instead of %2").arg(model.rowCount()).arg(count));

    // What a view asks for its first rows: the pictures load in the background.
    QSignalSpy icons(&model, &ResourceFolderModel::iconChanged);
    timer.restart();
    for (int row = 0; row < visibleIcons; ++row)
        model.data(model.index(row, 1), Qt::DecorationRole);
    if (!QTest::qWaitFor([&] { return icons.count() >= visibleIcons; }, 60000))
        BenchSupport::fail(QStringLiteral("the icons did not arrive"));
    run.icons = elapsed(timer);

    auto* proxy = ResourceFolderModel::createFilterProxyModel(&model);
    proxy->setSourceModel(&model);
    timer.restart();
    proxy->setFilterRegularExpression(QStringLiteral("25w3"));
    run.filter = elapsed(timer);
    if (proxy->rowCount() != count / 2)
        BenchSupport::fail(QStringLiteral("the filter found %1 packs").arg(proxy->rowCount()));
    return run;
}

// One thread, one zip after another: read "pack.mcmeta" and parse it.
void readAllMcMeta(const QStringList& zips)
{
    for (const QString& zip : zips) {
        const auto data = TVSZip::ArchiveReader(zip).readFile(QStringLiteral("pack.mcmeta"));
        if (!data || QJsonDocument::fromJson(*data).isNull())
            BenchSupport::fail(QStringLiteral("cannot read %1").arg(zip));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 5, {"packs", "Number of pack zips.", 500});

    QTemporaryDir dir;
    const QDir folder(dir.filePath(QStringLiteral("resourcepacks")));
    const QString script = QStringLiteral(QUOR_SOURCE_DIR "/bench/fixtures/write-pack-folder.sh");
    if (QProcess::execute(script, {folder.absolutePath(), QString::number(count)}) != 0)
        BenchSupport::fail(QStringLiteral("cannot write the folder"));
    QStringList zips;
    for (const QString& name : folder.entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
        zips.append(folder.filePath(name));
    BenchSupport::dropMessages();

    measure(folder, count);  // warm-up: the disk cache, the thread pool
    QList<double> scan, parse, icons, filter, baseline;
    for (int i = 0; i < runs; ++i) {
        const Run run = measure(folder, count);
        scan.append(run.scan);
        parse.append(run.parse);
        icons.append(run.icons);
        filter.append(run.filter);
        QElapsedTimer timer;
        timer.start();
        readAllMcMeta(zips);
        baseline.append(elapsed(timer));
    }
    const double reference = BenchSupport::median(baseline);
    BenchSupport::header(QStringLiteral("one thread reading pack.mcmeta"));
    BenchSupport::row(QStringLiteral("update() to updateFinished, %1 packs").arg(count), BenchSupport::median(scan), 0);
    BenchSupport::row(QStringLiteral("update() to the last parse"), BenchSupport::median(parse), reference);
    BenchSupport::row(QStringLiteral("first %1 icons").arg(visibleIcons), BenchSupport::median(icons), 0);
    BenchSupport::row(QStringLiteral("one filter keystroke"), BenchSupport::median(filter), 0);
    BenchSupport::out() << QStringLiteral("target: last parse within 1.5 x %1 ms + 200 ms = %2 ms; peak resident memory %3 MiB\n")
                               .arg(reference, 0, 'f', 1)
                               .arg(1.5 * reference + 200, 0, 'f', 1)
                               .arg(peakMemory(), 0, 'f', 1);
    return 0;
}
