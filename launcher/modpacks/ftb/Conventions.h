#pragma once

#include "components/ModLoaderType.h"

#include <QString>

#include <optional>

namespace FTB {

// The mod loader the FTB sources name "neoforge", "forge", "fabric" and so on (case-sensitive); nothing
// for a name they do not use.
std::optional<ModLoaderType> loaderOfName(const QString& name);

// The icon key an FTB instance gets: "ftb_logo" in place of "default", else the one chosen.
QString iconKeyFor(const QString& chosen);

}  // namespace FTB
