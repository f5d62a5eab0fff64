/*
 * Forwards the public slot to the work a derived tool implements.
 */
#include "launch/BaseDetachedTool.h"

void BaseDetachedTool::run()
{
    runImpl();
}
