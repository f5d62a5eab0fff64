#include "ui/mainwindow/AccessibleInstanceView.h"

#include <QAccessibleInterface>

QAccessibleInterface* groupViewAccessibleFactory(const QString&, QObject*)
{
    // The grid and its interfaces come with the instance view; until then every class goes to Qt's factories.
    return nullptr;
}
