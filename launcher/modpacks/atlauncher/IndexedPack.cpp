/*
 * Reads one pack entry from JSON, checking required keys one by one and returning the first error.
 * Values go straight into the caller's pack as they are read, so after a failure it is partly
 * filled and should not be used.
 */
#include "modpacks/atlauncher/IndexedPack.h"

#include "modpacks/PackNames.h"
#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ATLauncher {

namespace {

std::expected<void, QString> loadIndexedVersion(IndexedVersion& version, const QJsonObject& object)
{
    auto name = Json::requireIsType<QString>(object, QStringLiteral("version"));
    if (!name)
        return std::unexpected(name.error());
    auto minecraft = Json::requireIsType<QString>(object, QStringLiteral("minecraft"));
    if (!minecraft)
        return std::unexpected(minecraft.error());
    // Assigned only once both keys have been read, so a failed call leaves the version untouched.
    version.version = *name;
    version.minecraft = *minecraft;
    return {};
}

}  // namespace

std::expected<void, QString> loadIndexedPack(IndexedPack& pack, const QJsonObject& object)
{
    auto id = Json::requireIsType<int>(object, QStringLiteral("id"));
    if (!id)
        return std::unexpected(id.error());
    pack.id = *id;
    auto position = Json::requireIsType<int>(object, QStringLiteral("position"));
    if (!position)
        return std::unexpected(position.error());
    pack.position = *position;
    auto name = Json::requireIsType<QString>(object, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    pack.name = *name;
    auto type = Json::requireIsType<QString>(object, QStringLiteral("type"));
    if (!type)
        return std::unexpected(type.error());
    // Only the exact text "private" makes a pack private; every other string counts as public.
    pack.type = *type == QLatin1String("private") ? PackType::Private : PackType::Public;

    auto versions = Json::requireIsType<QJsonArray>(object, QStringLiteral("versions"));
    if (!versions)
        return std::unexpected(versions.error());
    for (const QJsonValue& element : *versions) {
        auto entry = Json::requireIsType<QJsonObject>(element);
        if (!entry)
            return std::unexpected(entry.error());
        IndexedVersion version;
        if (auto read = loadIndexedVersion(version, *entry); !read)
            return read;
        // Appends without clearing, so the caller should pass a fresh pack; a reused one keeps its
        // earlier versions.
        pack.versions.append(version);
    }

    // Optional keys: a missing or mistyped value becomes false or an empty string instead of an
    // error.
    pack.system = object.value(QStringLiteral("system")).toBool(false);
    pack.description = object.value(QStringLiteral("description")).toString();
    // Derived from the name, so it must follow that read: "All Of It 2!" becomes "allofit2.png".
    pack.safeName = PackNames::logoFileName(pack.name);
    return {};
}

}  // namespace ATLauncher
