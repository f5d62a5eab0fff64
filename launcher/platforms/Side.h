#pragma once

#include <QMetaType>

namespace ModPlatform {

// The side of the game a project or file is meant for; the client and server bits combine.
enum class Side : quint8 { NONE = 0, CLIENT = 1, SERVER = 2, BOTH = 3 };

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::Side)
