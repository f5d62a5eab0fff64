#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include "resources/PackFiles.h"
#include "resources/Resource.h"

class TexturePack;

// Reads a texture pack's "pack.txt" and "pack.png", both at the top of the archive or folder.
namespace TexturePackUtils {

// Failures give the reason.
PackFiles::ReadResult process(TexturePack& pack);
// Only an entry named exactly "pack.txt" counts.
PackFiles::ReadResult processZIP(TexturePack& pack);
PackFiles::ReadResult processFolder(TexturePack& pack);
// The bytes as UTF-8 text become the description.
PackFiles::ReadResult processPackTXT(TexturePack& pack, QByteArray&& data);
// The pack's picture; a null image when there is none. May run on any thread.
QImage processPackPNG(ResourceType type, const QString& path);

// A pack whose "pack.txt" is there and not empty.
bool validate(QFileInfo file);

}  // namespace TexturePackUtils
