// The screenshots page over 2,000 screenshots (20 distinct noisy 1920 x 1080 PNGs, each hard-linked 100
// times; the thumbnail cache is keyed by path, so every path decodes): from opening the page to the first
// screen of thumbnails, and a scripted scroll from top to bottom until the last thumbnail is in. The
// floor in the same run decodes and scales the same files on 4 threads with QImageReader. Also: jobs
// started per path, the worst lateness of a 10 ms timer on the GUI thread, the layoutChanged signals and
// the peak resident memory. Medians of --runs N (default 5).

#include "BenchSupport.h"
#include "PeakMemory.h"
#include "ui/instancepages/FilterModel.h"
#include "ui/instancepages/ScreenshotsPage.h"
#include "ui/instancepages/ThumbnailRunnable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
constexpr int linksPerShot = 100;
constexpr int paths = distinctShots * linksPerShot;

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

void writeFixture(const QString& folder)
{
    for (int shot = 0; shot < distinctShots; ++shot) {
        const QString first = QDir(folder).filePath(QStringLiteral("2024-05-01_12.%1.00_0.png").arg(shot, 2, 10, QLatin1Char('0')));
        if (!noisyShot(shot).save(first, "PNG"))
            BenchSupport::fail("cannot write " + first);
        for (int copy = 1; copy < linksPerShot; ++copy) {
            const QString link =
                QDir(folder).filePath(QStringLiteral("2024-05-01_12.%1.00_%2.png").arg(shot, 2, 10, QLatin1Char('0')).arg(copy));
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

struct Run {
    double firstScreenMs = 0;
    double scrollMs = 0;
    double openToAllMs = 0;
    double jobsPerPath = 0;
    qint64 worstLatenessMs = 0;
    qint64 worstOpeningLatenessMs = 0;
    int layoutChanges = 0;
};

// Whether every item that the viewport shows has its thumbnail.
// Without an icon theme the placeholder is an empty icon.
bool visibleThumbnailed(QListView* view, FilterModel* model)
{
    const QRect viewport = view->viewport()->rect();
    const QModelIndex root = view->rootIndex();
    bool any = false;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (!view->visualRect(index).intersects(viewport))
            continue;
        any = true;
        if (index.data(Qt::DecorationRole).value<QIcon>().isNull())
            return false;
    }
    return any;
}

Run runPage(const QString& folder)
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
    while (model->rowCount(view->rootIndex()) < paths || !visibleThumbnailed(view, model))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run.firstScreenMs = double(clock.nsecsElapsed()) / 1e6;
    run.worstOpeningLatenessMs = std::exchange(run.worstLatenessMs, 0);

    // A user dragging the scroll bar down a page at a time, as fast as the page paints.
    QElapsedTimer scroll;
    scroll.start();
    QScrollBar* bar = view->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + view->viewport()->height());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    while (run.layoutChanges < model->jobsStarted() || !visibleThumbnailed(view, model))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run.scrollMs = double(scroll.nsecsElapsed()) / 1e6;
    run.openToAllMs = double(clock.nsecsElapsed()) / 1e6;
    run.jobsPerPath = double(model->jobsStarted()) / paths;
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchSupport::RunOptions options = BenchSupport::parseRunOptions(app, 5);
    BenchSupport::dropMessages();

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    writeFixture(folder);
    const QStringList files = [&] {
        QStringList all;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files))
            all.append(QDir(folder).filePath(name));
        return all;
    }();
    floorMs(files);  // warms the page cache

    QList<double> firstScreen, scroll, openToAll, floor, ratio;
    qint64 worstLateness = 0;
    qint64 worstOpeningLateness = 0;
    double jobsPerPath = 0;
    int layoutChanges = 0;
    qint64 peakKiB = 0;
    for (int i = 0; i < options.runs; ++i) {
        floor.append(floorMs(files));
        const Run run = runPage(folder);
        firstScreen.append(run.firstScreenMs);
        scroll.append(run.scrollMs);
        openToAll.append(run.openToAllMs);
        ratio.append(run.openToAllMs / floor.last());
        worstLateness = std::max(worstLateness, run.worstLatenessMs);
        worstOpeningLateness = std::max(worstOpeningLateness, run.worstOpeningLatenessMs);
        jobsPerPath = std::max(jobsPerPath, run.jobsPerPath);
        layoutChanges = run.layoutChanges;
        peakKiB = std::max(peakKiB, TestSupport::peakMemory());
    }
    QTextStream& out = BenchSupport::out();
    out << "screenshots page over " << paths << " paths (" << distinctShots << " PNGs of 1920x1080, " << linksPerShot
        << " links each), min / median / max of " << options.runs << " runs\n";
    out << "  first screen of thumbnails:  " << BenchSupport::spread(firstScreen) << " ms\n";
    out << "  scripted scroll to the last: " << BenchSupport::spread(scroll) << " ms\n";
    out << "  opening to all thumbnails:   " << BenchSupport::spread(openToAll) << " ms\n";
    out << "  floor, QImageReader x4:      " << BenchSupport::spread(floor) << " ms\n";
    out << "  ratio to the floor:          " << BenchSupport::spread(ratio, 2) << " (target 1.3)\n";
    out << "  jobs started per path:       " << QString::number(jobsPerPath, 'f', 2) << " (target 1.00)\n";
    out << "  worst 10 ms timer lateness:  " << worstOpeningLateness << " ms to the first screen, " << worstLateness
        << " ms while scrolling (target under 50)\n";
    out << "  layoutChanged signals:       " << layoutChanges << " per run\n";
    out << "  peak resident memory:        " << peakKiB / 1024 << " MiB (every thumbnail is kept)\n";
    return 0;
}
