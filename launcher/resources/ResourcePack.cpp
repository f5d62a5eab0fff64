/*
 * Gives resource packs their own fallback icon and format table.
 */
#include "resources/ResourcePack.h"

QIcon ResourcePack::fallbackIcon() const
{
    return QIcon::fromTheme(QStringLiteral("resourcepacks"));
}

PackFormats::Table ResourcePack::mappings() const
{
    return PackFormats::resourcePackTable();
}
