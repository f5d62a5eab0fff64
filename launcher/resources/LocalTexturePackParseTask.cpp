/*
 * Wraps TexturePackUtils::process for a pack task; the record, captured by reference, must outlive
 * the reading.
 */
#include "resources/LocalTexturePackParseTask.h"

#include "resources/TexturePack.h"
#include "resources/TexturePackUtils.h"

LocalTexturePackParseTask::LocalTexturePackParseTask(int token, TexturePack& record)
    : PackParseTask(token, {[&record] { return TexturePackUtils::process(record); }})
{
}
