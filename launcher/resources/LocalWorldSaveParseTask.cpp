#include "resources/LocalWorldSaveParseTask.h"

#include "resources/WorldSave.h"
#include "resources/WorldSaveUtils.h"

LocalWorldSaveParseTask::LocalWorldSaveParseTask(int token, WorldSave& record)
    : PackParseTask(token, {[&record] { return WorldSaveUtils::process(record); }, tr("this is not a world")})
{
}
