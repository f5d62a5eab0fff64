/*
 * Wraps ShaderPackUtils::process for a pack task; the record, captured by reference, must outlive
 * it.
 */
#include "resources/LocalShaderPackParseTask.h"

#include "resources/ShaderPack.h"
#include "resources/ShaderPackUtils.h"

LocalShaderPackParseTask::LocalShaderPackParseTask(int token, ShaderPack& record)
    : PackParseTask(token, {[&record] { return ShaderPackUtils::process(record); }})
{
}
