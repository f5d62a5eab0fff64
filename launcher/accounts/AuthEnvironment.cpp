/*
 * Both accessors forward to ProcessCurrent, so getter and setter share one slot per process.
 */
#include "accounts/AuthEnvironment.h"

#include "utils/ProcessCurrent.h"

AuthEnvironment* AuthEnvironment::current()
{
    return ProcessCurrent<AuthEnvironment>::get();
}

void AuthEnvironment::setCurrent(AuthEnvironment* environment)
{
    ProcessCurrent<AuthEnvironment>::set(environment);
}
