/*
 * Supplies one fixed record per platform, filled by position, so the values must follow the
 * struct's field order: name, icon, id, cache base, debug name.
 */
#include "ui/download/ResourceProviderData.h"

namespace ResourceDownload {

ResourceProviderData prepareFlame()
{
    return {QStringLiteral("CurseForge"), QIcon::fromTheme(QStringLiteral("flame")), QStringLiteral("curseforge"),
            QStringLiteral("FlameMods"), QStringLiteral("Flame")};
}

ResourceProviderData prepareModrinth()
{
    return {QStringLiteral("Modrinth"), QIcon::fromTheme(QStringLiteral("modrinth")), QStringLiteral("modrinth"),
            QStringLiteral("ModrinthPacks"), QStringLiteral("Modrinth")};
}

}  // namespace ResourceDownload
