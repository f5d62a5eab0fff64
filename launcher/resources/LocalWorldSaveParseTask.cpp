/*
 * Turns the yes-or-no answer of WorldSaveUtils::process into a read result with an error text; the
 * record, captured by reference, must outlive the reading.
 */
#include "resources/LocalWorldSaveParseTask.h"

#include "resources/WorldSave.h"
#include "resources/WorldSaveUtils.h"

LocalWorldSaveParseTask::LocalWorldSaveParseTask(int token, WorldSave& record)
    : PackParseTask(token, {[&record]() -> PackFiles::ReadResult {
                        if (WorldSaveUtils::process(record))
                            return {};
                        return std::unexpected(tr("this is not a world"));
                    }})
{
}
