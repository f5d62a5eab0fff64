/*
 * Turns the metadata texts that Forge-family archives carry into a ModDetails. ReadMCModTOML
 * parses its text, picks the first [[mods]] table and fills the fields from it, with some keys at
 * the top of the document taking precedence. ReadMCModInfo unwraps either JSON layout and hands
 * the list to readModList, while ReadForgeInfo joins version numbers from a properties text onto
 * fixed values. The readers share no changing state and signal unusable input through the result:
 * the TOML and JSON readers then return details without a loader, ReadForgeInfo its fixed values
 * without a version.
 */
#include "resources/ForgeMetadata.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

#include <toml++/toml.h>

#include <expected>
#include <optional>
#include <string_view>

#include "settings/INIFile.h"
#include "utils/Json.h"
#include "utils/TomlLimits.h"

namespace ModUtils {

namespace {

const QString ForgeForumPage = QStringLiteral("http://www.minecraftforge.net/forum/");

// An address without a scheme of its own is taken for a web address.
QString withScheme(const QString& address)
{
    for (const char* scheme : {"http://", "https://", "ftp://"}) {
        if (address.startsWith(QLatin1String(scheme)))
            return address;
    }
    return address.isEmpty() ? address : QStringLiteral("http://") + address;
}

// Only string values count; a key holding anything else is absent.
std::optional<QString> tomlString(const toml::table& table, std::string_view key)
{
    // get_as gives null both for a missing key and for a value of another type, so callers need no
    // type check of their own.
    if (const auto* value = table.get_as<std::string>(key))
        return QString::fromStdString(value->get());
    return std::nullopt;
}

// The top of the document wins over the [[mods]] entry. Presence decides, not content: an empty
// string at the top still hides the entry's value.
QString topOrModString(const toml::table& root, const toml::table& mod, std::string_view key)
{
    if (auto value = tomlString(root, key))
        return *value;
    return tomlString(mod, key).value_or(QString());
}

// Ids that a mods.toml names as dependencies but that are the loader or the game.
bool isSkippedDependency(const QString& id)
{
    // The empty string is listed so that a dependency with a blank modId is dropped like the
    // loader and the game.
    static const QStringList skipped{QString(), QStringLiteral("forge"), QStringLiteral("neoforge"), QStringLiteral("minecraft")};
    return skipped.contains(id);
}

// Appends to the list without looking for duplicates; ModFolderModel later puts the matches into
// sets, so a repeated id counts once there.
void readDependencyArray(const toml::array& array, QStringList& dependencies)
{
    for (const toml::node& element : array) {
        const auto* table = element.as_table();
        // An element that is not a table is passed over, and the rest of the array is still read.
        if (!table)
            continue;
        const auto id = tomlString(*table, "modId");
        if (!id || isSkippedDependency(*id))
            continue;
        const auto* type = table->get_as<std::string>("type");
        const auto* mandatory = table->get_as<bool>("mandatory");
        // Two spellings of the same demand, and either is enough: type = "required" or mandatory =
        // true. An entry with neither key is treated as optional and left out.
        if ((type && type->get() == "required") || (mandatory && mandatory->get()))
            dependencies.append(*id);
    }
}

// An array of dependency tables, or a table of such arrays keyed by mod id.
void readDependencies(const toml::table& root, const QString& modId, QStringList& dependencies)
{
    const toml::node* node = root.get("dependencies");
    if (!node)
        return;
    // In the flat form there is no mod id to choose by, so the whole array is taken to belong to
    // this mod.
    if (const auto* array = node->as_array()) {
        readDependencyArray(*array, dependencies);
        return;
    }
    const auto* byMod = node->as_table();
    if (!byMod)
        return;
    // The fallback below takes the first key in the table's sorted order: for a mod "foo" with
    // only "baz" and "bar" present, the entries under "bar" are used.
    const toml::node* entry = byMod->get(modId.toStdString());
    // Some mods key their dependencies by another id than their own.
    if (!entry && !byMod->empty())
        entry = &byMod->cbegin()->second;
    if (const auto* array = entry ? entry->as_array() : nullptr)
        readDependencyArray(*array, dependencies);
}

// Gives nothing both for a refused text and for one that is not valid TOML; callers cannot tell
// the two apart.
std::optional<toml::table> parseToml(const QByteArray& contents)
{
    const std::string_view text(contents.constData(), static_cast<size_t>(contents.size()));
    // Must come before the parse, so that a refused text never reaches the parser.
    if (TomlLimits::refusal(text))
        return std::nullopt;
    try {
        return toml::parse(text);
    } catch (const toml::parse_error&) {
        // A syntax error ends here as an absent table, so no exception reaches the readers'
        // callers.
        return std::nullopt;
    }
}

// The first [[mods]] entry, or the warning that says why there is none.
std::expected<const toml::table*, const char*> firstModsEntry(const toml::table& root)
{
    const auto* mods = root.get_as<toml::array>("mods");
    if (!mods)
        return std::unexpected("Corrupted mods.toml? Couldn't find [[mods]] array!");
    if (mods->empty())
        return std::unexpected("Corrupted mods.toml? [[mods]] didn't have an element at index 0!");
    // get(0) cannot be null here, because the empty array was turned away above.
    const auto* first = mods->get(0)->as_table();
    if (!first)
        return std::unexpected("Corrupted mods.toml? [[mods]] was not a table!");
    // Points into root, so the parsed document has to outlive the returned pointer.
    return first;
}

// "after:mod_Foo@[1,)" names the mod "Foo".
std::optional<QString> mcmodDependency(const QString& entry)
{
    // Compared with the whole entry, before anything is cut off.
    if (entry == QLatin1String("mod_MinecraftForge") || entry == QLatin1String("Forge"))
        return std::nullopt;
    QString id = entry;
    // For "after:mod_Foo@[1,)" this leaves "mod_Foo@[1,)", the cut at '@' leaves "mod_Foo", and
    // dropping the prefix leaves "Foo". An entry without these marks passes unchanged.
    if (const qsizetype colon = id.indexOf(QLatin1Char(':')); colon >= 0)
        id = id.mid(colon + 1);
    if (const qsizetype at = id.indexOf(QLatin1Char('@')); at >= 0)
        id = id.left(at);
    // readModList drops the same prefix from a mod's own id; both must do so, or a dependency
    // would no longer match the mod it names.
    if (id.startsWith(QLatin1String("mod_")))
        id.remove(0, 4);
    return id;
}

// Shared by both layouts of mcmod.info. The first element describes the mod; later elements are
// ignored.
ModDetails readModList(const QJsonArray& list)
{
    // An empty list reads as a value that is no object.
    if (!list.at(0).isObject())
        return {};
    const QJsonObject mod = list.at(0).toObject();
    ModDetails details;
    details.loader = ModLoaderType::Forge;
    details.modId = mod.value(QStringLiteral("modid")).toString();
    if (details.modId.startsWith(QLatin1String("mod_")))
        details.modId.remove(0, 4);
    const QString name = mod.value(QStringLiteral("name")).toString();
    // The name the mod template ships with.
    if (name != QLatin1String("Example Mod"))
        details.name = name;
    details.version = mod.value(QStringLiteral("version")).toString();
    details.description = mod.value(QStringLiteral("description")).toString();
    // Trimmed first, since a leading space would hide an existing scheme from withScheme and earn
    // the address a second one.
    details.homepage = withScheme(mod.value(QStringLiteral("url")).toString().trimmed());

    // toArray() gives an empty array for a missing or differently typed value, so "authors" is
    // tried in those cases as well as for an empty "authorList".
    QJsonArray authors = mod.value(QStringLiteral("authorList")).toArray();
    if (authors.isEmpty())
        authors = mod.value(QStringLiteral("authors")).toArray();
    for (const QJsonValue& author : std::as_const(authors))
        details.authors.append(author.toString());

    // Without the key iconFile stays empty, which makes Mod::loadIcon() return without opening the
    // archive.
    if (mod.contains(QStringLiteral("logoFile")))
        details.iconFile = mod.value(QStringLiteral("logoFile")).toString();

    // The presence of "requiredMods" decides, even when it is empty: with an empty "requiredMods"
    // and "Foo" under "dependencies", no dependency is recorded.
    const QString dependencyKey =
        mod.contains(QStringLiteral("requiredMods")) ? QStringLiteral("requiredMods") : QStringLiteral("dependencies");
    for (const QJsonValue& entry : mod.value(dependencyKey).toArray()) {
        if (auto id = mcmodDependency(entry.toString()))
            details.dependencies.append(*id);
    }
    return details;
}

// "modinfoversion", else "modListVersion": a number of 0 or more, or a number written as text.
int modListVersion(const QJsonObject& root)
{
    const QJsonValue value = root.contains(QStringLiteral("modinfoversion")) ? root.value(QStringLiteral("modinfoversion"))
                                                                             : root.value(QStringLiteral("modListVersion"));
    // A negative number falls through to the text branch, where toString() gives an empty text for
    // a number and toInt() then gives 0. So 2 and "2" both read as 2, while -1, "abc" and a
    // missing key read as 0.
    if (value.isDouble() && value.toDouble() >= 0)
        return value.toInt();
    return value.toString().toInt();
}

}  // namespace

ModDetails ReadMCModTOML(const QByteArray& contents)
{
    // Kept in a local for the whole function, because the mod table used below is a pointer into
    // it.
    const auto root = parseToml(contents);
    if (!root)
        return {};
    const auto mod = firstModsEntry(*root);
    if (!mod) {
        qWarning() << mod.error();
        return {};
    }
    const toml::table& first = **mod;

    ModDetails details;
    details.loader = ModLoaderType::Forge;
    details.modId = tomlString(first, "modId").value_or(QString());
    details.version = tomlString(first, "version").value_or(QString());
    details.name = tomlString(first, "displayName").value_or(QString());
    details.description = tomlString(first, "description").value_or(QString());

    // The text becomes a single list item, even when it names several people, such as "A, B".
    if (const QString authors = topOrModString(*root, first, "authors"); !authors.isEmpty())
        details.authors.append(authors);
    details.homepage = withScheme(topOrModString(*root, first, "displayURL"));
    details.issueTracker = topOrModString(*root, first, "issueTrackerURL");
    if (const QString license = topOrModString(*root, first, "license"); !license.isEmpty())
        details.licenses.append(ModLicense(license));
    // The order is the precedence: "iconFile" in both places comes before "logoFile" in either,
    // and within one key the top of the document comes first. The first string found ends the
    // search.
    for (const auto& [table, key] : {std::pair{&*root, "iconFile"}, {&first, "iconFile"}, {&*root, "logoFile"}, {&first, "logoFile"}}) {
        if (auto icon = tomlString(*table, key)) {
            details.iconFile = *icon;
            break;
        }
    }
    // Needs modId to be set already, as it is the key into the table of dependency arrays.
    readDependencies(*root, details.modId, details.dependencies);
    return details;
}

ModDetails ReadMCModInfo(const QByteArray& contents)
{
    // A failed parse becomes a null document, which is neither array nor object and so ends in
    // empty details below.
    const QJsonDocument document = Json::requireDocument(contents, QStringLiteral("Document")).value_or(QJsonDocument());
    // The older layout is the bare list; the other wraps it in an object with a version number.
    if (document.isArray())
        return readModList(document.array());
    if (!document.isObject())
        return {};

    const QJsonObject root = document.object();
    // An unexpected version is logged but does not stop the reading; a usable list further down
    // still gives details.
    if (const int version = modListVersion(root); version != 2) {
        qWarning().noquote()
            << QStringLiteral("The value of 'modListVersion' is \"%1\" (expected \"2\")! The file may be corrupted.").arg(version);
        qWarning() << "The contents of 'mcmod.info' are as follows:";
        qWarning().noquote() << contents;
    }
    const QJsonValue list =
        root.contains(QStringLiteral("modlist")) ? root.value(QStringLiteral("modlist")) : root.value(QStringLiteral("modList"));
    if (!list.isArray())
        return {};
    return readModList(list.toArray());
}

// The fixed fields are set before the parse, so an unreadable properties text still yields a named
// entry, merely without a version.
ModDetails ReadForgeInfo(const QByteArray& contents)
{
    ModDetails details;
    details.loader = ModLoaderType::Forge;
    details.name = QStringLiteral("Minecraft Forge");
    details.modId = QStringLiteral("Forge");
    details.homepage = ForgeForumPage;

    INIFile properties;
    if (!properties.loadFile(contents))
        return details;
    QStringList parts;
    // The order of the keys is the order in the version. A missing key counts as 0: 14, 23, no
    // revision and 2859 give "14.23.0.2859".
    for (const char* key : {"forge.major.number", "forge.minor.number", "forge.revision.number", "forge.build.number"})
        parts.append(properties.get(QLatin1String(key), QStringLiteral("0")).toString());
    details.version = parts.join(QLatin1Char('.'));
    return details;
}

}  // namespace ModUtils
