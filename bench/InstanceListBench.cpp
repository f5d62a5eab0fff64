// Start-up lists every instance folder: 1,000 of them, their files in the disk cache, must load in well under
// 200 ms. Log lines are formatted as at start-up but written nowhere.
//   InstanceListBench [--instances N] [--runs N]

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

bool writeInstances(int count)
{
    for (int i = 0; i < count; i++) {
        const QString folder = QStringLiteral("instances/Instance %1").arg(i);
        QFile config(folder + QStringLiteral("/instance.cfg"));
        if (!QDir().mkpath(folder + QStringLiteral("/minecraft")) || !config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral("[General]\nConfigVersion=1.3\nInstanceType=OneSix\nname=Instance %1\niconKey=grass\nuuid=%2\n"
                                    "totalTimePlayed=%3\nlastLaunchTime=1700000000000\nnotes=Some notes\nOverrideMemory=true\n"
                                    "MaxMemAlloc=4096\n")
                         .arg(i)
                         .arg(QUuid::createUuid().toString(QUuid::Id128))
                         .arg(i * 60)
                         .toUtf8());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"instances", "Number of instance folders.", "N", "1000"});
    parser.addOption({"runs", "Best of N runs.", "N", "5"});
    parser.process(app);
    const int count = parser.value("instances").toInt();
    const int runs = parser.value("runs").toInt();

    QTemporaryDir dir;
    if (!QDir::setCurrent(dir.path()))
        return 1;
    app.initGlobalSettings();
    if (!writeInstances(count))
        return 1;
    qInstallMessageHandler(dropMessage);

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
    // The first turn of the event loop after loading registers every instance's own settings.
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
