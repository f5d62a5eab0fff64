/*
 * Finds the registry by casting the application object; without one, the cast gives null.
 */
#include "filesystem/SavePathRegistry.h"

#include <QCoreApplication>

SavePathRegistry* SavePathRegistry::current()
{
    return dynamic_cast<SavePathRegistry*>(QCoreApplication::instance());
}
