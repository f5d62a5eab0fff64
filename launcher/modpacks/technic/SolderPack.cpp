#include "modpacks/technic/SolderPack.h"

#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace TechnicSolder {

std::expected<void, QString> loadPack(Pack& pack, const QJsonObject& object)
{
    auto recommended = Json::requireIsType<QString>(object, QStringLiteral("recommended"));
    if (!recommended)
        return std::unexpected(recommended.error());
    pack.recommended = *recommended;
    auto latest = Json::requireIsType<QString>(object, QStringLiteral("latest"));
    if (!latest)
        return std::unexpected(latest.error());
    pack.latest = *latest;
    auto builds = Json::requireIsType<QJsonArray>(object, QStringLiteral("builds"));
    if (!builds)
        return std::unexpected(builds.error());
    for (const QJsonValue& element : *builds) {
        auto build = Json::requireIsType<QString>(element);
        if (!build)
            return std::unexpected(build.error());
        pack.builds.append(*build);
    }
    return {};
}

}  // namespace TechnicSolder
