#pragma once

#include <QString>

namespace ThemePlatform {

// The Windows product version ("10", "11"), which decides whether the Windows 11 style is offered; empty
// on other systems, which have no such style.
QString windowsProductVersion();

}  // namespace ThemePlatform
