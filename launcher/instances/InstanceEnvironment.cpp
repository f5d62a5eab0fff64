#include "instances/InstanceEnvironment.h"

namespace {
InstanceEnvironment* s_current = nullptr;
}

InstanceEnvironment* InstanceEnvironment::current()
{
    return s_current;
}

void InstanceEnvironment::setCurrent(InstanceEnvironment* environment)
{
    s_current = environment;
}
