#include "platforms/Packwiz.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include "filesystem/FileBatch.h"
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

// The slug's file name inside the index folder; slugs come from the platforms, so separators are replaced
// and a slug that would name the folder or its parent names nothing (empty, logged).
QString indexFileName(const QString& slug)
{
    const QString name = FS::RemoveInvalidFilenameChars(slug);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        qCritical().noquote() << QStringLiteral("Refusing the metadata file name of '%1': it names no file in the index folder").arg(slug);
        return {};
    }
    return name.endsWith(IndexSuffix) ? name : name + IndexSuffix;
}

// The index folders' files and the project id each holds, so that a run of writes into one folder (a pack
// import writes one per mod, each looking up the project first) reads every file once instead of once per
// write. A folder's entry holds for a batch: while the folder keeps the modification time seen when the
// entry was made or last changed through these functions, and while it was used a moment ago. A file
// rewritten in place by another program leaves the folder's time alone, so a later look-up reads again.
class ProjectIdIndex {
public:
    static ProjectIdIndex& instance()
    {
        // Never destroyed: a folder scan may still run on a worker thread while the program ends.
        static auto* index = new ProjectIdIndex;
        return *index;
    }

    // Held by every operation that uses or changes the index.
    QRecursiveMutex& mutex() { return m_mutex; }

    // The folder's files, when its entry is current.
    std::optional<QStringList> files(const QDir& folder)
    {
        auto entry = current(folder);
        if (entry == m_folders.end())
            return std::nullopt;
        return entry->ids.keys();
    }

    // The files whose project id equals id, each read once while the folder does not change.
    QStringList filesWithProjectId(const QDir& folder, const QVariant& id, const std::function<QVariant(const QString&)>& readId)
    {
        auto entry = current(folder);
        if (entry == m_folders.end())
            entry = rebuild(folder, readId);
        QStringList matches;
        for (auto file = entry->ids.cbegin(); file != entry->ids.cend(); ++file) {
            if (sameProjectId(file.value(), id))
                matches.append(file.key());
        }
        return matches;
    }

    // Before a change of ours: whether the folder's entry is current, so that the change may be applied to it.
    bool isCurrent(const QDir& folder) { return current(folder) != m_folders.end(); }

    // After a change of ours: the file removed (renamed away or deleted) and the file written with its id.
    void changed(const QDir& folder, bool wasCurrent, const QString& removed, const QString& written = {}, const QVariant& id = {})
    {
        const QString key = folder.absolutePath();
        auto entry = m_folders.find(key);
        if (!wasCurrent || entry == m_folders.end()) {
            m_folders.remove(key);
            return;
        }
        entry->ids.remove(removed);
        if (!written.isEmpty())
            entry->ids.insert(written, id);
        entry->stamp = stampOf(folder);
        entry->lastUse.start();
    }

    void forget(const QDir& folder) { m_folders.remove(folder.absolutePath()); }

    // Numbers compare by value; a text that reads as a number equals that number, as ids of either kind
    // reach the look-up.
    static bool sameProjectId(const QVariant& a, const QVariant& b)
    {
        if (a == b)
            return true;
        const bool aText = a.typeId() == QMetaType::QString;
        const bool bText = b.typeId() == QMetaType::QString;
        if (aText == bText || a.isNull() || b.isNull())
            return false;
        bool aNumber = false;
        bool bNumber = false;
        const qlonglong aValue = a.toLongLong(&aNumber);
        const qlonglong bValue = b.toLongLong(&bNumber);
        return aNumber && bNumber && aValue == bValue;
    }

private:
    using Stamp = std::optional<std::filesystem::file_time_type>;

    struct Folder {
        Stamp stamp;
        QElapsedTimer lastUse;
        // File name to the project id its record carries (null when it reads as no record).
        QHash<QString, QVariant> ids;
    };

    // Entries of folders seen in a long session stay small, but there is no reason to keep them all.
    static constexpr qsizetype MaxFolders = 32;
    // How long after its last use an entry counts as part of the same batch.
    static constexpr qint64 BatchWindowMs = 2000;

    static Stamp stampOf(const QDir& folder)
    {
        std::error_code error;
        const auto time = std::filesystem::last_write_time(QFile::encodeName(folder.absolutePath()).toStdString(), error);
        return error ? Stamp() : Stamp(time);
    }

    // The folder's entry when it still holds, else end().
    QHash<QString, Folder>::iterator current(const QDir& folder)
    {
        auto entry = m_folders.find(folder.absolutePath());
        if (entry == m_folders.end())
            return entry;
        if (!entry->stamp || entry->lastUse.elapsed() > BatchWindowMs || entry->stamp != stampOf(folder)) {
            m_folders.erase(entry);
            return m_folders.end();
        }
        entry->lastUse.start();
        return entry;
    }

    QHash<QString, Folder>::iterator rebuild(const QDir& folder, const std::function<QVariant(const QString&)>& readId)
    {
        if (m_folders.size() >= MaxFolders)
            m_folders.clear();
        Folder entry;
        entry.stamp = stampOf(folder);
        const QStringList files = folder.entryList(QDir::Files, QDir::Unsorted);
        for (const QString& file : files)
            entry.ids.insert(file, readId(file));
        entry.lastUse.start();
        // A folder that changed while it was read is read again next time.
        if (!entry.stamp || entry.stamp != stampOf(folder))
            entry.stamp.reset();
        return m_folders.insert(folder.absolutePath(), std::move(entry));
    }

    QRecursiveMutex m_mutex;
    QHash<QString, Folder> m_folders;
};

// The folder's files, from the index while it is current: a write of a new file looks for one that differs
// only in letter case, which would otherwise list the folder at every write.
QStringList listFiles(const QDir& folder)
{
    auto& index = ProjectIdIndex::instance();
    QMutexLocker lock(&index.mutex());
    if (auto known = index.files(folder))
        return *known;
    return folder.entryList(QDir::Files, QDir::Unsorted);
}

// The first of the names in the folder's listing order.
QString firstListed(const QDir& folder, const QStringList& names)
{
    if (names.size() == 1)
        return names.first();
    const QStringList files = folder.entryList(QDir::Files, QDir::Unsorted);
    const auto first = std::find_if(files.cbegin(), files.cend(), [&](const QString& file) { return names.contains(file); });
    return first != files.cend() ? *first : QString();
}

// The name of the folder's file that matches fileName, an exact match first and then one differing in
// letter case; with mustMatch, empty when neither exists.
QString getRealIndexName(const QDir& folder, const QString& fileName, bool mustMatch)
{
    if (folder.exists(fileName))
        return fileName;
    QStringList matches;
    for (const QString& file : listFiles(folder)) {
        if (file.compare(fileName, Qt::CaseInsensitive) == 0)
            matches.append(file);
    }
    if (!matches.isEmpty())
        return firstListed(folder, matches);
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

// The project id of the record as the reader gives it back from its file.
QVariant projectIdAsRead(const Mod& mod)
{
    if (mod.provider == ModPlatform::ResourceProvider::FLAME)
        return mod.projectId.toInt();
    return mod.projectId.toString();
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

// The record's file name and text, or why the record cannot be written (logged).
std::expected<std::pair<QString, QByteArray>, QString> indexFileOf(const Mod& mod)
{
    const auto refuse = [](const QString& reason) {
        qCritical().noquote() << reason;
        return std::unexpected(reason);
    };
    if (!mod.isValid())
        return refuse(QStringLiteral("Tried to update metadata of an invalid mod!"));
    const QString normalName = indexFileName(mod.slug);
    if (normalName.isEmpty())
        return std::unexpected(
            QStringLiteral("Refusing the metadata file name of '%1': it names no file in the index folder").arg(mod.slug));
    auto provider = providerTable(mod);
    if (!provider)
        return refuse(QStringLiteral("Did not write file %1 because missing information!").arg(normalName));
    std::ostringstream stream;
    stream << rootTable(mod, std::move(*provider));
    return std::pair(normalName, QByteArray::fromStdString(stream.str()));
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
    updateModIndexes(indexDir, {mod});
}

QList<std::expected<void, QString>> updateModIndexes(const QDir& indexDir, const QList<Mod>& mods)
{
    QList<std::expected<void, QString>> results(mods.size());
    auto& index = ProjectIdIndex::instance();
    QMutexLocker lock(&index.mutex());
    const bool indexCurrent = index.isCurrent(indexDir);
    struct Planned {
        qsizetype record;
        QString realName;
        QString normalName;
    };
    QList<Planned> planned;
    QList<FS::FileBatch::File> files;
    for (qsizetype i = 0; i < mods.size(); ++i) {
        auto file = indexFileOf(mods.at(i));
        if (!file) {
            results[i] = std::unexpected(file.error());
            continue;
        }
        const QString realName = getRealIndexName(indexDir, file->first, false);
        QDir folder = indexDir;
        if (realName != file->first)
            folder.rename(realName, file->first);
        files.append({indexDir.absoluteFilePath(file->first), std::move(file->second)});
        planned.append({i, realName, file->first});
    }

    // Written whole or not at all, so that a failed write keeps the earlier file (its project link and lock).
    const auto written = FS::FileBatch().write(files);
    bool allWritten = true;
    for (qsizetype k = 0; k < planned.size(); ++k) {
        const Planned& file = planned.at(k);
        if (!written.at(k)) {
            qCritical().noquote() << "Could not open file" << file.normalName << "error:" << written.at(k).error();
            results[file.record] = std::unexpected(written.at(k).error());
            allWritten = false;
            continue;
        }
        index.changed(indexDir, indexCurrent, file.realName, file.normalName, projectIdAsRead(mods.at(file.record)));
    }
    if (!allWritten)
        index.forget(indexDir);
    return results;
}

void deleteModIndex(const QDir& indexDir, const QString& slug)
{
    const QString normalName = indexFileName(slug);
    if (normalName.isEmpty())
        return;
    auto& index = ProjectIdIndex::instance();
    QMutexLocker lock(&index.mutex());
    const bool indexCurrent = index.isCurrent(indexDir);
    const QString realName = getRealIndexName(indexDir, normalName, false);
    if (!indexDir.exists(realName)) {
        qWarning().noquote() << QStringLiteral("Tried to delete non-existent mod metadata for %1!").arg(slug);
        return;
    }
    QDir folder = indexDir;
    if (!folder.remove(realName)) {
        qWarning().noquote() << QStringLiteral("Failed to remove metadata for mod %1!").arg(slug);
        index.forget(indexDir);
        return;
    }
    index.changed(indexDir, indexCurrent, realName);
}

IndexFileBackup backupModIndex(const QDir& indexDir, const QString& slug)
{
    IndexFileBackup backup;
    backup.fileName = indexFileName(slug);
    if (backup.fileName.isEmpty())
        return backup;
    QMutexLocker lock(&ProjectIdIndex::instance().mutex());
    const QString realName = getRealIndexName(indexDir, backup.fileName, false);
    if (!indexDir.exists(realName))
        return backup;
    auto bytes = FS::read(indexDir.absoluteFilePath(realName));
    if (!bytes) {
        qWarning().noquote() << "Could not keep a copy of metadata file" << realName << ":" << bytes.error();
        backup.fileName.clear();
        return backup;
    }
    backup.bytes = std::move(*bytes);
    return backup;
}

void restoreModIndex(const QDir& indexDir, const IndexFileBackup& backup)
{
    if (backup.fileName.isEmpty())
        return;
    auto& index = ProjectIdIndex::instance();
    QMutexLocker lock(&index.mutex());
    const QString path = indexDir.absoluteFilePath(backup.fileName);
    if (backup.bytes) {
        if (const auto written = FS::write(path, *backup.bytes); !written)
            qCritical().noquote() << "Could not put back metadata file" << backup.fileName << "error:" << written.error();
    } else if (QFile::exists(path) && !QFile::remove(path)) {
        qCritical().noquote() << "Could not remove metadata file" << backup.fileName;
    }
    index.forget(indexDir);
}

Mod getIndexForMod(const QDir& indexDir, const QVariant& projectId)
{
    if (projectId.isNull())
        return {};
    auto& index = ProjectIdIndex::instance();
    QMutexLocker lock(&index.mutex());
    const auto readId = [&indexDir](const QString& file) { return getIndexForMod(indexDir, file).projectId; };
    const QStringList matches = index.filesWithProjectId(indexDir, projectId, readId);
    if (matches.isEmpty())
        return {};
    Mod mod = getIndexForMod(indexDir, firstListed(indexDir, matches));
    if (ProjectIdIndex::sameProjectId(mod.projectId, projectId))
        return mod;
    // The file changed behind the index's back: read the folder again.
    index.forget(indexDir);
    const QStringList again = index.filesWithProjectId(indexDir, projectId, readId);
    return again.isEmpty() ? Mod() : getIndexForMod(indexDir, firstListed(indexDir, again));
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
