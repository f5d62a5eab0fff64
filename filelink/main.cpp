/*
 * Runs the link helper, entering the event loop only while the status is still Starting, because
 * an exit() called from the constructor has no effect on a later exec().
 */
#include "FileLinkApp.h"
#include "utils/platform/Console.h"
#include "utils/platform/LocalTimeZone.h"

int main(int argc, char* argv[])
{
    console::WindowsConsoleGuard consoleGuard;
    // Before any thread starts: it sets TZ.
    LocalTimeZone::nameOnce();
    FileLinkApp app(argc, argv);
    switch (app.status()) {
        case FileLinkApp::Status::Failed:
            return 1;
        case FileLinkApp::Status::Succeeded:
            return 0;
        case FileLinkApp::Status::Starting:
            break;
    }
    return app.exec();
}
