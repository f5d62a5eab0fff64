/*
 * Reads and replaces the program's current Java environment, which ProcessCurrent keeps.
 */
#include "java/JavaEnvironment.h"

#include "utils/ProcessCurrent.h"

JavaEnvironment* JavaEnvironment::current()
{
    return ProcessCurrent<JavaEnvironment>::get();
}

void JavaEnvironment::setCurrent(JavaEnvironment* environment)
{
    ProcessCurrent<JavaEnvironment>::set(environment);
}
