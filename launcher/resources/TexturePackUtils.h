#pragma once

// Least form of the texture pack reader: the text of "pack.txt". The packs work replaces it.

#include <QByteArray>
#include <QFileInfo>

class TexturePack;

namespace TexturePackUtils {

// Reads "pack.txt" at the top of an archive or folder pack into the record; false when there is none.
bool process(TexturePack& pack);
// A pack whose "pack.txt" is there and not empty.
bool validate(const QFileInfo& file);

}  // namespace TexturePackUtils
