#pragma once

#include <QFileInfo>

#include "resources/PackFiles.h"

class ShaderPack;

// Recognises shader packs by their layout: a "shaders" folder at the top, or (archives) below a folder.
namespace ShaderPackUtils {

// Failures give the reason.
PackFiles::ReadResult process(ShaderPack& pack);
// On success the record's format becomes valid; on failure it is left as it was.
PackFiles::ReadResult processZIP(ShaderPack& pack);
PackFiles::ReadResult processFolder(ShaderPack& pack);

bool validate(QFileInfo file);

}  // namespace ShaderPackUtils
