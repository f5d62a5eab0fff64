#include "accounts/AuthEnvironment.h"

#include <QCoreApplication>

namespace {
AuthEnvironment* s_override = nullptr;
}

AuthEnvironment* AuthEnvironment::current()
{
    if (s_override)
        return s_override;
    return dynamic_cast<AuthEnvironment*>(QCoreApplication::instance());
}

void AuthEnvironment::setCurrent(AuthEnvironment* environment)
{
    s_override = environment;
}
