#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>

// Runs the scenario on the application's event loop and returns the code the loop ended with, or -99
// when nothing ended it in time. Code that ends the program runs inside it, so the end is seen.
inline int exitCodeOf(const std::function<void()>& scenario, int timeout = 5000)
{
    QTimer::singleShot(0, qApp, scenario);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-99); });
    guard.start(timeout);
    return QCoreApplication::exec();
}
