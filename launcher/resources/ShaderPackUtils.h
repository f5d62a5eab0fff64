#pragma once

#include <QFileInfo>

class ShaderPack;

// Recognises shader packs by their layout: a "shaders" folder at the top, or (archives) below a folder.
namespace ShaderPackUtils {

bool process(ShaderPack& pack);
// On success the record's format becomes valid; on failure it is left as it was.
bool processZIP(ShaderPack& pack);
bool processFolder(ShaderPack& pack);

bool validate(QFileInfo file);

}  // namespace ShaderPackUtils
