/*
 * Reads and sets the process-wide launch environment; ProcessCurrent holds the pointer for both
 * accessors.
 */
#include "launch/LaunchEnvironment.h"

#include "utils/ProcessCurrent.h"

LaunchEnvironment* LaunchEnvironment::current()
{
    return ProcessCurrent<LaunchEnvironment>::get();
}

void LaunchEnvironment::setCurrent(LaunchEnvironment* environment)
{
    ProcessCurrent<LaunchEnvironment>::set(environment);
}
