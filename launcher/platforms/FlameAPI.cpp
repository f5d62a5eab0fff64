#include "platforms/FlameAPI.h"

const FlameAPI& FlameAPI::get()
{
    static const FlameAPI instance;
    return instance;
}

std::expected<ModPlatform::IndexedVersion, QString> FlameAPI::loadIndexedPackVersion(const QJsonObject&, ModPlatform::ResourceType) const
{
    return std::unexpected(QStringLiteral("CurseForge is not available"));
}
