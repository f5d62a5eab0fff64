#pragma once

#include <QMetaType>

namespace ModPlatform {

// The mod platform a project, file or metadata record belongs to. Stored as one byte in metadata files.
enum class ResourceProvider : quint8 { MODRINTH = 0, FLAME = 1 };

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::ResourceProvider)
