#include "app/Application.h"
#include "app/platform/Console.h"

#include <QPixmapCache>

int main(int argc, char* argv[])
{
    // Destroyed after the application object.
    console::WindowsConsoleGuard consoleGuard;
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
