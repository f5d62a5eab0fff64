// Start-up lists every instance folder: 1,000 of them, their files in the disk cache, must load in well under
// 200 ms. Log lines are formatted as at start-up but written nowhere.
//   InstanceListBench [--instances N] [--runs N]

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 5, {"instances", "Number of instance folders.", 1000});

    QTemporaryDir dir;
    if (!QDir::setCurrent(dir.path()))
        return 1;
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    if (!BenchSupport::writeInstanceFolders(QStringLiteral("instances"), count))
        return 1;
    BenchSupport::dropMessages();

    std::unique_ptr<InstanceList> list;
    auto fresh = [&] { list.reset(); };
    auto load = [&] {
        list = std::make_unique<InstanceList>(app.settings(), QStringList{QStringLiteral("instances")}, nullptr);
        list->loadList();
    };
    load();  // warms the disk cache
    if (list->rowCount() != count)
        return 1;

    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("load %1 instances").arg(count), BenchSupport::bestOf(runs, load, fresh), 0);
    // No instance leaves work for the first turn of the event loop: its own settings wait for their first use.
    BenchSupport::row(QStringLiteral("load, then first event-loop turn"),
                      BenchSupport::bestOf(
                          runs,
                          [&] {
                              load();
                              QCoreApplication::processEvents();
                          },
                          fresh),
                      0);
    load();
    // A change in the instance folder: one listing, nothing loaded again.
    BenchSupport::row(QStringLiteral("reload, nothing changed"), BenchSupport::bestOf(runs, [&] { list->loadList(); }), 0);
    BenchSupport::row(QStringLiteral("release the list"), BenchSupport::bestOf(runs, fresh, load), 0);
    return 0;
}
