#pragma once

#include <QByteArray>
#include <QString>

#include "resources/ModDetails.h"

namespace ModUtils {

// The largest ".nilmod.css" read: the style sheet's lazy patterns take quadratic time on an unclosed block.
constexpr qsizetype NilModCssReadLimit = 64 * 1024;

// A NilLoader mod's "<id>.nilmod.css" entry; the id is the entry name without ".nilmod.css".
ModDetails ReadNilModInfo(const QByteArray& contents, const QString& fileName);

}  // namespace ModUtils
