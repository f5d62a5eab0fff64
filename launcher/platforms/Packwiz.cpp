#include "platforms/Packwiz.h"

#include <QDebug>

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include "filesystem/FileIO.h"
#include "filesystem/Paths.h"
#include "platforms/ModrinthLoaders.h"
#include "platforms/ProviderCapabilities.h"
#include "utils/TomlLimits.h"
#include "utils/Version.h"

namespace Packwiz::V1 {

namespace {

const QString IndexSuffix = QStringLiteral(".pw.toml");

const std::array<std::pair<ModPlatform::Side, const char*>, 3> SideNames = {{
    {ModPlatform::Side::CLIENT, "client"},
    {ModPlatform::Side::SERVER, "server"},
    {ModPlatform::Side::BOTH, "both"},
}};

QString sideName(ModPlatform::Side side)
{
    for (const auto& [value, name] : SideNames) {
        if (value == side)
            return QString::fromLatin1(name);
    }
    return {};
}

ModPlatform::Side sideFromName(const QString& text)
{
    for (const auto& [value, name] : SideNames) {
        if (text == QLatin1String(name))
            return value;
    }
    return ModPlatform::Side::NONE;
}

// The slug's file name, or empty when it would name anything but a file directly inside the index folder.
QString indexFileName(const QString& slug)
{
    const QString name = slug.endsWith(IndexSuffix) ? slug : slug + IndexSuffix;
    if (slug.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".."))
        return {};
    return name;
}

// The name of the folder's file that matches fileName, an exact match first and then one differing in
// letter case; with mustMatch, empty when neither exists.
QString getRealIndexName(const QDir& folder, const QString& fileName, bool mustMatch)
{
    if (folder.exists(fileName))
        return fileName;
    const QStringList files = folder.entryList(QDir::Files, QDir::Unsorted);
    const auto match =
        std::find_if(files.cbegin(), files.cend(), [&](const QString& file) { return file.compare(fileName, Qt::CaseInsensitive) == 0; });
    if (match != files.cend())
        return *match;
    if (mustMatch) {
        qCritical() << "Could not find a match for a valid metadata file!";
        qCritical() << "File:" << fileName;
        return {};
    }
    return fileName;
}

// Lowest game version first; equal versions by their text.
bool sortMCVersions(const QString& a, const QString& b)
{
    const auto order = Version(a) <=> Version(b);
    if (order != 0)
        return order < 0;
    return a < b;
}

void distinctSorted(QStringList& versions)
{
    versions.removeDuplicates();
    std::sort(versions.begin(), versions.end(), sortMCVersions);
}

std::string text(const QString& value)
{
    return value.toStdString();
}

QString stringEntry(const toml::table& table, const char* key)
{
    const toml::node* node = table.get(key);
    if (!node) {
        qDebug().nospace() << "Failed to read str property '" << key << "' in mod metadata.";
        return {};
    }
    if (const auto* value = node->as_string())
        return QString::fromStdString(value->get());
    return QLatin1String("");
}

int intEntry(const toml::table& table, const char* key)
{
    const toml::node* node = table.get(key);
    if (!node) {
        qDebug().nospace() << "Failed to read int property '" << key << "' in mod metadata.";
        return 0;
    }
    constexpr auto low = std::numeric_limits<int>::min();
    constexpr auto high = std::numeric_limits<int>::max();
    if (const auto* value = node->as_integer()) {
        const int64_t number = value->get();
        return number >= low && number <= high ? static_cast<int>(number) : 0;
    }
    if (const auto* value = node->as_floating_point()) {
        const double number = value->get();
        if (std::isfinite(number) && std::trunc(number) == number && number >= low && number <= high)
            return static_cast<int>(number);
        return 0;
    }
    if (const auto* value = node->as_boolean())
        return value->get() ? 1 : 0;
    return 0;
}

// The "update" table's provider table, or nothing when the ids are missing.
std::optional<toml::table> providerTable(const Mod& mod)
{
    if (mod.provider == ModPlatform::ResourceProvider::FLAME) {
        const int fileId = mod.fileId.toInt();
        const int projectId = mod.projectId.toInt();
        if (fileId == 0 || projectId == 0)
            return std::nullopt;
        return toml::table{{"file-id", int64_t(fileId)}, {"project-id", int64_t(projectId)}};
    }
    const QString projectId = mod.projectId.toString();
    const QString fileId = mod.fileId.toString();
    if (projectId.isEmpty() || fileId.isEmpty())
        return std::nullopt;
    return toml::table{{"mod-id", text(projectId)}, {"version", text(fileId)}};
}

toml::array loaderArray(const QSet<ModLoaderType>& loaders)
{
    toml::array result;
    // The same machine names as Modrinth's, written in the order of the loader values.
    for (const ModLoaderType loader : ModLoaderType::all()) {
        if (loaders.contains(loader))
            result.push_back(text(Modrinth::loaderName(loader)));
    }
    return result;
}

toml::array dependencyArray(const QList<ModPlatform::Dependency>& dependencies)
{
    toml::array result;
    for (const auto& dependency : dependencies) {
        toml::table entry{{"addonId", text(dependency.addonId.toString())},
                          {"type", text(ModPlatform::dependencyTypeToString(dependency.type))}};
        if (!dependency.version.isEmpty())
            entry.insert("version", text(dependency.version));
        result.push_back(std::move(entry));
    }
    return result;
}

toml::table rootTable(const Mod& mod, toml::table provider)
{
    toml::array versions;
    for (const QString& version : mod.gameVersions)
        versions.push_back(text(version));
    const QString providerName = QString::fromLatin1(ModPlatform::ProviderCapabilities::name(mod.provider));
    toml::table update;
    update.insert(text(providerName), std::move(provider));
    return toml::table{
        {"name", text(mod.name)},
        {"filename", text(mod.fileName)},
        {"side", text(sideName(mod.side))},
        {"x-zelthlauncher-loaders", loaderArray(mod.loaders)},
        {"x-zelthlauncher-mc-versions", std::move(versions)},
        {"x-zelthlauncher-release-type", text(ModPlatform::indexedVersionTypeToString(mod.releaseType))},
        {"x-zelthlauncher-version-number", text(mod.versionNumber)},
        {"x-zelthlauncher-dependencies", dependencyArray(mod.dependencies)},
        {"x-zelthlauncher-lock-update", mod.updateLocked},
        {"download", toml::table{{"mode", text(mod.downloadMode)},
                                 {"url", text(mod.downloadUrl.isEmpty() ? QString() : mod.downloadUrl.toString())},
                                 {"hash-format", text(mod.hashFormat)},
                                 {"hash", text(mod.hash)}}},
        {"update", std::move(update)},
    };
}

void readPlainValues(const toml::table& root, Mod& mod)
{
    mod.name = stringEntry(root, "name");
    mod.fileName = stringEntry(root, "filename");
    mod.side = sideFromName(stringEntry(root, "side"));
    if (const auto* type = root.get_as<std::string>("x-zelthlauncher-release-type"))
        mod.releaseType = ModPlatform::indexedVersionTypeFromString(QString::fromStdString(type->get()));
    if (const toml::node* lock = root.get("x-zelthlauncher-lock-update")) {
        if (const auto* flag = lock->as_boolean())
            mod.updateLocked = flag->get();
        else if (const auto* number = lock->as_integer())
            mod.updateLocked = number->get() != 0;
    }
    if (const auto* loaders = root.get_as<toml::array>("x-zelthlauncher-loaders")) {
        for (const toml::node& element : *loaders) {
            if (const auto* name = element.as_string()) {
                if (const auto loader = Modrinth::loaderFromName(QString::fromStdString(name->get())))
                    mod.loaders.insert(*loader);
            }
        }
    }
    if (const auto* versions = root.get_as<toml::array>("x-zelthlauncher-mc-versions")) {
        for (const toml::node& element : *versions) {
            if (const auto* version = element.as_string(); version && !version->get().empty())
                mod.gameVersions.append(QString::fromStdString(version->get()));
        }
        distinctSorted(mod.gameVersions);
    }
    if (const auto* number = root.get_as<std::string>("x-zelthlauncher-version-number"))
        mod.versionNumber = QString::fromStdString(number->get());
}

// The provider and its ids; false when "update" names no provider.
bool readProvider(const toml::table& update, Mod& mod)
{
    if (const auto* curseForge = update.get_as<toml::table>("curseforge")) {
        mod.provider = ModPlatform::ResourceProvider::FLAME;
        mod.fileId = intEntry(*curseForge, "file-id");
        mod.projectId = intEntry(*curseForge, "project-id");
        return true;
    }
    if (const auto* modrinth = update.get_as<toml::table>("modrinth")) {
        mod.provider = ModPlatform::ResourceProvider::MODRINTH;
        mod.projectId = stringEntry(*modrinth, "mod-id");
        mod.fileId = stringEntry(*modrinth, "version");
        return true;
    }
    return false;
}

void readDependencies(const toml::table& root, Mod& mod)
{
    const auto* dependencies = root.get_as<toml::array>("x-zelthlauncher-dependencies");
    if (!dependencies)
        return;
    for (const toml::node& element : *dependencies) {
        const auto* table = element.as_table();
        if (!table)
            continue;
        ModPlatform::Dependency dependency;
        dependency.addonId = stringEntry(*table, "addonId");
        if (const auto* version = table->get_as<std::string>("version"))
            dependency.version = QString::fromStdString(version->get());
        dependency.type = ModPlatform::dependencyTypeFromString(stringEntry(*table, "type"));
        mod.dependencies.append(dependency);
    }
}

std::optional<toml::table> parseFile(const QString& path, const QString& normalName)
{
    const auto data = FS::read(path);
    if (!data) {
        qWarning().noquote() << QStringLiteral("Could not open file %1!").arg(normalName);
        qWarning().noquote() << "Reason:" << data.error();
        return std::nullopt;
    }
    const std::string_view text(data->constData(), static_cast<size_t>(data->size()));
    if (const auto refused = TomlLimits::refusal(text)) {
        qWarning().noquote() << QStringLiteral("Could not open file %1!").arg(normalName);
        qWarning().noquote() << "Reason:" << *refused;
        return std::nullopt;
    }
    // The library reports bad input by exception; none leaves this function.
    try {
        return toml::parse(text, path.toStdString());
    } catch (const toml::parse_error& error) {
        qWarning().noquote() << QStringLiteral("Could not open file %1!").arg(normalName);
        qWarning().noquote() << "Reason:" << QString::fromStdString(std::string(error.description()));
        return std::nullopt;
    }
}

}  // namespace

Mod createModFormat(const QDir&, const ModPlatform::IndexedPack& pack, const ModPlatform::IndexedVersion& version)
{
    Mod mod;
    mod.slug = pack.slug;
    mod.name = pack.name;
    mod.fileName = version.fileName;
    if (pack.provider == ModPlatform::ResourceProvider::FLAME) {
        mod.downloadMode = QStringLiteral("metadata:curseforge");
    } else {
        mod.downloadMode = QStringLiteral("url");
        mod.downloadUrl = QUrl(version.downloadUrl);
    }
    mod.hashFormat = version.hashType;
    mod.hash = version.hash;
    mod.provider = pack.provider;
    mod.fileId = version.fileId;
    mod.projectId = pack.addonId;
    mod.side = version.side != ModPlatform::Side::NONE ? version.side : pack.side;
    mod.loaders = version.loaders;
    mod.gameVersions = version.mcVersion;
    distinctSorted(mod.gameVersions);
    mod.releaseType = version.versionType;
    mod.versionNumber = version.versionNumber.isEmpty() ? version.version : version.versionNumber;
    mod.dependencies = version.dependencies;
    return mod;
}

void updateModIndex(const QDir& indexDir, const Mod& mod)
{
    if (!mod.isValid()) {
        qCritical() << "Tried to update metadata of an invalid mod!";
        return;
    }
    const QString normalName = indexFileName(mod.slug);
    if (normalName.isEmpty()) {
        qCritical().noquote() << "Did not write metadata for" << mod.slug << "because its name leaves the index folder";
        return;
    }
    auto provider = providerTable(mod);
    if (!provider) {
        qCritical().noquote() << QStringLiteral("Did not write file %1 because missing information!").arg(normalName);
        return;
    }
    const QString realName = getRealIndexName(indexDir, normalName, false);
    QDir folder = indexDir;
    if (realName != normalName)
        folder.rename(realName, normalName);

    std::ostringstream stream;
    stream << rootTable(mod, std::move(*provider));
    const auto written = FS::write(indexDir.absoluteFilePath(normalName), QByteArray::fromStdString(stream.str()));
    if (!written)
        qCritical().noquote() << "Could not open file" << normalName << "error:" << written.error();
}

void deleteModIndex(const QDir& indexDir, const QString& slug)
{
    const QString normalName = indexFileName(slug);
    if (normalName.isEmpty())
        return;
    const QString realName = getRealIndexName(indexDir, normalName, false);
    if (!indexDir.exists(realName)) {
        qWarning().noquote() << QStringLiteral("Tried to delete non-existent mod metadata for %1!").arg(slug);
        return;
    }
    QDir folder = indexDir;
    if (!folder.remove(realName))
        qWarning().noquote() << QStringLiteral("Failed to remove metadata for mod %1!").arg(slug);
}

Mod getIndexForMod(const QDir& indexDir, const QString& slugOrFileName)
{
    const QString normalName = indexFileName(slugOrFileName);
    if (normalName.isEmpty())
        return {};
    const QString realName = getRealIndexName(indexDir, normalName, true);
    if (realName.isEmpty())
        return {};
    const auto root = parseFile(indexDir.absoluteFilePath(realName), normalName);
    if (!root)
        return {};

    Mod mod;
    mod.slug = slugOrFileName;
    readPlainValues(*root, mod);

    const auto* download = root->get_as<toml::table>("download");
    if (!download) {
        qCritical() << "No [download] section found on mod metadata!";
        return {};
    }
    mod.downloadMode = stringEntry(*download, "mode");
    mod.downloadUrl = QUrl(stringEntry(*download, "url"));
    mod.hashFormat = stringEntry(*download, "hash-format");
    mod.hash = stringEntry(*download, "hash");

    const auto* update = root->get_as<toml::table>("update");
    if (!update) {
        qCritical() << "No [update] section found on mod metadata!";
        return {};
    }
    if (!readProvider(*update, mod)) {
        qCritical() << "No mod provider on mod metadata!";
        return {};
    }
    readDependencies(*root, mod);
    return mod;
}

}  // namespace Packwiz::V1
