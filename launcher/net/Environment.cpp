#include "net/Environment.h"

namespace Net {

namespace {
Environment* s_current = nullptr;
}

Environment* Environment::current()
{
    return s_current;
}

void Environment::setCurrent(Environment* environment)
{
    s_current = environment;
}

QString serviceAddress(const QString& overrideKey, const QString& builtIn)
{
    const Environment* environment = Environment::current();
    const QString override = environment ? environment->serviceAddressOverride(overrideKey) : QString();
    return override.isEmpty() ? builtIn : override;
}

}  // namespace Net
