// The window of an instance: building it and painting it once, offscreen, must take under 150 ms.
//   InstanceWindowBench [--runs N]

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "ui/mainwindow/InstanceWindow.h"

namespace {

bool writeInstance()
{
    if (!QDir().mkpath(QStringLiteral("instances/Alpha")))
        return false;
    QFile config(QStringLiteral("instances/Alpha/instance.cfg"));
    return config.open(QIODevice::WriteOnly) && config.write("name=Alpha\n") > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const int runs = BenchSupport::parseRunOptions(app, 10).runs;
    BenchSupport::dropMessages();

    QTemporaryDir data;
    if (!data.isValid() || !QDir::setCurrent(data.path()) || !writeInstance())
        BenchSupport::fail(QStringLiteral("Could not write the instance folder."));
    app.initGlobalSettings();
    app.initServices();
    auto* alpha = qobject_cast<MinecraftInstance*>(app.instances()->getInstanceById(QStringLiteral("Alpha")));
    if (!alpha)
        BenchSupport::fail(QStringLiteral("The instance was not found."));

    QList<double> times;
    for (int run = 0; run < runs; run++) {
        QElapsedTimer timer;
        timer.start();
        InstanceWindow* window = app.showInstanceWindow(alpha);
        window->repaint();
        times.append(double(timer.nsecsElapsed()) / 1e6);
        window->close();
        QCoreApplication::processEvents();
    }
    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("window open and paint, first"), times.first(), 0);
    BenchSupport::row(QStringLiteral("window open and paint, median"), BenchSupport::median(times), 0);
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
