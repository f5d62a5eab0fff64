/*
 * Reads a modpack manifest from disk into plain records, checking the fields it cannot do without
 * and putting defaults in place of the optional ones. loadManifest() goes from the outside in:
 * type and format version first, then the Minecraft block, then the file list, and the first error
 * ends the reading. The small helpers supply the defaults, while Json::requireIsType reports what
 * is missing or of the wrong type. Values are stored as they are read, so isLoaded is what marks a
 * complete record.
 */
#include "modpacks/flame/FlameManifest.h"

#include "filesystem/FileIO.h"
#include "utils/Json.h"

namespace Flame {

namespace {

// The fallback covers a missing key and a value of another type, but not an empty string: a name
// of "" stays empty and does not become "Unnamed".
QString textOr(const QJsonObject& object, const QString& key, const QString& fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

// A whole number, or the fallback for anything else.
int integerOr(const QJsonObject& object, const QString& key, int fallback)
{
    const auto value = Json::requireIsType<int>(object.value(key), QString());
    return value ? *value : fallback;
}

// There is no conversion: the number 1 or the text "true" gives the fallback.
bool boolOr(const QJsonObject& object, const QString& key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

std::expected<void, QString> loadMinecraft(Manifest::Minecraft& minecraft, const QJsonObject& object)
{
    const auto version = Json::requireIsType<QString>(object, QStringLiteral("version"));
    if (!version)
        return std::unexpected(version.error());
    minecraft.version = *version;
    minecraft.libraries = textOr(object, QStringLiteral("libraries"), QString());
    // A missing or non-array "modLoaders" becomes an empty array, which leaves the pack without a
    // loader. Within the array, an entry without a text id is an error.
    for (const QJsonValue& element : object.value(QLatin1String("modLoaders")).toArray()) {
        const auto loader = Json::requireIsType<QJsonObject>(element, QStringLiteral("Value"));
        if (!loader)
            return std::unexpected(loader.error());
        const auto id = Json::requireIsType<QString>(*loader, QStringLiteral("id"));
        if (!id)
            return std::unexpected(id.error());
        minecraft.modLoaders.append({*id, boolOr(*loader, QStringLiteral("primary"), false)});
    }
    minecraft.recommendedRam = integerOr(object, QStringLiteral("recommendedRam"), 0);
    return {};
}

std::expected<void, QString> loadFiles(QMap<int, File>& files, const QJsonArray& array)
{
    for (const QJsonValue& element : array) {
        const auto object = Json::requireIsType<QJsonObject>(element, QStringLiteral("Value"));
        if (!object)
            return std::unexpected(object.error());
        File file;
        const auto projectId = Json::requireIsType<int>(*object, QStringLiteral("projectID"));
        if (!projectId)
            return std::unexpected(projectId.error());
        const auto fileId = Json::requireIsType<int>(*object, QStringLiteral("fileID"));
        if (!fileId)
            return std::unexpected(fileId.error());
        file.projectId = *projectId;
        file.fileId = *fileId;
        // A file counts as required unless the manifest says otherwise with a real boolean.
        file.required = boolOr(*object, QStringLiteral("required"), true);
        // The map is keyed by file id, so a repeated id replaces the earlier entry: file 10 listed
        // for project 1 and then for project 2 ends up with project 2.
        files.insert(file.fileId, file);
    }
    return {};
}

}  // namespace

std::expected<void, QString> loadManifest(Manifest& manifest, const QString& path)
{
    const QString label = QStringLiteral("Document");
    const auto bytes = FS::read(path);
    if (!bytes)
        return std::unexpected(QStringLiteral("%1: Error reading file: %2").arg(label, bytes.error()));
    const auto root = Json::requireObject(*bytes, label);
    if (!root)
        return std::unexpected(root.error());

    const auto type = Json::requireIsType<QString>(*root, QStringLiteral("manifestType"));
    if (!type)
        return std::unexpected(type.error());
    manifest.manifestType = *type;
    // Checked before the other fields, so that some other JSON file gets this message and not a
    // complaint about a missing field.
    if (manifest.manifestType != QLatin1String("minecraftModpack"))
        return std::unexpected(QStringLiteral("Not a modpack manifest!"));

    const auto version = Json::requireIsType<int>(*root, QStringLiteral("manifestVersion"));
    if (!version)
        return std::unexpected(version.error());
    manifest.manifestVersion = *version;
    // Only format 1 is read; a manifest with 2 ends here with "Unknown manifest version (2)".
    if (manifest.manifestVersion != 1)
        return std::unexpected(QStringLiteral("Unknown manifest version (%1)").arg(manifest.manifestVersion));

    const auto minecraft = Json::requireIsType<QJsonObject>(*root, QStringLiteral("minecraft"));
    if (!minecraft)
        return std::unexpected(minecraft.error());
    if (auto loaded = loadMinecraft(manifest.minecraft, *minecraft); !loaded)
        return loaded;

    manifest.name = textOr(*root, QStringLiteral("name"), QStringLiteral("Unnamed"));
    manifest.version = textOr(*root, QStringLiteral("version"), QString());
    manifest.author = textOr(*root, QStringLiteral("author"), QStringLiteral("Anonymous"));
    // As with the loaders, a missing "files" array is read as an empty one and is not an error.
    if (auto loaded = loadFiles(manifest.files, root->value(QLatin1String("files")).toArray()); !loaded)
        return loaded;
    manifest.overrides = textOr(*root, QStringLiteral("overrides"), QStringLiteral("overrides"));
    // Set last, after every check has passed, because callers can tell a partly filled record only
    // by this flag.
    manifest.isLoaded = true;
    return {};
}

}  // namespace Flame
