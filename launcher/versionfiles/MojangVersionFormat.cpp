/*
 * Converts version files between JSON and VersionFile objects. Reading goes from the document to
 * the version's properties and then to its libraries, with a small helper for each nested object.
 * Structural errors travel upwards as text in std::expected and end the read at the first one,
 * while softer findings are recorded as problems on the file, which still loads. Writing mirrors
 * this and leaves out values that are unset or implied by others. The helpers for download records
 * serve the version itself, its asset index and its libraries alike.
 */
#include "versionfiles/MojangVersionFormat.h"

#include "buildconfig/BuildConfig.h"
#include "utils/Json.h"
#include "utils/TimeUtils.h"
#include "versionfiles/FormatReading.h"

#include <QJsonArray>

namespace {

// The highest "minimumLauncherVersion" this launcher runs properly.
constexpr int supportedLauncherVersion = 18;

// The error side carries a message for the caller to pass on.
template <typename T>
using Result = std::expected<T, QString>;

using FormatReading::arrayOf;
using FormatReading::optionalString;

// Fields are filled in list order, and the first bad value stops the loop. Those before it are
// already changed by then, so the target is of no use after an error.
Result<void> readStrings(const QJsonObject& object, std::initializer_list<std::pair<const char*, QString*>> fields)
{
    for (const auto& [key, field] : fields) {
        auto value = optionalString(object, QString::fromLatin1(key));
        if (!value)
            return std::unexpected(value.error());
        *field = *value;
    }
    return {};
}

// Takes the base type by reference so that an asset index can have its common part filled by the
// same code. The path is optional; checksum, address and size are required.
Result<void> readDownloadInfo(MojangDownloadInfo& record, const QJsonObject& object)
{
    auto path = optionalString(object, QStringLiteral("path"));
    if (!path)
        return std::unexpected(path.error());
    auto sha1 = Json::requireIsType<QString>(object, QStringLiteral("sha1"));
    if (!sha1)
        return std::unexpected(sha1.error());
    auto url = Json::requireIsType<QString>(object, QStringLiteral("url"));
    if (!url)
        return std::unexpected(url.error());
    auto size = Json::requireIsType<int>(object, QStringLiteral("size"));
    if (!size)
        return std::unexpected(size.error());
    // Assigned only after all four values were read, so a failed read leaves the record as it was.
    record.path = *path;
    record.sha1 = *sha1;
    record.url = *url;
    record.size = *size;
    return {};
}

// Accepts any JSON value and fails when it is not an object, which lets downloadMapFromJson hand
// over members unchecked.
Result<MojangDownloadInfo::Ptr> downloadInfoFromJson(const QJsonValue& value)
{
    auto object = Json::requireIsType<QJsonObject>(value);
    if (!object)
        return std::unexpected(object.error());
    auto record = std::make_shared<MojangDownloadInfo>();
    if (auto read = readDownloadInfo(*record, *object); !read)
        return std::unexpected(read.error());
    return record;
}

// Every member of the object read as a download object.
Result<QMap<QString, MojangDownloadInfo::Ptr>> downloadMapFromJson(const QJsonObject& object)
{
    QMap<QString, MojangDownloadInfo::Ptr> result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto record = downloadInfoFromJson(it.value());
        // One bad member fails the whole map; entries are not skipped as they are for natives.
        if (!record)
            return std::unexpected(record.error());
        result.insert(it.key(), *record);
    }
    return result;
}

QJsonObject downloadInfoToJson(const MojangDownloadInfo& record)
{
    QJsonObject object;
    // A null path means that the source named none, and leaving it out keeps that difference when
    // the file is written again.
    if (!record.path.isNull())
        object.insert("path", record.path);
    object.insert("sha1", record.sha1);
    object.insert("size", record.size);
    object.insert("url", record.url);
    return object;
}

// Each pointer is followed without a check, so the map must not hold null records.
// downloadMapFromJson puts none in.
QJsonObject downloadMapToJson(const QMap<QString, MojangDownloadInfo::Ptr>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), downloadInfoToJson(**it));
    return object;
}

// The index is a download record with two more required members, so the common part is read first.
// Its "known" flag keeps the default of true, which is what later lets the writer put it back.
Result<MojangAssetIndexInfo::Ptr> assetIndexFromJson(const QJsonObject& parent)
{
    auto object = Json::requireIsType<QJsonObject>(parent, QStringLiteral("assetIndex"));
    if (!object)
        return std::unexpected(object.error());
    auto index = std::make_shared<MojangAssetIndexInfo>();
    if (auto read = readDownloadInfo(*index, *object); !read)
        return std::unexpected(read.error());
    auto totalSize = Json::requireIsType<int>(*object, QStringLiteral("totalSize"));
    if (!totalSize)
        return std::unexpected(totalSize.error());
    auto id = Json::requireIsType<QString>(*object, QStringLiteral("id"));
    if (!id)
        return std::unexpected(id.error());
    index->totalSize = *totalSize;
    index->id = *id;
    return index;
}

// Both parts are optional. An empty "downloads" object gives a record with nothing in it, not a
// null pointer, and Library::plannedDownloads treats the two differently: the empty record plans
// no download, while null falls back to the address fields.
Result<MojangLibraryDownloadInfo::Ptr> libraryDownloadsFromJson(const QJsonObject& parent)
{
    auto object = Json::requireIsType<QJsonObject>(parent, QStringLiteral("downloads"));
    if (!object)
        return std::unexpected(object.error());
    auto downloads = std::make_shared<MojangLibraryDownloadInfo>();
    // A member that is absent is fine, but one that is present with the wrong type fails the read.
    if (object->contains("artifact")) {
        auto artifact = Json::requireIsType<QJsonObject>(*object, QStringLiteral("artifact"));
        if (!artifact)
            return std::unexpected(artifact.error());
        auto record = downloadInfoFromJson(*artifact);
        if (!record)
            return std::unexpected(record.error());
        downloads->artifact = *record;
    }
    // An absent member leaves the map empty, which the writer takes as a reason to omit it.
    if (object->contains("classifiers")) {
        auto classifiers = Json::requireIsType<QJsonObject>(*object, QStringLiteral("classifiers"));
        if (!classifiers)
            return std::unexpected(classifiers.error());
        auto map = downloadMapFromJson(*classifiers);
        if (!map)
            return std::unexpected(map.error());
        downloads->classifiers = *map;
    }
    return downloads;
}

// The "exclude" list of an "extract" object.
Result<QStringList> excludeFromJson(const QJsonValue& value)
{
    auto extract = Json::requireIsType<QJsonObject>(value);
    if (!extract)
        return std::unexpected(extract.error());
    return arrayOf<QString>(extract->value("exclude"));
}

// Members whose classifier is not text are left out.
Result<QMap<QString, QString>> nativesFromJson(const QJsonValue& value, const QString& filename)
{
    auto natives = Json::requireIsType<QJsonObject>(value);
    if (!natives)
        return std::unexpected(natives.error());
    QMap<QString, QString> map;
    for (auto it = natives->begin(); it != natives->end(); ++it) {
        // Skipped with a log line instead of failing the file. If no entry is left, the map is
        // empty and the library counts as a plain Java one.
        if (!it.value().isString()) {
            qWarning() << filename << "contains an invalid native (skipping)";
            continue;
        }
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

// A version file asking for a newer launcher still reads, with a warning.
Result<void> readLauncherVersion(const QJsonObject& object, VersionFile& file)
{
    // Without the member the field keeps the value it had.
    if (!object.contains("minimumLauncherVersion"))
        return {};
    auto version = Json::requireIsType<int>(object.value("minimumLauncherVersion"));
    if (!version)
        return std::unexpected(version.error());
    file.minimumLauncherVersion = *version;
    // The value is stored either way, so writing the file gives back the same number. With 21 in
    // the file, the text names 21 as the value and 18 as the supported one; 18 itself gives no
    // warning.
    if (*version > supportedLauncherVersion) {
        file.addProblem(ProblemSeverity::Warning,
                        QStringLiteral("The 'minimumLauncherVersion' value of this version (%1) is higher than supported by %3 (%2). "
                                       "It might not work properly!")
                            .arg(*version)
                            .arg(supportedLauncherVersion)
                            .arg(BuildConfig.launcherDisplayName));
    }
    return {};
}

// Both members are optional, but one that is present must have the right type.
Result<void> readJavaRequirements(const QJsonObject& object, VersionFile& file)
{
    if (object.contains("compatibleJavaMajors")) {
        auto majors = arrayOf<int>(object.value("compatibleJavaMajors"));
        if (!majors)
            return std::unexpected(majors.error());
        // Appended, not assigned: majors already in the file object stay in front.
        file.compatibleJavaMajors.append(*majors);
    }
    if (object.contains("compatibleJavaName")) {
        auto name = Json::requireIsType<QString>(object, QStringLiteral("compatibleJavaName"));
        if (!name)
            return std::unexpected(name.error());
        file.compatibleJavaName = *name;
    }
    return {};
}

}  // namespace

// Fills a file object owned by the caller, which must not be null. After an error it may be partly
// filled and should be thrown away, as versionFileFromJson does. Libraries are not touched here.
std::expected<void, QString> MojangVersionFormat::readVersionProperties(const QJsonObject& object, VersionFile* file)
{
    // These come first because the made-up asset index below needs file->assets.
    if (auto read = readStrings(object, {{"id", &file->id},
                                         {"mainClass", &file->mainClass},
                                         {"minecraftArguments", &file->minecraftArguments},
                                         {"type", &file->type},
                                         {"assets", &file->assets}});
        !read)
        return read;

    // A full index object wins over the bare name in "assets". With neither present, assetIndex
    // stays as it was, and a launch profile later supplies its own default.
    if (object.contains("assetIndex")) {
        auto index = assetIndexFromJson(object);
        if (!index)
            return std::unexpected(index.error());
        file->assetIndex = *index;
    } else if (object.contains("assets")) {
        file->assetIndex = MojangAssetIndexInfo::madeUpFor(file->assets);
    }

    // A time that is missing or not text reaches the parser as empty text, so no type error is
    // raised for it, unlike for the members read above.
    file->releaseTime = timeFromS3Time(object.value("releaseTime").toString());
    file->time = timeFromS3Time(object.value("time").toString());

    if (auto read = readLauncherVersion(object, *file); !read)
        return read;
    if (auto read = readJavaRequirements(object, *file); !read)
        return read;
    // These are the version's own files by name, in the same form as the classifiers of a library.
    if (object.contains("downloads")) {
        auto downloads = Json::requireIsType<QJsonObject>(object, QStringLiteral("downloads"));
        if (!downloads)
            return std::unexpected(downloads.error());
        auto map = downloadMapFromJson(*downloads);
        if (!map)
            return std::unexpected(map.error());
        file->downloads = *map;
    }
    return {};
}

// Adds to an object passed in, so the caller can put further members beside these. Existing
// members of the same name are replaced.
void MojangVersionFormat::writeVersionProperties(const VersionFile* file, QJsonObject& object)
{
    Json::writeString(object, QStringLiteral("id"), file->id);
    Json::writeString(object, QStringLiteral("mainClass"), file->mainClass);
    Json::writeString(object, QStringLiteral("minecraftArguments"), file->minecraftArguments);
    Json::writeString(object, QStringLiteral("type"), file->type);
    Json::writeString(object, QStringLiteral("assets"), file->assets);
    // A made-up index is implied by "assets" and is not written.
    if (file->assetIndex && file->assetIndex->known) {
        // The common download members come from the shared helper, and the two that only an index
        // has are added to them.
        QJsonObject index = downloadInfoToJson(*file->assetIndex);
        index.insert("totalSize", file->assetIndex->totalSize);
        index.insert("id", file->assetIndex->id);
        object.insert("assetIndex", index);
    }
    // An invalid time is treated as unset, so no member is written for it.
    if (file->releaseTime.isValid())
        object.insert("releaseTime", timeToS3Time(file->releaseTime));
    if (file->time.isValid())
        object.insert("time", timeToS3Time(file->time));
    // Here -1 means that no launcher version was given.
    if (file->minimumLauncherVersion != -1)
        object.insert("minimumLauncherVersion", file->minimumLauncherVersion);
    // An empty list is left out, so a file that had an empty array is written without the member.
    if (!file->compatibleJavaMajors.isEmpty()) {
        QJsonArray majors;
        for (int major : file->compatibleJavaMajors)
            majors.append(major);
        object.insert("compatibleJavaMajors", majors);
    }
    Json::writeString(object, QStringLiteral("compatibleJavaName"), file->compatibleJavaName);
    if (!file->downloads.isEmpty())
        object.insert("downloads", downloadMapToJson(file->downloads));
}

// Returns a complete file or an error text, never a half-read object. A returned file can still
// carry problems, such as a library with a broken name, so callers need to look at those as well.
std::expected<VersionFile::Ptr, QString> MojangVersionFormat::versionFileFromJson(const QJsonDocument& document, const QString& filename)
{
    // Tested before the object check so that an empty document gets a message of its own.
    if (document.isEmpty() || document.isNull())
        return std::unexpected(filename + QStringLiteral(" is empty or null"));
    if (!document.isObject())
        return std::unexpected(filename + QStringLiteral(" is not an object"));
    const QJsonObject root = document.object();

    auto file = std::make_shared<VersionFile>();
    // The file object is dropped on an error, so its partly filled fields never get out.
    if (auto read = readVersionProperties(root, file.get()); !read)
        return std::unexpected(read.error());
    // Name and uid are fixed because this format describes only the game itself; they are not
    // taken from the document.
    file->name = QStringLiteral("Minecraft");
    file->uid = QStringLiteral("net.minecraft");
    // Has to follow readVersionProperties, which fills the id.
    file->version = file->id;

    if (root.contains("libraries")) {
        auto libraries = arrayOf<QJsonObject>(root.value("libraries"));
        if (!libraries)
            return std::unexpected(libraries.error());
        // Order is kept, and a single library that cannot be read fails the whole file.
        for (const QJsonObject& object : *libraries) {
            // The file itself serves as the problem container, so what is noted about a library
            // ends up on the version.
            auto library = libraryFromJson(*file, object, filename);
            if (!library)
                return std::unexpected(library.error());
            file->libraries.append(*library);
        }
    }
    return file;
}

// The fixed name and uid are not written, since reading sets them again. The pointer must not be
// null.
QJsonDocument MojangVersionFormat::versionFileToJson(const VersionFile::Ptr& file)
{
    QJsonObject root;
    writeVersionProperties(file.get(), root);
    // No "libraries" member is written for an empty list; reading its absence gives an empty list
    // again.
    if (!file->libraries.isEmpty()) {
        QJsonArray libraries;
        for (const Library::Ptr& library : file->libraries)
            libraries.append(libraryToJson(library.get()));
        root.insert("libraries", libraries);
    }
    return QJsonDocument(root);
}

// A library is read member by member, with "name" the only one required. Two outcomes are kept
// apart: a wrong structure returns an error, while a name that is text but no valid coordinate is
// noted in problems and the library is still returned.
std::expected<Library::Ptr, QString> MojangVersionFormat::libraryFromJson(ProblemContainer& problems,
                                                                          const QJsonObject& object,
                                                                          const QString& filename)
{
    if (!object.contains("name"))
        return std::unexpected(filename + QStringLiteral(" contains a library that doesn't have a 'name' field"));
    // A name that is not text becomes empty text here and is then judged by the validity check.
    const QString nameText = object.value("name").toString();
    auto library = std::make_shared<Library>(GradleSpecifier(nameText));
    if (!library->name().valid())
        problems.addProblem(ProblemSeverity::Error, QStringLiteral("Library %1 name is broken and cannot be processed.").arg(nameText));

    auto url = optionalString(object, QStringLiteral("url"));
    if (!url)
        return std::unexpected(url.error());
    library->setUrl(*url);

    if (object.contains("extract")) {
        // Records that the member was there, which an empty exclude list alone could not show.
        library->setHasExtract(true);
        auto exclude = excludeFromJson(object.value("extract"));
        if (!exclude)
            return std::unexpected(exclude.error());
        library->setExclude(*exclude);
    }
    // This decides the kind of the library: a non-empty map makes isNative true, and paths and
    // downloads then follow the native branches.
    if (object.contains("natives")) {
        auto natives = nativesFromJson(object.value("natives"), filename);
        if (!natives)
            return std::unexpected(natives.error());
        library->setNatives(*natives);
    }
    if (object.contains("rules")) {
        // Set even when the array is empty. Library::isActive looks at the list alone, so an empty
        // array restricts nothing.
        library->setHasRules(true);
        auto rules = arrayOf<QJsonObject>(object.value("rules"));
        if (!rules)
            return std::unexpected(rules.error());
        QList<Rule> list;
        // The order must be kept, because the last rule that applies decides.
        for (const QJsonObject& rule : *rules)
            list.append(Rule::fromJson(rule));
        library->setRules(list);
    }
    // Left null when the member is absent, so the download address is then built from the url or
    // the default library server.
    if (object.contains("downloads")) {
        auto downloads = libraryDownloadsFromJson(object);
        if (!downloads)
            return std::unexpected(downloads.error());
        library->setDownloads(*downloads);
    }
    return library;
}

QJsonObject MojangVersionFormat::libraryToJson(const Library* library)
{
    QJsonObject object;
    object.insert("name", library->name().serialize());
    Json::writeString(object, QStringLiteral("url"), library->url());
    // The exclude list is written for native libraries only, and only when it has entries.
    if (library->isNative() && !library->exclude().isEmpty())
        object.insert("extract", QJsonObject{{"exclude", QJsonArray::fromStringList(library->exclude())}});
    if (library->isNative()) {
        QJsonObject natives;
        // Held in a variable because natives() returns a new map object on each call, and begin
        // and end have to come from the same one.
        const auto map = library->natives();
        for (auto it = map.begin(); it != map.end(); ++it)
            natives.insert(it.key(), it.value());
        object.insert("natives", natives);
    }
    // The list is what counts here, not the hasRules flag, so an empty "rules" array is not
    // written back.
    if (!library->rules().isEmpty()) {
        QJsonArray rules;
        for (const Rule& rule : library->rules())
            rules.append(rule.toJson());
        object.insert("rules", rules);
    }
    // A record without content is still written, as an empty object. Dropping it would turn
    // "nothing to fetch" into "build the address from the url" on the next read.
    if (const auto downloads = library->downloads()) {
        QJsonObject record;
        if (downloads->artifact)
            record.insert("artifact", downloadInfoToJson(*downloads->artifact));
        if (!downloads->classifiers.isEmpty())
            record.insert("classifiers", downloadMapToJson(downloads->classifiers));
        object.insert("downloads", record);
    }
    return object;
}
