/*
 * Predicts from the arguments and environment whether a window system is named for Qt to use. The
 * platform choice is split into candidates, and the first usable one settles the answer.
 */
#include "app/platform/Display.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace display {

namespace {

QByteArray chosenPlatform(int argc, char** argv)
{
    // Stops one short of the end, so argv[i + 1] is always a real value; the first match wins.
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            return argv[i + 1];
    }
    return qgetenv("QT_QPA_PLATFORM");
}

}  // namespace

bool available(int argc, char** argv)
{
    const QByteArray platform = chosenPlatform(argc, argv);
    // A list names platforms to try in turn; options follow a colon.
    const QList<QByteArray> candidates = platform.isEmpty() ? QList<QByteArray>{"xcb", "wayland"} : platform.split(';');
    for (const QByteArray& candidate : candidates) {
        const QByteArray name = candidate.split(':').first().trimmed();
        // The prefix also covers variants such as "wayland-egl".
        if (name.startsWith("xcb")) {
            if (!qEnvironmentVariableIsEmpty("DISPLAY"))
                return true;
        } else if (name.startsWith("wayland")) {
            if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
                return true;
        } else if (!name.isEmpty()) {
            return true;
        }
    }
    return false;
}

}  // namespace display
