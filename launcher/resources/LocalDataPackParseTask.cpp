/*
 * Wraps DataPackUtils::process for a pack task; the caller's record must outlive the reading.
 */
#include "resources/LocalDataPackParseTask.h"

#include "resources/DataPack.h"
#include "resources/DataPackUtils.h"

LocalDataPackParseTask::LocalDataPackParseTask(int token, DataPack* record)
    : PackParseTask(token, {[record] { return DataPackUtils::process(*record); }, false})
{
}
