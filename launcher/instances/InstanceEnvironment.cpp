/*
 * Supplies what an environment without launches answers: no accounts, no profilers, no folder
 * arguments, and a launch that does nothing. The current environment is kept by ProcessCurrent,
 * which the static methods read and set.
 */
#include "instances/InstanceEnvironment.h"

#include "utils/ProcessCurrent.h"

InstanceEnvironment* InstanceEnvironment::current()
{
    return ProcessCurrent<InstanceEnvironment>::get();
}

void InstanceEnvironment::setCurrent(InstanceEnvironment* environment)
{
    ProcessCurrent<InstanceEnvironment>::set(environment);
}

void InstanceEnvironment::launch(MinecraftInstance*, bool, const shared_qobject_ptr<MinecraftAccount>&) {}

AccountList* InstanceEnvironment::accounts() const
{
    return nullptr;
}

QList<InstanceEnvironment::ProfilerChoice> InstanceEnvironment::profilers() const
{
    return {};
}

QStringList InstanceEnvironment::dataFolderArguments() const
{
    return {};
}
