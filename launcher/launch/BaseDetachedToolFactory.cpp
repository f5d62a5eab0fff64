/*
 * Narrows the factory's generic tool to a detached one with a run-time checked cast.
 */
#include "launch/BaseDetachedToolFactory.h"

#include "launch/BaseDetachedTool.h"

BaseDetachedTool* BaseDetachedToolFactory::createDetachedTool(BaseInstance* instance, QObject* parent)
{
    return qobject_cast<BaseDetachedTool*>(createTool(instance, parent));
}
