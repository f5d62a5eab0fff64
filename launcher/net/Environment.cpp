#include "net/Environment.h"

#include <QCoreApplication>

namespace Net {

namespace {
Environment* s_override = nullptr;
}

Environment* Environment::current()
{
    if (s_override)
        return s_override;
    return dynamic_cast<Environment*>(QCoreApplication::instance());
}

void Environment::setCurrent(Environment* environment)
{
    s_override = environment;
}

QString serviceAddress(const QString& overrideKey, const QString& builtIn)
{
    const Environment* environment = Environment::current();
    const QString override = environment ? environment->serviceAddressOverride(overrideKey) : QString();
    return override.isEmpty() ? builtIn : override;
}

}  // namespace Net
