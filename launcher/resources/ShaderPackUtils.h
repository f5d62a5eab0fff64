#pragma once

// Least form of the shader pack check, without a record. The packs work replaces it.

#include <QFileInfo>

namespace ShaderPackUtils {

// An archive or folder holding a "shaders" folder, at its top or (archives) one folder down or deeper.
bool validate(const QFileInfo& file);

}  // namespace ShaderPackUtils
