#include "java/JavaEnvironment.h"

#include <QCoreApplication>

namespace {
JavaEnvironment* s_override = nullptr;
}

JavaEnvironment* JavaEnvironment::current()
{
    if (s_override)
        return s_override;
    return dynamic_cast<JavaEnvironment*>(QCoreApplication::instance());
}

void JavaEnvironment::setCurrent(JavaEnvironment* environment)
{
    s_override = environment;
}
