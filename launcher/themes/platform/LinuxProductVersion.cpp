/*
 * Gives the empty answer of a system without a Windows version.
 */
#include "themes/platform/ProductVersion.h"

namespace ThemePlatform {

QString windowsProductVersion()
{
    return QString();
}

}  // namespace ThemePlatform
