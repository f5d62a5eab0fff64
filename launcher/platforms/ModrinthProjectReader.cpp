/*
 * Turns one Modrinth project object into an IndexedPack and maps resource kinds to and from
 * Modrinth's type names. loadIndexedPack settles the id and title first, since these are the
 * required members, then the kind, addresses, logo, authors and side, and ends with
 * loadExtraPackData. Other members are read leniently: a missing or non-text one becomes an empty
 * string. Failures travel back as the error text of the JSON helper.
 */
#include "platforms/ModrinthProjectReader.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

#include <array>
#include <utility>

#include "filesystem/Paths.h"
#include "platforms/PlatformSites.h"
#include "utils/Json.h"

using ModPlatform::IndexedPack;
using ModPlatform::ResourceType;
using ModPlatform::Side;

namespace Modrinth::Parse {

namespace {

// Read in both directions: by name for "project_type" and by kind for the search parameter.
// UNKNOWN has no row, so asking for its parameter logs a warning.
const std::array<std::pair<ResourceType, const char*>, 5> g_resourceTypeMap = {{
    {ResourceType::MOD, "mod"},
    {ResourceType::RESOURCE_PACK, "resourcepack"},
    {ResourceType::SHADER_PACK, "shader"},
    {ResourceType::DATA_PACK, "datapack"},
    {ResourceType::MODPACK, "modpack"},
}};

QString text(const QJsonObject& obj, const char* key)
{
    return obj.value(QLatin1String(key)).toString();
}

ResourceType projectTypeOf(const QJsonObject& obj)
{
    const QString name = text(obj, "project_type");
    for (const auto& [type, typeName] : g_resourceTypeMap) {
        if (name == QLatin1String(typeName))
            return type;
    }
    qWarning() << "Invalid resource type for Modrinth API!" << name;
    return ResourceType::UNKNOWN;
}

// The kind named by "project_type", unless the loaders or project types list "datapack".
ResourceType resourceTypeOf(const QJsonObject& obj)
{
    // Read before the datapack check, so an unknown "project_type" is logged even when the result
    // is DATA_PACK.
    const ResourceType named = projectTypeOf(obj);
    const QString datapack = QStringLiteral("datapack");
    if (obj.value(QLatin1String("loaders")).toArray().contains(datapack) ||
        obj.value(QLatin1String("all_project_types")).toArray().contains(datapack))
        return ResourceType::DATA_PACK;
    return named;
}

// The logo is cached under this name, so it must stay one plain file name whatever the slug holds.
QString logoNameOf(const QString& slug, const QString& logoUrl)
{
    // fileName leaves out the query, so slug "abc" with an address ending in "icon.webp?v=2" gives
    // "abc.webp". Without a dot the suffix is empty and "abc." goes to plainFileName.
    const QString fileName = QUrl(logoUrl, QUrl::TolerantMode).fileName(QUrl::FullyDecoded);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    return FS::plainFileName(QStringLiteral("%1.%2").arg(slug, suffix));
}

// A side counts as supported when it is "required" or "optional"; another text or a missing key
// does not count. Client "required" with server "unsupported" gives CLIENT. When neither side
// counts, the value the record already had is kept.
Side sideOf(const QJsonObject& obj, Side current)
{
    const auto supported = [&obj](const char* key) {
        const QString value = text(obj, key);
        return value == QLatin1String("required") || value == QLatin1String("optional");
    };
    const bool client = supported("client_side");
    const bool server = supported("server_side");
    if (client && server)
        return Side::BOTH;
    if (server)
        return Side::SERVER;
    if (client)
        return Side::CLIENT;
    return current;
}

// Links, donation links, status and the long description.
std::expected<void, QString> loadExtraPackData(IndexedPack& pack, const QJsonObject& obj)
{
    for (const auto& [field, key] : {std::pair{&pack.issuesUrl, "issues_url"}, std::pair{&pack.sourceUrl, "source_url"},
                                     std::pair{&pack.wikiUrl, "wiki_url"}, std::pair{&pack.discordUrl, "discord_url"}}) {
        *field = text(obj, key);
        // Drops a single trailing slash, so "wiki/" becomes "wiki" and "wiki//" becomes "wiki/".
        if (field->endsWith(QLatin1Char('/')))
            field->chop(1);
    }
    for (const QJsonValue& value : obj.value(QLatin1String("donation_urls")).toArray()) {
        // An entry that is not an object fails the whole load, before status and body are set.
        const auto entry = Json::requireIsType<QJsonObject>(value, QStringLiteral("Value"));
        if (!entry)
            return std::unexpected(entry.error());
        pack.donate.append({text(*entry, "id"), text(*entry, "platform"), text(*entry, "url")});
    }
    pack.status = text(obj, "status");
    pack.body = text(obj, "body").remove(QStringLiteral("<br>"));
    // Tested after the "<br>" texts are removed, so a body made only of them counts as not loaded.
    pack.extraDataLoaded = !pack.body.isEmpty();
    return {};
}

}  // namespace

std::expected<void, QString> loadIndexedPack(IndexedPack& pack, const QJsonObject& obj)
{
    pack.addonId = text(obj, "project_id");
    // "id" is required only when "project_id" is missing, empty or not a text.
    if (pack.addonId.toString().isEmpty()) {
        const auto id = Json::requireIsType<QString>(obj, QStringLiteral("id"));
        if (!id)
            return std::unexpected(id.error());
        pack.addonId = *id;
    }
    pack.provider = ModPlatform::ResourceProvider::MODRINTH;

    const auto title = Json::requireIsType<QString>(obj, QStringLiteral("title"));
    if (!title)
        return std::unexpected(title.error());
    pack.name = *title;
    pack.resourceType = resourceTypeOf(obj);

    pack.slug = text(obj, "slug");
    // Without a slug the address stays empty instead of ending in a bare "/mod/".
    pack.websiteUrl = pack.slug.isEmpty() ? QString() : QStringLiteral("%1/mod/%2").arg(ModPlatform::modrinthSite(), pack.slug);
    pack.description = text(obj, "description");
    pack.logoUrl = text(obj, "icon_url");
    pack.logoName = logoNameOf(pack.slug, pack.logoUrl);
    // An object without "author" leaves the authors already in the record untouched.
    if (obj.contains(QLatin1String("author"))) {
        const QString author = text(obj, "author");
        pack.authors = {{author, QStringLiteral("%1/user/%2").arg(ModPlatform::modrinthSite(), author)}};
    }
    pack.side = sideOf(obj, pack.side);

    // Cleared first because loadExtraPackData may fail before it sets the flag; a refilled record
    // would otherwise keep true from an earlier load.
    pack.extraDataLoaded = false;
    return loadExtraPackData(pack, obj);
}

QString resourceTypeParameter(ResourceType type)
{
    for (const auto& [known, name] : g_resourceTypeMap) {
        if (known == type)
            return QString::fromLatin1(name);
    }
    qWarning() << "Invalid resource type for Modrinth API!" << static_cast<int>(type);
    return {};
}

}  // namespace Modrinth::Parse
