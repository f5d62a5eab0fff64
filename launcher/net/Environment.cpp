/*
 * Keeps the process's current environment in ProcessCurrent and looks up service addresses in it,
 * falling back to the built-in address when there is no environment or its override is empty.
 */
#include "net/Environment.h"

#include "utils/ProcessCurrent.h"

namespace Net {

Environment* Environment::current()
{
    return ProcessCurrent<Environment>::get();
}

void Environment::setCurrent(Environment* environment)
{
    ProcessCurrent<Environment>::set(environment);
}

QString serviceAddress(const QString& overrideKey, const QString& builtIn)
{
    const Environment* environment = Environment::current();
    const QString override = environment ? environment->serviceAddressOverride(overrideKey) : QString();
    return override.isEmpty() ? builtIn : override;
}

}  // namespace Net
