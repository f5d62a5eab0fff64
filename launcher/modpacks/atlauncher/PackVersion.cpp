/*
 * Turns a pack version's JSON manifest into a PackVersion record, working only in memory.
 * loadVersion reads the two required texts, then runs three group readers in turn, and these pass
 * nested objects and array elements to the smaller readers. The first failure ends the whole
 * reading, and its text travels up unchanged while the half-filled record is dropped. Required
 * values go through read; optionalText and flag let a missing or mistyped value pass as empty or
 * false. Keywords become enum values through fixed tables, where an unrecognised mod or download
 * type is kept as Unknown but an unrecognised loader is an error.
 */
#include "modpacks/atlauncher/PackVersion.h"

#include "utils/Json.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <utility>

namespace ATLauncher {

namespace {

// T is deduced from out, so the type of the receiving field decides which JSON kind is required.
// On failure out keeps its former value, because it is assigned only after the check.
template <typename T>
ReadResult read(const QJsonObject& object, const QString& key, T& out)
{
    auto value = Json::requireIsType<T>(object, key);
    if (!value)
        return std::unexpected(value.error());
    out = std::move(*value);
    return {};
}

// Optional values read leniently: missing or of another kind gives the empty value.
QString optionalText(const QJsonObject& object, const QString& key)
{
    // toString does not convert: the number 12 gives an empty text, not "12".
    return object.value(key).toString();
}

// Only a JSON true counts; the text "true" and the number 1 both read as false, without an error.
bool flag(const QJsonObject& object, const QString& key)
{
    return object.value(key).toBool();
}

// A member that, when present, must be an object; absent it reads as empty.
ReadResult presentObject(const QJsonObject& object, const QString& key, QJsonObject& out)
{
    // Cleared first because readMainParts reuses one variable for several keys. If mainClass
    // depends on "A" and extraArguments is absent, the arguments would otherwise inherit "A".
    out = {};
    // contains is also true for an explicit null, so a null goes on to the type check instead of
    // counting as absent.
    if (!object.contains(key))
        return {};
    return read(object, key, out);
}

// A member that, when present, must be an array of objects, each read into a record appended to list.
template <typename Record, typename Reader>
ReadResult readRecords(const QJsonObject& object, const QString& key, QList<Record>& list, Reader reader)
{
    if (!object.contains(key))
        return {};
    QJsonArray array;
    if (auto result = read(object, key, array); !result)
        return result;
    for (const QJsonValue& element : std::as_const(array)) {
        auto elementObject = Json::requireIsType<QJsonObject>(element, QStringLiteral("Value"));
        if (!elementObject)
            return std::unexpected(elementObject.error());
        // A fresh record for each element, so a key that one element omits gets its default and
        // not the value of the element before.
        Record record{};
        if (auto result = reader(record, *elementObject); !result)
            return result;
        // Elements ahead of a faulty one have already been appended, so after a failure the list
        // may be partly filled.
        list.append(std::move(record));
    }
    return {};
}

// Lenient about the container but strict about its contents: a missing or non-object member adds
// nothing, while a single value that is not text fails the reading.
ReadResult readTextMap(const QJsonObject& object, const QString& key, const QString& what, QMap<QString, QString>& map)
{
    const QJsonObject members = object.value(key).toObject();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        auto text = Json::requireIsType<QString>(it.value(), what);
        if (!text)
            return std::unexpected(text.error());
        map.insert(it.key(), *text);
    }
    return {};
}

struct LoaderKeyword {
    const char* keyword;
    ModLoaderType::Value type;
};

// Wider than what loadVersionLoader accepts: a match here only identifies the loader, and the
// switch there lets through just neoforge, forge and fabric.
constexpr std::array<LoaderKeyword, 11> loaderKeywords{{
    {"neoforge", ModLoaderType::NeoForge},
    {"forge", ModLoaderType::Forge},
    {"liteloader", ModLoaderType::LiteLoader},
    {"fabric", ModLoaderType::Fabric},
    {"quilt", ModLoaderType::Quilt},
    {"babric", ModLoaderType::Babric},
    {"bta-babric", ModLoaderType::BTA},
    {"legacy-fabric", ModLoaderType::LegacyFabric},
    {"ornithe", ModLoaderType::Ornithe},
    {"rift", ModLoaderType::Rift},
    {"datapack", ModLoaderType::DataPack},
}};

// The position is the value: parseModType casts the index to ModType, so the order must mirror the
// enum. "extract" sits at index 11 and becomes ModType::Extract, which is 11. A new keyword has to
// go in at the same place in both, ahead of Unknown.
constexpr std::array<const char*, 19> modTypeKeywords{"root",
                                                      "forge",
                                                      "jar",
                                                      "mods",
                                                      "flan",
                                                      "dependency",
                                                      "ic2lib",
                                                      "denlib",
                                                      "coremods",
                                                      "mcpc",
                                                      "plugins",
                                                      "extract",
                                                      "decomp",
                                                      "texturepack",
                                                      "resourcepack",
                                                      "shaderpack",
                                                      "texturepackextract",
                                                      "resourcepackextract",
                                                      "millenaire"};

// The same scheme for DownloadType: "server" is 0, "browser" 1 and "direct" 2, while Unknown, 3,
// has no keyword.
constexpr std::array<const char*, 3> downloadTypeKeywords{"server", "browser", "direct"};

ReadResult readMainParts(PackVersion& version, const QJsonObject& object)
{
    QJsonObject group;
    if (auto result = presentObject(object, QStringLiteral("mainClass"), group); !result)
        return result;
    version.mainClass = {optionalText(group, QStringLiteral("mainClass")), optionalText(group, QStringLiteral("depends"))};
    if (auto result = presentObject(object, QStringLiteral("extraArguments"), group); !result)
        return result;
    version.extraArguments = {optionalText(group, QStringLiteral("arguments")), optionalText(group, QStringLiteral("depends"))};
    // Without this key the loader keeps its default type, meaning no loader. Once present it must
    // be an object that loadVersionLoader accepts.
    if (object.contains(QStringLiteral("loader"))) {
        if (auto result = read(object, QStringLiteral("loader"), group); !result)
            return result;
        if (auto result = loadVersionLoader(version.loader, group); !result)
            return result;
    }
    // Absent libraries or mods leave empty lists, but one bad entry in either rejects the whole
    // manifest.
    if (auto result = readRecords(object, QStringLiteral("libraries"), version.libraries, loadVersionLibrary); !result)
        return result;
    return readRecords(object, QStringLiteral("mods"), version.mods, loadVersionMod);
}

// Size and hash are both required once configs is present; without it they stay 0 and empty.
// noConfigs is not consulted, so a manifest that sets it still has a present configs object
// checked.
ReadResult readConfigs(PackVersion& version, const QJsonObject& object)
{
    if (!object.contains(QStringLiteral("configs")))
        return {};
    QJsonObject configs;
    if (auto result = read(object, QStringLiteral("configs"), configs); !result)
        return result;
    int filesize = 0;
    if (auto result = read(configs, QStringLiteral("filesize"), filesize); !result)
        return result;
    version.configs.filesize = filesize;
    return read(configs, QStringLiteral("sha1"), version.configs.sha1);
}

// Strictness changes with depth: messages, keeps or deletes of a wrong kind read as empty objects,
// yet the files and folders inside keeps and deletes must be arrays of objects when present.
ReadResult readExtras(PackVersion& version, const QJsonObject& object)
{
    if (auto result = readTextMap(object, QStringLiteral("colours"), QStringLiteral("colour"), version.colours); !result)
        return result;
    if (auto result = readTextMap(object, QStringLiteral("warnings"), QStringLiteral("warning"), version.warnings); !result)
        return result;
    const QJsonObject messages = object.value(QStringLiteral("messages")).toObject();
    version.messages = {optionalText(messages, QStringLiteral("install")), optionalText(messages, QStringLiteral("update"))};
    if (auto result = loadVersionKeeps(version.keeps, object.value(QStringLiteral("keeps")).toObject()); !result)
        return result;
    const QJsonObject deletes = object.value(QStringLiteral("deletes")).toObject();
    if (auto result = readRecords(deletes, QStringLiteral("files"), version.deletes.files, loadVersionDelete); !result)
        return result;
    return readRecords(deletes, QStringLiteral("folders"), version.deletes.folders, loadVersionDelete);
}

}  // namespace

// Only version and minecraft are required at the top level; an object holding just those two
// loads, with the other fields empty or at their defaults.
std::expected<PackVersion, QString> loadVersion(const QJsonObject& object)
{
    PackVersion version;
    if (auto result = read(object, QStringLiteral("version"), version.version); !result)
        return std::unexpected(result.error());
    if (auto result = read(object, QStringLiteral("minecraft"), version.minecraft); !result)
        return std::unexpected(result.error());
    version.noConfigs = flag(object, QStringLiteral("noConfigs"));
    // The three share one signature, which lets them run from a list. None uses what another has
    // read, so their order decides only which error is reported when several parts are faulty.
    for (auto step : {readMainParts, readConfigs, readExtras})
        if (auto result = step(version, object); !result)
            return std::unexpected(result.error());
    return version;
}

ReadResult loadVersionLoader(VersionLoader& loader, const QJsonObject& object)
{
    loader.choose = flag(object, QStringLiteral("choose"));
    QJsonObject metadata;
    // Read before type, so metadata is required even when type turns out to be empty.
    if (auto result = read(object, QStringLiteral("metadata"), metadata); !result)
        return result;
    loader.latest = flag(metadata, QStringLiteral("latest"));
    loader.recommended = flag(metadata, QStringLiteral("recommended"));
    QString type;
    if (auto result = read(object, QStringLiteral("type"), type); !result)
        return result;
    loader.type = {};
    if (type.isEmpty())
        return {};
    // Shared by two paths: a word the table lacks, and a word it has but the switch turns down.
    // "quilt" matches an entry and still ends as "Unknown loader: quilt".
    const auto unknown = std::unexpected(QStringLiteral("Unknown loader: ") + type);
    const auto match = std::find_if(loaderKeywords.begin(), loaderKeywords.end(),
                                    [&](const LoaderKeyword& k) { return type == QLatin1String(k.keyword); });
    if (match == loaderKeywords.end())
        return unknown;
    loader.type = match->type;
    // The version sits under a different metadata key for each loader: "version" for NeoForge and
    // Forge, "loader" for Fabric. A missing one is no error and leaves the version empty.
    switch (match->type) {
        case ModLoaderType::NeoForge:
        case ModLoaderType::Forge:
            loader.version = optionalText(metadata, QStringLiteral("version"));
            return {};
        case ModLoaderType::Fabric:
            loader.version = optionalText(metadata, QStringLiteral("loader"));
            return {};
        default:
            return unknown;
    }
}

ReadResult loadVersionLibrary(VersionLibrary& library, const QJsonObject& object)
{
    // Each pair binds a key to its field. They are read in this order, so an object lacking both
    // url and md5 reports url.
    for (auto [key, field] :
         {std::pair{"url", &library.url}, {"file", &library.file}, {"md5", &library.md5}, {"download", &library.downloadText}})
        if (auto result = read(object, QString::fromLatin1(key), *field); !result)
            return result;
    // A word outside the table gives Unknown without failing, and downloadText still holds the
    // word itself.
    library.download = parseDownloadType(library.downloadText);
    library.server = optionalText(object, QStringLiteral("server"));
    return {};
}

namespace {

// Needs mod.name to be filled already, because the type can be changed on the strength of the
// name.
ReadResult readModPlacement(VersionMod& mod, const QJsonObject& object)
{
    if (auto result = read(object, QStringLiteral("type"), mod.typeText); !result)
        return result;
    mod.type = parseModType(mod.typeText);
    // A jar entry with exactly this name is treated as Forge. Text and enum change together so
    // that they keep agreeing.
    if (mod.name == QLatin1String("Minecraft Forge") && mod.type == ModType::Jar) {
        mod.typeText = QStringLiteral("forge");
        mod.type = ModType::Forge;
    }
    // Without extractTo, any extractFolder is ignored and extractTo stays Root with an empty text;
    // that text is what tells an absent key from an explicit "root".
    if (object.contains(QStringLiteral("extractTo"))) {
        if (auto result = read(object, QStringLiteral("extractTo"), mod.extractToText); !result)
            return result;
        mod.extractTo = parseModType(mod.extractToText);
        // "%s%" stands for a path separator: "config%s%addon" becomes "config/addon".
        mod.extractFolder = optionalText(object, QStringLiteral("extractFolder")).replace(QStringLiteral("%s%"), QStringLiteral("/"));
    }
    // decompFile is required when decompType is present and ignored otherwise.
    if (object.contains(QStringLiteral("decompType"))) {
        if (auto result = read(object, QStringLiteral("decompType"), mod.decompTypeText); !result)
            return result;
        mod.decompType = parseModType(mod.decompTypeText);
        return read(object, QStringLiteral("decompFile"), mod.decompFile);
    }
    return {};
}

ReadResult readModChoice(VersionMod& mod, const QJsonObject& object)
{
    mod.description = optionalText(object, QStringLiteral("description"));
    mod.optional = flag(object, QStringLiteral("optional"));
    mod.recommended = flag(object, QStringLiteral("recommended"));
    mod.selected = flag(object, QStringLiteral("selected"));
    mod.hidden = flag(object, QStringLiteral("hidden"));
    mod.library = flag(object, QStringLiteral("library"));
    mod.group = optionalText(object, QStringLiteral("group"));
    if (object.contains(QStringLiteral("depends"))) {
        // Testing the kind first gives a non-array, null included, the error for the array itself,
        // and leaves the next read to judge the elements.
        if (!object.value(QStringLiteral("depends")).isArray())
            return std::unexpected(Json::requireIsType<QJsonArray>(object, QStringLiteral("depends")).error());
        auto depends = Json::requireIsArrayOf<QString>(object, QStringLiteral("depends"), QStringLiteral("Value"));
        if (!depends)
            return std::unexpected(depends.error());
        mod.depends = *depends;
    }
    mod.colour = optionalText(object, QStringLiteral("colour"));
    mod.warning = optionalText(object, QStringLiteral("warning"));
    mod.client = flag(object, QStringLiteral("client"));
    // Derived rather than read, so it must follow both flags: library true with hidden false still
    // gives true.
    mod.listedHidden = mod.hidden || mod.library;
    return {};
}

}  // namespace

// The name has to be read before readModPlacement runs. Unlike a library, a mod may lack md5 and
// then loads with an empty one.
ReadResult loadVersionMod(VersionMod& mod, const QJsonObject& object)
{
    for (auto [key, field] : {std::pair{"name", &mod.name}, {"version", &mod.version}, {"url", &mod.url}, {"file", &mod.file}})
        if (auto result = read(object, QString::fromLatin1(key), *field); !result)
            return result;
    mod.md5 = optionalText(object, QStringLiteral("md5"));
    if (auto result = read(object, QStringLiteral("download"), mod.downloadText); !result)
        return result;
    mod.download = parseDownloadType(mod.downloadText);
    if (auto result = readModPlacement(mod, object); !result)
        return result;
    return readModChoice(mod, object);
}

// Appends to the lists in keeps without clearing them, so the caller should pass an empty record.
ReadResult loadVersionKeeps(VersionKeeps& keeps, const QJsonObject& object)
{
    if (auto result = readRecords(object, QStringLiteral("files"), keeps.files, loadVersionKeep); !result)
        return result;
    return readRecords(object, QStringLiteral("folders"), keeps.folders, loadVersionKeep);
}

// Both keys are required, and an entry lacking either fails the whole manifest.
ReadResult loadVersionKeep(VersionKeep& keep, const QJsonObject& object)
{
    if (auto result = read(object, QStringLiteral("base"), keep.base); !result)
        return result;
    return read(object, QStringLiteral("target"), keep.target);
}

// Both texts are stored as they stand; turning them into a path is left to whoever uses the
// record.
ReadResult loadVersionDelete(VersionDelete& entry, const QJsonObject& object)
{
    if (auto result = read(object, QStringLiteral("base"), entry.base); !result)
        return result;
    return read(object, QStringLiteral("target"), entry.target);
}

// The comparison is exact, so "Jar" gives Unknown. Unknown is not an error here, and callers must
// be ready for it.
ModType parseModType(const QString& text)
{
    for (size_t i = 0; i < modTypeKeywords.size(); ++i)
        if (text == QLatin1String(modTypeKeywords[i]))
            return static_cast<ModType>(i);
    // A second accepted spelling, kept out of the table because an extra entry there would shift
    // the index of those after it.
    if (text == QLatin1String("depandency"))
        return ModType::Dependency;
    return ModType::Unknown;
}

// The index found is cast to the enum, so "direct", at 2, gives DownloadType::Direct; an empty or
// unlisted word gives Unknown.
DownloadType parseDownloadType(const QString& text)
{
    for (size_t i = 0; i < downloadTypeKeywords.size(); ++i)
        if (text == QLatin1String(downloadTypeKeywords[i]))
            return static_cast<DownloadType>(i);
    return DownloadType::Unknown;
}

}  // namespace ATLauncher
