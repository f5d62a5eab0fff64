// The screenshots page over 2,000 screenshots (20 distinct noisy 1920 x 1080 PNGs, each hard-linked; the
// thumbnail cache is keyed by path, so every path decodes): from opening the page to the first screen of
// thumbnails, beside the floor of decoding and scaling that many files on 4 threads with QImageReader in the
// same run; then a scripted scroll a screen at a time from top to bottom, and the time until the last screen's
// thumbnails are in. Also: jobs started per path, the worst lateness of a 10 ms timer on the GUI thread, the
// model's layoutChanged signals, the thumbnails held and the resident memory at the end, beside the time Qt's folder
// model alone takes to list and sort the folder.
//   ScreenshotsBench [--shots N] [--runs N]   (min / median / max of the runs)

#include "BenchSupport.h"
#include "PeakMemory.h"
#include "ui/framework/GuiUtil.h"
#include "ui/instancepages/FilterModel.h"
#include "ui/instancepages/ScreenshotsPage.h"
#include "ui/instancepages/ThumbnailRunnable.h"
#include "utils/platform/LocalTimeZone.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QImageReader>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <unistd.h>

#include <utility>

namespace {

constexpr int distinctShots = 20;

// A screenshot-like picture: smooth colour with a little noise, about 1.5 MB as PNG.
QImage noisyShot(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(24));
            line[x] = qRgb((x / 8 + seed * 13 + noise) & 255, (y / 5 + noise) & 255, ((x + y) / 12 + seed * 7 + noise) & 255);
        }
    }
    return image;
}

QString shotName(int shot, int copy)
{
    return QStringLiteral("2024-05-01_12.%1.00_%2.png").arg(shot, 2, 10, QLatin1Char('0')).arg(copy);
}

void writeFixture(const QString& folder, int paths)
{
    const int linksPerShot = (paths + distinctShots - 1) / distinctShots;
    for (int shot = 0; shot < distinctShots; ++shot) {
        const QString first = QDir(folder).filePath(shotName(shot, 0));
        if (!noisyShot(shot).save(first, "PNG"))
            BenchSupport::fail("cannot write " + first);
        for (int copy = 1; copy < linksPerShot && shot * linksPerShot + copy < paths; ++copy) {
            const QString link = QDir(folder).filePath(shotName(shot, copy));
            if (::link(QFile::encodeName(first).constData(), QFile::encodeName(link).constData()) != 0)
                BenchSupport::fail("cannot link " + link);
        }
    }
}

double floorMs(const QStringList& files)
{
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : files) {
        pool.start([file] {
            QImageReader reader(file);
            const QImage image = reader.read();
            if (!image.isNull())
                ThumbnailRunnable::squareThumbnail(image);
        });
    }
    pool.waitForDone();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Qt's folder model alone, set up as the page sets up its own: until it has listed the folder and sorted it
// newest first, and the worst lateness of a 10 ms timer meanwhile.
std::pair<double, qint64> folderModelAlone(const QString& folder, int paths)
{
    qint64 worstLatenessMs = 0;
    QElapsedTimer lateness;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { worstLatenessMs = std::max(worstLatenessMs, lateness.restart() - 10); });
    QElapsedTimer clock;
    clock.start();
    QFileSystemModel model;
    model.setFilter(QDir::Files);
    model.setNameFilters({QStringLiteral("*.png")});
    model.setNameFilterDisables(false);
    model.sort(3, Qt::DescendingOrder);
    bool loaded = false;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, [&loaded] { loaded = true; });
    const QModelIndex root = model.setRootPath(folder);
    lateness.start();
    tick.start(10);
    while (!loaded || model.rowCount(root) < paths)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The sort runs on a timer after the last files came in.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return {double(clock.nsecsElapsed()) / 1e6, worstLatenessMs};
}

struct Run {
    double firstScreenMs = 0;
    int firstScreenItems = 0;
    double scrollMs = 0;
    double lastScreenMs = 0;
    double jobsPerPath = 0;
    qint64 worstLatenessMs = 0;
    qint64 worstOpeningLatenessMs = 0;
    int layoutChanges = 0;
    int thumbnailsHeld = 0;
    double residentMiB = 0;
};

// Whether every item that the viewport shows has its thumbnail; without an icon theme the placeholder is an
// empty icon.
bool visibleThumbnailed(QListView* view, int* shown = nullptr)
{
    const QModelIndexList visible = GuiUtil::rowsInView(view);
    if (shown)
        *shown = int(visible.size());
    for (const QModelIndex& index : visible) {
        if (index.data(Qt::DecorationRole).value<QIcon>().isNull())
            return false;
    }
    return !visible.isEmpty();
}

Run runPage(const QString& folder, int paths)
{
    Run run;
    QElapsedTimer lateness;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { run.worstLatenessMs = std::max(run.worstLatenessMs, lateness.restart() - 10); });

    QElapsedTimer clock;
    clock.start();
    ScreenshotsPage page(folder);
    page.resize(800, 600);
    page.show();
    page.opened();
    auto* view = page.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = qobject_cast<FilterModel*>(view->model());
    if (!model)
        BenchSupport::fail("the page shows no model");
    QObject::connect(model, &QAbstractItemModel::layoutChanged, [&run] { ++run.layoutChanges; });
    lateness.start();
    tick.start(10);
    // Newest first: the first screen is known once every file is listed.
    while (model->rowCount(view->rootIndex()) < paths || !visibleThumbnailed(view, &run.firstScreenItems))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run.firstScreenMs = double(clock.nsecsElapsed()) / 1e6;
    run.worstOpeningLatenessMs = std::exchange(run.worstLatenessMs, 0);

    // The view lays its rows out in batches; the end is known once the last row has its place.
    const QModelIndex lastRow = model->index(paths - 1, 0, view->rootIndex());
    while (!view->visualRect(lastRow).isValid())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    // A user dragging the scroll bar down a screen at a time, as fast as the page paints.
    QElapsedTimer scroll;
    scroll.start();
    QScrollBar* bar = view->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + view->viewport()->height());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    run.scrollMs = double(scroll.nsecsElapsed()) / 1e6;
    QElapsedTimer last;
    last.start();
    while (!visibleThumbnailed(view))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run.lastScreenMs = double(last.nsecsElapsed()) / 1e6;
    run.jobsPerPath = double(model->jobsStarted()) / paths;
    run.thumbnailsHeld = model->thumbnailsHeld();
    run.residentMiB = BenchSupport::residentMiB();
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program does: the folder model's sort by date converts every file's time to local time.
    LocalTimeZone::nameOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchSupport::RunOptions options =
        BenchSupport::parseRunOptions(app, 5, {QStringLiteral("shots"), QStringLiteral("Screenshots in the folder."), 2000});
    const int paths = options.count;
    BenchSupport::dropMessages();

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    writeFixture(folder, paths);
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files))
        files.append(QDir(folder).filePath(name));
    floorMs(files.mid(0, 40));  // warms the page cache of every distinct file
    const double idleMiB = BenchSupport::residentMiB();

    QList<double> firstScreen, floor, ratio, scroll, lastScreen, folderModel;
    qint64 folderModelLateness = 0;
    qint64 worstLateness = 0;
    qint64 worstOpeningLateness = 0;
    double jobsPerPath = 0;
    int layoutChanges = 0;
    int firstScreenItems = 0;
    int thumbnailsHeld = 0;
    double residentMiB = 0;
    qint64 peakKiB = 0;
    for (int i = 0; i < options.runs; ++i) {
        const auto [listedMs, listedLateness] = folderModelAlone(folder, paths);
        folderModel.append(listedMs);
        folderModelLateness = std::max(folderModelLateness, listedLateness);
        const Run run = runPage(folder, paths);
        // The same number of decodes as the first screen needed, one of each distinct picture at most.
        floor.append(floorMs(files.mid(0, run.firstScreenItems)));
        firstScreen.append(run.firstScreenMs);
        ratio.append(run.firstScreenMs / floor.last());
        scroll.append(run.scrollMs);
        lastScreen.append(run.lastScreenMs);
        worstLateness = std::max(worstLateness, run.worstLatenessMs);
        worstOpeningLateness = std::max(worstOpeningLateness, run.worstOpeningLatenessMs);
        jobsPerPath = std::max(jobsPerPath, run.jobsPerPath);
        layoutChanges = std::max(layoutChanges, run.layoutChanges);
        firstScreenItems = run.firstScreenItems;
        thumbnailsHeld = std::max(thumbnailsHeld, run.thumbnailsHeld);
        residentMiB = std::max(residentMiB, run.residentMiB);
        peakKiB = std::max(peakKiB, TestSupport::peakMemory());
    }
    QTextStream& out = BenchSupport::out();
    out << "screenshots page over " << paths << " paths (" << distinctShots
        << " PNGs of 1920x1080, hard-linked), 800 x 600, min / median / max of " << options.runs << " runs\n";
    out << "  first screen of thumbnails:   " << BenchSupport::spread(firstScreen) << " ms (goal 200), " << firstScreenItems << " items\n";
    out << "  floor, those items x4 threads: " << BenchSupport::spread(floor) << " ms, ratio " << BenchSupport::spread(ratio, 2) << "\n";
    out << "  Qt's folder model alone:      " << BenchSupport::spread(folderModel) << " ms to listed and sorted, timer late by "
        << folderModelLateness << " ms\n";
    out << "  scripted scroll to the end:   " << BenchSupport::spread(scroll) << " ms, then the last screen's thumbnails "
        << BenchSupport::spread(lastScreen) << " ms\n";
    out << "  jobs started per path:        " << QString::number(jobsPerPath, 'f', 3) << "\n";
    out << "  worst 10 ms timer lateness:   " << worstOpeningLateness << " ms to the first screen, " << worstLateness
        << " ms while scrolling (goal under 50)\n";
    out << "  layoutChanged signals:        " << layoutChanges << " per run\n";
    out << "  thumbnails held at the end:   " << thumbnailsHeld << "\n";
    out << "  resident memory:              " << QString::number(idleMiB, 'f', 0) << " MiB before the first run, "
        << QString::number(residentMiB, 'f', 0) << " MiB at the end of the scroll, peak " << peakKiB / 1024
        << " MiB (the fixture's pictures included)\n";
    return 0;
}
