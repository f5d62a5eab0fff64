/*
 * Turns the JSON of a Solder server into the plain records of the header. Both readers take the
 * required keys one by one and return the first error they meet, so nothing after a bad value is
 * read. List entries are appended without clearing what the record already holds, so a caller
 * passes a fresh one.
 */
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

std::expected<void, QString> loadPackBuild(PackBuild& build, const QJsonObject& object)
{
    auto minecraft = Json::requireIsType<QString>(object, QStringLiteral("minecraft"));
    if (!minecraft)
        return std::unexpected(minecraft.error());
    build.minecraft = *minecraft;
    auto mods = Json::requireIsType<QJsonArray>(object, QStringLiteral("mods"));
    if (!mods)
        return std::unexpected(mods.error());
    for (const QJsonValue& element : *mods) {
        auto modObject = Json::requireIsType<QJsonObject>(element);
        if (!modObject)
            return std::unexpected(modObject.error());
        PackBuildMod mod;
        // A failure in one of these three ends the whole reading, and the mod is not appended; the
        // mods before it stay in the build.
        for (auto [key, field] : {std::pair{"name", &mod.name}, std::pair{"md5", &mod.md5}, std::pair{"url", &mod.url}}) {
            auto value = Json::requireIsType<QString>(*modObject, QLatin1String(key));
            if (!value)
                return std::unexpected(value.error());
            *field = *value;
        }
        // Optional, unlike the three above: toString gives an empty string for a missing key or
        // for a value that is not text, such as the number 2.
        mod.version = modObject->value(QLatin1String("version")).toString();
        build.mods.append(mod);
    }
    return {};
}

}  // namespace TechnicSolder
