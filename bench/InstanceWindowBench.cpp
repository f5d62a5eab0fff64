// The window of an instance: building it and painting it once, offscreen, must take under 150 ms; for
// a modded instance with every page shown that has content (Forge on an old game, mods, core mods, Nil
// mods, packs, a world, a server, screenshots), under 300 ms.
//   InstanceWindowBench [--runs N]

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/PageContainer.h"
#include "ui/mainwindow/InstanceWindow.h"

namespace {

// Writes two instances into a temporary folder, a bare one and a heavily modded one, then opens
// each one's window repeatedly and times it up to the first paint. The fixtures use relative
// paths, so the working directory has to be the temporary folder before they are written, and they
// have to exist before the services start and the instances are looked up. Afterwards one more
// window is opened, untimed, to count the pages it shows, which tells whether the modded fixture
// still fills the window as intended.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Stops at the first failure and leaves what was already written; main then reports the error. The
// folder names Alpha and Modded are the ids main asks for.
bool writeInstances()
{
    // A name is all this instance has, so its window shows the cost of the bare case.
    if (!writeFile(QStringLiteral("instances/Alpha/instance.cfg"), "name=Alpha\n"))
        return false;
    // The game and Forge are the instance's own files, so that nothing is fetched.
    const QByteArray components = R"({"formatVersion": 1, "components": [
        {"uid": "net.minecraft", "version": "1.5.2", "important": true}, {"uid": "net.minecraftforge", "version": "7.8.1.738"}]})";
    if (!writeFile(QStringLiteral("instances/Modded/patches/net.minecraft.json"),
                   R"({"formatVersion": 1, "uid": "net.minecraft", "version": "1.5.2", "name": "Minecraft",
                       "releaseTime": "2013-04-25T15:45:00+00:00", "type": "release"})") ||
        !writeFile(QStringLiteral("instances/Modded/patches/net.minecraftforge.json"),
                   R"({"formatVersion": 1, "uid": "net.minecraftforge", "version": "7.8.1.738", "name": "Forge"})") ||
        !writeFile(QStringLiteral("instances/Modded/instance.cfg"),
                   "name=Modded\nInstanceType=OneSix\nManagedPack=true\nManagedPackType=modrinth\nManagedPackName=Pack\n"
                   "notes=Notes\nGlobalDataPacksEnabled=true\nGlobalDataPacksPath=datapacks\n") ||
        !writeFile(QStringLiteral("instances/Modded/tvs-pack.json"), components))
        return false;
    // One plain image is saved under 40 names: the screenshots page gets real PNG files without a
    // new picture being drawn for each.
    QImage shot(1280, 720, QImage::Format_RGB32);
    shot.fill(Qt::darkGreen);
    // QImage::save does not create folders, unlike writeFile, so this one is made beforehand.
    if (!QDir().mkpath(QStringLiteral("instances/Modded/minecraft/screenshots")))
        return false;
    // Forty entries of each kind. The archives hold just the two bytes "PK" and level.dat is
    // empty, so these files give the pages rows to list, not contents to read. An empty write
    // passes writeFile's check, as 0 bytes written equals a size of 0.
    for (int i = 0; i < 40; i++) {
        const QString n = QString::number(i);
        if (!writeFile("instances/Modded/minecraft/mods/mod" + n + ".jar", "PK") ||
            !writeFile("instances/Modded/minecraft/coremods/core" + n + ".jar", "PK") ||
            !writeFile("instances/Modded/minecraft/nilmods/nil" + n + ".jar", "PK") ||
            !writeFile("instances/Modded/minecraft/resourcepacks/pack" + n + ".zip", "PK") ||
            !writeFile("instances/Modded/minecraft/shaderpacks/shader" + n + ".zip", "PK") ||
            !writeFile("instances/Modded/minecraft/datapacks/data" + n + ".zip", "PK") ||
            !writeFile("instances/Modded/minecraft/saves/World " + n + "/level.dat", "") ||
            !shot.save("instances/Modded/minecraft/screenshots/shot" + n + ".png") ||
            !writeFile("instances/Modded/minecraft/logs/log" + n + ".log", "[12:00:00] [main/INFO]: line\n"))
            return false;
    }
    return true;
}

// Opens the window and paints it once, each run; the times in milliseconds.
QList<double> openAndPaint(Application& app, MinecraftInstance* instance, int runs)
{
    QList<double> times;
    for (int run = 0; run < runs; run++) {
        // Started before the window is requested, so construction, showing and painting all fall
        // into the figure.
        QElapsedTimer timer;
        timer.start();
        InstanceWindow* window = app.showInstanceWindow(instance);
        // repaint() paints at once, while update() would leave the painting to a later turn of the
        // event loop, outside the measured time.
        window->repaint();
        times.append(double(timer.nsecsElapsed()) / 1e6);
        window->close();
        // Lets events posted by the close run now, so that they do not spill into the next run's
        // time.
        QCoreApplication::processEvents();
    }
    return times;
}

// The pages the side list shows; the texture packs page never joins the resource packs page.
int shownPages(Application& app, MinecraftInstance* instance)
{
    InstanceWindow* window = app.showInstanceWindow(instance);
    const QList<BasePage*>& pages = window->findChild<PageContainer*>()->getPages();
    // Counted while the window is still open, since the list is a reference into its page
    // container.
    const auto shown = std::count_if(pages.begin(), pages.end(), [](BasePage* page) { return page->shouldDisplay(); });
    window->close();
    QCoreApplication::processEvents();
    return int(shown);
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, whose construction loads the platform plugin; a
    // platform chosen by the caller stays in force.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const int runs = BenchSupport::parseRunOptions(app, 10).runs;
    BenchSupport::dropMessages();

    QTemporaryDir data;
    if (!data.isValid() || !QDir::setCurrent(data.path()) || !writeInstances())
        BenchSupport::fail(QStringLiteral("Could not write the instance folder."));
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    // Nothing leaves this machine: the metadata service is a loopback port nobody serves.
    app.initServices();
    // The cast gives null both for an id that is not found and for an instance of another type, so
    // the one check below covers both cases.
    auto* alpha = qobject_cast<MinecraftInstance*>(app.instances()->getInstanceById(QStringLiteral("Alpha")));
    auto* modded = qobject_cast<MinecraftInstance*>(app.instances()->getInstanceById(QStringLiteral("Modded")));
    if (!alpha || !modded)
        BenchSupport::fail(QStringLiteral("The instances were not found."));

    // Runs first, so its first time also carries whatever the process sets up once for any
    // instance window; the modded instance's first time comes after that. Both lists need at least
    // one run, because first() must not be called on an empty list.
    const QList<double> times = openAndPaint(app, alpha, runs);
    const QList<double> moddedTimes = openAndPaint(app, modded, runs);
    BenchSupport::header(QStringLiteral("-"));
    // The first opening gets its own row because the median would hide it: with times of 140, 60
    // and 62 ms the median is 62.
    BenchSupport::row(QStringLiteral("window open and paint, first"), times.first(), 0);
    BenchSupport::row(QStringLiteral("window open and paint, median"), BenchSupport::median(times), 0);
    BenchSupport::row(QStringLiteral("modded, sixteen pages, first"), moddedTimes.first(), 0);
    BenchSupport::row(QStringLiteral("modded, sixteen pages, median"), BenchSupport::median(moddedTimes), 0);
    // The 16 is fixed text, the number before it is counted. A lower count means the modded times
    // cover fewer pages than their labels say; it does not change the exit status.
    std::printf("pages shown of the modded instance: %d of 16\n", shownPages(app, modded));
    // Leaves the temporary folder before its destructor deletes it at the end of main.
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
