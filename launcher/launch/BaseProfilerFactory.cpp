/*
 * Narrows the generic tool a factory creates to a profiler with a run-time checked cast.
 */
#include "launch/BaseProfilerFactory.h"

#include "launch/BaseProfiler.h"

BaseProfiler* BaseProfilerFactory::createProfiler(BaseInstance* instance, QObject* parent)
{
    return qobject_cast<BaseProfiler*>(createTool(instance, parent));
}
