#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The accessibility factory of the instance grid; none for anything else.
QAccessibleInterface* groupViewAccessibleFactory(const QString& className, QObject* object);
