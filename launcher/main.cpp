#include "app/Application.h"
#include "app/platform/Display.h"
#include "utils/platform/Console.h"
#include "utils/platform/LocalTimeZone.h"

#include <QPixmapCache>

int main(int argc, char* argv[])
{
    // Before any thread starts: it sets TZ.
    LocalTimeZone::nameOnce();
    // Destroyed after the application object.
    console::WindowsConsoleGuard consoleGuard;

    // Qt ends a graphical program at once when it finds no display; help, version and wrong options
    // are answered without one.
    if (!display::available(argc, argv)) {
        Application::setIdentity();
        CommandLineOptions::answerWithoutDisplay(argc, argv);
        console::writeToStandardError(
            QStringLiteral("No display to show windows on (DISPLAY or WAYLAND_DISPLAY is unset); to run without one, "
                           "set QT_QPA_PLATFORM=offscreen\n"));
        return 1;
    }

    QPixmapCache::setCacheLimit(20480);
    Application app(argc, argv);
    app.startUp();
    switch (app.status()) {
        case Application::Failed:
            return 1;
        case Application::Succeeded:
            return 0;
        case Application::StartingUp:
        case Application::Initialized:
            break;
        default:
            return -1;
    }
    return app.exec();
}
