#pragma once

// Least form of the world save check, without a record. The packs work replaces it.

#include <QFileInfo>

namespace WorldSaveUtils {

// An archive or folder holding a world: a folder with a "level.dat" at its top, or inside "saves".
bool validate(const QFileInfo& file);

}  // namespace WorldSaveUtils
