// The resource-pack page over a folder of 500 pack zips (written by fixtures/write-pack-folder.sh) once its
// model has read them: the page built and first painted, one filter keystroke re-filtered and repainted,
// and selecting every row (the actions and the counts line follow). One warm-up, then the median of the runs.
//   ResourcePageBench [--packs N] [--runs N]

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "resources/ResourcePackFolderModel.h"
#include "ui/instancepages/ResourcePackPage.h"

namespace {

// The times of one pass in milliseconds, with fractions. measure() fills it, and main() collects
// each field in its own list, so each median is taken separately and the three may come from
// different passes.
struct Run {
    double build = 0;
    double keystroke = 0;
    double selectAll = 0;
};

// Goes through nanoseconds because QElapsedTimer::elapsed() gives whole milliseconds, too coarse
// for a goal of 20 or 30 ms: 1,500,000 ns becomes 1.5.
double elapsed(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Builds a new page over the model that is already loaded, so reading the packs is not part of the
// times. The page is destroyed on return, and the next pass starts without its widgets.
Run measure(MinecraftInstance* instance, ResourcePackFolderModel& model)
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    ResourcePackPage page(instance, &model);
    page.resize(1042, 501);
    page.show();
    // Paints before returning, so the first painting falls inside the build time without a turn of
    // the event loop.
    page.repaint();
    run.build = elapsed(timer);

    // Both widgets are found by object name, before the timer restarts, so the search for them is
    // not counted.
    auto* view = page.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* filter = page.findChild<QLineEdit*>(QStringLiteral("filterEdit"));
    timer.restart();
    // The key event is delivered within this call, and the repaint below then draws the filtered
    // rows while the timer still runs.
    QTest::keyClick(filter, Qt::Key_2);
    view->viewport()->repaint();
    run.keystroke = elapsed(timer);
    // Brings back the rows the filter hid. Otherwise selectAll() would reach only the filtered
    // rows, and the check against the whole model's row count could fail.
    filter->clear();

    timer.restart();
    view->selectAll();
    run.selectAll = elapsed(timer);
    if (view->selectionModel()->selectedRows().size() != model.rowCount())
        BenchSupport::fail(QStringLiteral("not every row was selected"));
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 5, {"packs", "Number of pack zips.", 500});
    BenchSupport::dropMessages();

    // The packs are those of an instance of a data folder the application serves, as in the program.
    QTemporaryDir data;
    const QString script = QStringLiteral(QUOR_SOURCE_DIR "/bench/fixtures/write-pack-folder.sh");
    const QDir folder(data.filePath(QStringLiteral("instances/Packs/minecraft/resourcepacks")));
    // The current folder changes first, because the paths that follow, such as the one of
    // instance.cfg, are relative to it. The script runs only if that worked.
    if (!QDir::setCurrent(data.path()) || QProcess::execute(script, {folder.absolutePath(), QString::number(count)}) != 0)
        BenchSupport::fail(QStringLiteral("cannot write the folder"));
    // Opening a file does not create its folder, so this relies on the script having made
    // instances/Packs on the way to the packs.
    QFile config(QStringLiteral("instances/Packs/instance.cfg"));
    if (!config.open(QIODevice::WriteOnly) || config.write("name=Packs\n") <= 0)
        BenchSupport::fail(QStringLiteral("cannot write the instance"));
    // Flushes the buffered line to disk before the application starts up and looks for its
    // instances.
    config.close();
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();
    auto* instance = qobject_cast<MinecraftInstance*>(app.instances()->getInstanceById(QStringLiteral("Packs")));
    if (!instance)
        BenchSupport::fail(QStringLiteral("the instance was not found"));
    ResourcePackFolderModel& model = *instance->resourcePackList();
    QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
    // Three waits in order, each attempted only if the one before succeeded: the update starts,
    // the folder listing arrives within 120 s, and the parse tasks end within 300 s.
    // updateFinished alone is not enough, since packs may still be parsing after it and would
    // disturb the times.
    if (!model.update() || !finished.wait(120000) || !QTest::qWaitFor([&] { return !model.hasPendingParseTasks(); }, 300000))
        BenchSupport::fail(QStringLiteral("the folder was not read"));
    // A pack that is missing or listed twice would make the times belong to another folder size
    // than the one printed.
    if (model.rowCount() != count)
        BenchSupport::fail(QStringLiteral("%1 rows instead of %2").arg(model.rowCount()).arg(count));

    measure(instance, model);  // warm-up: fonts, styles, the icon theme
    QList<double> build, keystroke, selectAll;
    for (int i = 0; i < runs; ++i) {
        const Run run = measure(instance, model);
        build.append(run.build);
        keystroke.append(run.keystroke);
        selectAll.append(run.selectAll);
    }
    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("page built and first painted, %1 packs").arg(count), BenchSupport::median(build), 0);
    BenchSupport::row(QStringLiteral("one filter keystroke, re-filtered and repainted"), BenchSupport::median(keystroke), 0);
    BenchSupport::row(QStringLiteral("every row selected, actions and counts"), BenchSupport::median(selectAll), 0);
    BenchSupport::out() << QStringLiteral("targets: under 200 ms, 30 ms and 20 ms\n");
    // Leaves the temporary folder before its destructor removes it on return; some systems refuse
    // to delete a process's current folder.
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
