/*
 * Asks Qt's event loop to end and reports no result itself.
 */
#include "launch/QuitAfterGameStop.h"

#include <QCoreApplication>

QuitAfterGameStop::QuitAfterGameStop(LaunchTask* parent) : LaunchStep(parent) {}

void QuitAfterGameStop::executeTask()
{
    QCoreApplication::quit();
}
