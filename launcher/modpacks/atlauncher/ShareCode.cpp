/*
 * Reads the reply to a share code from JSON into plain records, from the outside in:
 * loadShareCodeResponse takes the status and hands data to loadShareCode, which passes each
 * optional mod to loadShareCodeMod. Errors return unchanged through the same chain.
 */
#include "modpacks/atlauncher/ShareCode.h"

#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ATLauncher {

// Both keys are required, so a missing selected is an error and not a quiet false.
std::expected<void, QString> loadShareCodeMod(ShareCodeMod& mod, const QJsonObject& object)
{
    auto selected = Json::requireIsType<bool>(object, QStringLiteral("selected"));
    if (!selected)
        return std::unexpected(selected.error());
    mod.selected = *selected;
    auto name = Json::requireIsType<QString>(object, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    mod.name = *name;
    return {};
}

std::expected<void, QString> loadShareCode(ShareCode& code, const QJsonObject& object)
{
    auto pack = Json::requireIsType<QString>(object, QStringLiteral("pack"));
    if (!pack)
        return std::unexpected(pack.error());
    code.pack = *pack;
    auto version = Json::requireIsType<QString>(object, QStringLiteral("version"));
    if (!version)
        return std::unexpected(version.error());
    code.version = *version;
    // The list sits one level down, at mods.optional. Both levels must exist, but an empty array
    // is fine and gives no mods.
    auto mods = Json::requireIsType<QJsonObject>(object, QStringLiteral("mods"));
    if (!mods)
        return std::unexpected(mods.error());
    auto optional = Json::requireIsType<QJsonArray>(*mods, QStringLiteral("optional"));
    if (!optional)
        return std::unexpected(optional.error());
    // Entries keep their order, and duplicates are not merged.
    for (const QJsonValue& element : *optional) {
        auto entry = Json::requireIsType<QJsonObject>(element);
        if (!entry)
            return std::unexpected(entry.error());
        ShareCodeMod mod;
        if (auto read = loadShareCodeMod(mod, *entry); !read)
            return read;
        code.mods.append(mod);
    }
    return {};
}

// Success means only that the reply was readable, so callers must still check response.error.
std::expected<void, QString> loadShareCodeResponse(ShareCodeResponse& response, const QJsonObject& object)
{
    auto error = Json::requireIsType<bool>(object, QStringLiteral("error"));
    if (!error)
        return std::unexpected(error.error());
    response.error = *error;
    auto code = Json::requireIsType<int>(object, QStringLiteral("code"));
    if (!code)
        return std::unexpected(code.error());
    response.code = *code;
    // An absent or null message leaves the text empty; any other kind than text is an error.
    if (object.contains(QStringLiteral("message")) && !object.value(QStringLiteral("message")).isNull()) {
        auto message = Json::requireIsType<QString>(object, QStringLiteral("message"));
        if (!message)
            return std::unexpected(message.error());
        response.message = *message;
    }
    // Placed after code and message so that a refusal still delivers both. {"error": true, "code":
    // 404, "message": null} succeeds here without needing data.
    if (response.error)
        return {};
    auto data = Json::requireIsType<QJsonObject>(object, QStringLiteral("data"));
    if (!data)
        return std::unexpected(data.error());
    return loadShareCode(response.data, *data);
}

}  // namespace ATLauncher
