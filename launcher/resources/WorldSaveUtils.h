#pragma once

#include <QFileInfo>

class WorldSave;

// Recognises world saves inside archives and folders: a "level.dat" directly inside a first-level folder,
// or inside a folder of a top-level "saves" folder.
namespace WorldSaveUtils {

bool process(WorldSave& save);
// On success the record holds the world folder's name and the layout; on failure both stay as they were.
bool processZIP(WorldSave& save);
bool processFolder(WorldSave& save);

bool validate(QFileInfo file);

}  // namespace WorldSaveUtils
