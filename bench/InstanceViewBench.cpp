// The instance grid at 1280x800, offscreen, with Fusion and DejaVu Sans 9 pt: its first layout pass, a
// repaint, hit tests, a search and a change of sort mode, beside the bounds they must stay within.
//   InstanceViewBench [--runs N]

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "settings/SettingsObject.h"
#include "ui/mainwindow/InstanceProxyModel.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/ListViewDelegate.h"

namespace {

// Measures the grid in two settings. measureGrid uses a plain in-memory model, so layout, painting
// and hit tests are timed without the launcher's list behind them; measureProxy puts real instance
// folders, the instance list and the sorting proxy under the same view. Both print through report,
// which only marks a figure over its bound and leaves the exit status alone. measureProxy also
// moves the working directory and starts the application's services, and main runs it last.
const QSize windowSize(1280, 800);
// Items are dealt out in turn by i % groupCount, so 1,000 instances make 20 groups of 50 and 100
// make 20 groups of 5.
constexpr int groupCount = 20;

std::unique_ptr<QStandardItemModel> instanceModel(int count)
{
    auto model = std::make_unique<QStandardItemModel>();
    const QIcon icon(QStringLiteral(":/icons/tarvoss/scalable/instances/grass.svg"));
    for (int i = 0; i < count; ++i) {
        auto* item = new QStandardItem(icon, QStringLiteral("Instance %1").arg(i));
        item->setData(QStringLiteral("Group %1").arg(i % groupCount), InstanceList::GroupRole);
        model->appendRow(item);
    }
    return model;
}

// The view does not own the model, so callers declare the model first and it is destroyed after
// the view. The delegate is the view's child and goes with it.
std::unique_ptr<InstanceView> gridOver(QAbstractItemModel* model)
{
    auto view = std::make_unique<InstanceView>();
    view->setItemDelegate(new ListViewDelegate(view.get()));
    view->setModel(model);
    view->resize(windowSize);
    view->show();
    return view;
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// A figure equal to the bound still passes: 10.000 against 10 prints plainly, 10.001 gets the
// mark.
void report(const QString& what, double measured, const QString& unit, double bound)
{
    BenchSupport::out() << QStringLiteral("%1  %2 %3  (bound %4 %3)%5\n")
                               .arg(what, -46)
                               .arg(measured, 8, 'f', 3)
                               .arg(unit)
                               .arg(bound)
                               .arg(measured <= bound ? QString() : QStringLiteral("  OVER"));
    BenchSupport::out().flush();
}

void measureGrid(int count, int runs)
{
    auto model = instanceModel(count);
    auto view = gridOver(model.get());

    // The bound below comes to 3 ms for 100 instances and 150 ms for 5,000.
    const double layout = BenchSupport::bestOf(runs, [&] { view->updateGeometries(); });
    // Linear growth from 30 ms at 1,000.
    report(QStringLiteral("first layout pass, n = %1").arg(count), layout, QStringLiteral("ms"), 30.0 * count / 1000);

    QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> renders;
    QScrollBar* bar = view->verticalScrollBar();
    for (int step = 0; step < 10; ++step) {
        // Ten even stops from top to bottom: with a maximum of 900 they are 0, 100 and so on to
        // 900. The scroll happens before the timer starts, and the last stop leaves the view at
        // its end for the hit tests.
        bar->setValue(bar->maximum() * step / 9);
        QElapsedTimer timer;
        timer.start();
        view->viewport()->render(&target);
        renders.push_back(msSince(timer));
    }
    std::sort(renders.begin(), renders.end());
    // Ten sorted values have no middle one, so the median is the mean of the fifth and sixth.
    report(QStringLiteral("viewport render, median of 10, n = %1").arg(count), (renders[4] + renders[5]) / 2, QStringLiteral("ms"), 10);

    // A fixed seed gives each model size the same points, drawn before the timer starts so that
    // only indexAt is measured.
    QRandomGenerator random(7);
    std::vector<QPoint> points;
    for (int i = 0; i < 10000; ++i)
        points.emplace_back(random.bounded(windowSize.width()), random.bounded(windowSize.height()));
    int hits = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QPoint& point : points)
        hits += view->indexAt(point).isValid();
    // Milliseconds for the whole loop to microseconds per call: 50 ms over 10,000 points is 5 us.
    report(QStringLiteral("indexAt, per call, n = %1").arg(count), msSince(timer) * 1000 / points.size(), QStringLiteral("us"), 20);
    Q_UNUSED(hits);
}

bool writeInstances(int count)
{
    for (int i = 0; i < count; ++i) {
        QFile config(QStringLiteral("instances/i%1/instance.cfg").arg(i));
        if (!QDir().mkpath(QStringLiteral("instances/i%1").arg(i)) || !config.open(QIODevice::WriteOnly))
            return false;
        // 997 shares no factor with 1000, so the first 1,000 launch times all differ, and they
        // fall as i rises: offsets 0, 997, 994. Sorting by last launch thus gives another order
        // than sorting by name.
        config.write(QStringLiteral("name=Instance %1\nlastLaunchTime=%2\ntotalTimePlayed=%3\n")
                         .arg(i)
                         .arg(1700000000000 + i * 997 % 1000)
                         .arg(i % 50)
                         .toUtf8());
    }
    return true;
}

void measureProxy(int count, int runs)
{
    QTemporaryDir data;
    // The checks run left to right: the instance folders have relative paths, so they are written
    // only once the working directory is the temporary one.
    if (!data.isValid() || !QDir::setCurrent(data.path()) || !writeInstances(count))
        BenchSupport::fail(QStringLiteral("Could not write the instance folders."));
    auto* app = launcherApplication();
    app->initGlobalSettings();
    BenchSupport::servicesAtLoopback(*app);
    app->initServices();
    for (int i = 0; i < count; ++i)
        app->instances()->setInstanceGroup(QStringLiteral("i%1").arg(i), QStringLiteral("Group %1").arg(i % groupCount));

    InstanceProxyModel proxy;
    proxy.setSourceModel(app->instances());
    proxy.sort(0);
    auto view = gridOver(&proxy);
    view->updateGeometries();

    // Of the names 0 to 999, 271 contain a 7. The second function clears the term and lays out
    // again, so each timed search starts from the full grid.
    const double search = BenchSupport::bestOf(
        runs,
        [&] {
            proxy.setSearchTerm(QStringLiteral("7"));
            view->updateGeometries();
        },
        [&] {
            proxy.setSearchTerm(QString());
            view->updateGeometries();
        });
    report(QStringLiteral("setSearchTerm(\"7\") and relayout, n = %1").arg(count), search, QStringLiteral("ms"), 40);
    proxy.setSearchTerm(QString());

    bool byName = false;
    const double sort = BenchSupport::bestOf(runs, [&] {
        // Flipped on each run so that the mode really changes; repeating one mode would leave the
        // rows in order already.
        byName = !byName;
        app->settings()->set(QStringLiteral("InstSortMode"), byName ? QStringLiteral("Name") : QStringLiteral("LastLaunch"));
        proxy.invalidate();
        proxy.sort(0);
        // The proxy sorts when it is next asked.
        proxy.index(0, 0);
    });
    report(QStringLiteral("sort mode change, invalidate and sort, n = %1").arg(count), sort, QStringLiteral("ms"), 15);
    // Steps out of the temporary folder before its destructor removes it.
    QDir::setCurrent(QDir::tempPath());
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. A value already set is kept, which lets the grid be shown on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const int runs = BenchSupport::parseRunOptions(app, 5).runs;

    BenchSupport::dropMessages();
    // Style and font decide item sizes and text widths, so both are fixed before a view is built.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    for (const int count : {100, 1000, 5000})
        measureGrid(count, runs);
    measureProxy(1000, runs);
    return 0;
}
