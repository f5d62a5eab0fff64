/*
 * Converts component version files between JSON and VersionFile. Reading fills one VersionFile in
 * a fixed sequence of steps; the first step that fails ends the read with its message, while
 * lesser faults are added to the file's own problem list and the read goes on. The sequence
 * matters, because the old jar mods use the component name and the game jar uses the id and the
 * downloads, all set by earlier steps. Libraries go through the vendor's format first and then
 * gain the launcher's own "TVS-" keys. Writing uses the current key names, so older forms come out
 * upgraded.
 */
#include "versionfiles/OneSixVersionFormat.h"

#include "utils/Json.h"
#include "versionfiles/FormatReading.h"
#include "versionfiles/JavaMetadata.h"
#include "versionfiles/MojangVersionFormat.h"
#include "versionfiles/Require.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace {

// The error is a finished message, which callers pass up unchanged.
template <typename T>
using Result = std::expected<T, QString>;

using FormatReading::arrayOf;
using FormatReading::optionalString;

// Uids become file names in the instance's "patches" folder: dot-separated segments of safe characters.
const QRegularExpression& validUidPattern()
{
    // Anchored, so the whole uid must fit: "net.minecraft" passes as two segments, while "a..b",
    // ".a", "a/b" and the empty string fail. Built once, on first use.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9-_]+(?:\\.[a-zA-Z0-9-_]+)*")));
    return pattern;
}

// Reads each element of an array of objects; the first error ends the walk.
template <typename Read>
Result<void> forEachObject(const QJsonValue& value, Read read)
{
    // The array is converted as a whole beforehand, so read is not called for any element when the
    // conversion fails.
    auto objects = arrayOf<QJsonObject>(value);
    if (!objects)
        return std::unexpected(objects.error());
    for (const QJsonObject& object : *objects) {
        if (auto done = read(object); !done)
            return done;
    }
    return {};
}

// The value of key, an array of library objects, appended to out.
Result<void> readLibraryList(const QJsonObject& root,
                             const QString& key,
                             VersionFile& file,
                             const QString& filename,
                             QList<Library::Ptr>& out)
{
    // Appends rather than assigns, which lets two keys feed the same list. Entries read before a
    // failing one stay in out, but the caller then gives up the whole file.
    return forEachObject(root.value(key), [&](const QJsonObject& object) -> Result<void> {
        auto library = OneSixVersionFormat::libraryFromJson(file, object, filename);
        if (!library)
            return std::unexpected(library.error());
        out.append(*library);
        return {};
    });
}

// An absent key leaves out untouched and is not an error; a present one adds to what out already
// holds.
Result<void> readStringList(const QJsonObject& root, const QString& key, QStringList& out)
{
    if (!root.contains(key))
        return {};
    auto strings = arrayOf<QString>(root.value(key));
    if (!strings)
        return std::unexpected(strings.error());
    out.append(*strings);
    return {};
}

// A bad uid does not end the read: it is kept as it stands and the file is marked with an Error.
// An empty uid is reported too, since the pattern needs at least one character.
void checkUid(VersionFile& file)
{
    if (OneSixVersionFormat::isValidUid(file.uid))
        return;
    qCritical() << "The component's 'uid' contains illegal characters! UID:" << file.uid;
    file.addProblem(ProblemSeverity::Error,
                    QStringLiteral("The component's 'uid' contains illegal characters! This can cause security issues."));
}

// The game jar of a file that names none: the vendor's client download of the game version.
Library::Ptr madeUpMainJar(VersionFile& file)
{
    // An id of "1.12.2" gives the coordinate "com.mojang:minecraft:1.12.2:client".
    auto jar = std::make_shared<Library>(GradleSpecifier(QStringLiteral("com.mojang:minecraft:%1:client").arg(file.id)));
    const auto client = file.downloads.constFind(QStringLiteral("client"));
    if (client != file.downloads.cend()) {
        auto downloads = std::make_shared<MojangLibraryDownloadInfo>();
        downloads->artifact = *client;
        jar->setDownloads(downloads);
    } else {
        // The jar is returned even without a download, so the read succeeds and the lack shows
        // only as an Error on the file.
        file.addProblem(
            ProblemSeverity::Error,
            QStringLiteral("URL for the main jar could not be determined - Mojang removed the server that we used as fallback."));
    }
    return jar;
}

// One step of reading a component file; an error ends the read.
using Step = Result<void> (*)(const QJsonObject& root, VersionFile& file, const QString& filename);

// A missing order is logged and leaves the field at its default; an order of the wrong type ends
// the read.
Result<void> readOrder(const QJsonObject& root, VersionFile& file, const QString& filename)
{
    if (!root.contains("order")) {
        qCritical() << filename << "doesn't contain an order field";
        return {};
    }
    auto order = Json::requireIsType<int>(root.value("order"));
    if (!order)
        return std::unexpected(order.error());
    file.order = *order;
    return {};
}

// Nothing here can end the read, as toString gives an empty string for a missing or non-string
// value. The name has to be set before readJarMods, which builds display names from it.
void readIdentity(const QJsonObject& root, VersionFile& file)
{
    file.name = root.value("name").toString();
    // "fileId" is consulted only when "uid" is absent. A "uid" that is present but not a string
    // becomes empty, and checkUid then reports it.
    file.uid = root.contains("uid") ? root.value("uid").toString() : root.value("fileId").toString();
    checkUid(file);
    file.version = root.value("version").toString();
}

Result<void> readLaunchLists(const QJsonObject& root, VersionFile& file, const QString&)
{
    auto appletClass = optionalString(root, QStringLiteral("appletClass"));
    if (!appletClass)
        return std::unexpected(appletClass.error());
    file.appletClass = *appletClass;

    QStringList traits;
    // The traits are gathered in a local list so that one loop can read all three keys; the file
    // itself holds them as a set, in which duplicates collapse.
    const std::pair<const char*, QStringList*> lists[] = {{"+tweakers", &file.tweakers}, {"+traits", &traits}, {"+jvmArgs", &file.jvmArgs}};
    for (auto [key, list] : lists) {
        if (auto read = readStringList(root, QString::fromLatin1(key), *list); !read)
            return read;
    }
    file.traits = QSet<QString>(traits.begin(), traits.end());
    return {};
}

// The current key wins: when "jarMods" is present, "+jarMods" is not read at all. Only entries of
// the old key go through the upgrade in plusJarModFromJson.
Result<void> readJarMods(const QJsonObject& root, VersionFile& file, const QString& filename)
{
    if (root.contains("jarMods"))
        return readLibraryList(root, QStringLiteral("jarMods"), file, filename, file.jarMods);
    if (!root.contains("+jarMods"))
        return {};
    return forEachObject(root.value("+jarMods"), [&](const QJsonObject& object) -> Result<void> {
        auto jarMod = OneSixVersionFormat::plusJarModFromJson(object, filename, file.name);
        if (!jarMod)
            return std::unexpected(jarMod.error());
        file.jarMods.append(*jarMod);
        return {};
    });
}

// The mods, then the libraries of both forms, then the maven files.
Result<void> readLibraries(const QJsonObject& root, VersionFile& file, const QString& filename)
{
    // Keys are read in the order given and absent ones are skipped; the first error ends the walk,
    // leaving later keys unread.
    auto readLists = [&](std::initializer_list<std::pair<const char*, QList<Library::Ptr>*>> lists) -> Result<void> {
        for (auto [key, list] : lists) {
            const QString name = QString::fromLatin1(key);
            if (!root.contains(name))
                continue;
            if (auto read = readLibraryList(root, name, file, filename, *list); !read)
                return read;
        }
        return {};
    };
    if (auto read = readLists({{"mods", &file.mods}}); !read)
        return read;
    if (root.contains("libraries") && root.contains("+libraries"))
        file.addProblem(ProblemSeverity::Warning,
                        QStringLiteral("Version file has both '+libraries' and 'libraries'. This is no longer supported."));
    // Both forms append to the same list, so in a file with both keys the entries of "libraries"
    // come before those of "+libraries".
    return readLists({{"libraries", &file.libraries}, {"+libraries", &file.libraries}, {"mavenFiles", &file.mavenFiles}});
}

// An agent is a library object with an extra "argument" key, so the same object is read twice:
// once as a library and once for the argument.
Result<void> readAgents(const QJsonObject& root, VersionFile& file, const QString& filename)
{
    if (!root.contains("+agents"))
        return {};
    return forEachObject(root.value("+agents"), [&](const QJsonObject& object) -> Result<void> {
        auto library = OneSixVersionFormat::libraryFromJson(file, object, filename);
        if (!library)
            return std::unexpected(library.error());
        auto argument = optionalString(object, QStringLiteral("argument"));
        if (!argument)
            return std::unexpected(argument.error());
        file.agents.append({*library, *argument});
        return {};
    });
}

// Depends on the version properties having been read, since the made-up jar takes its version from
// file.id and its download from file.downloads. A file with neither "mainJar" nor an id keeps a
// null main jar, which the writer leaves out.
Result<void> readMainJar(const QJsonObject& root, VersionFile& file, const QString& filename)
{
    if (!root.contains("mainJar")) {
        if (!file.id.isEmpty())
            file.mainJar = madeUpMainJar(file);
        return {};
    }
    auto object = Json::requireIsType<QJsonObject>(root, QStringLiteral("mainJar"));
    if (!object)
        return std::unexpected(object.error());
    auto jar = OneSixVersionFormat::libraryFromJson(file, *object, filename);
    if (!jar)
        return std::unexpected(jar.error());
    file.mainJar = *jar;
    return {};
}

Result<void> readRelations(const QJsonObject& root, VersionFile& file, const QString&)
{
    if (auto read = Meta::parseRequires(root, &file.requirements, "requires"); !read)
        return read;
    // The older form of a requirement on the game; "requires" wins when it names the game too.
    const QString mcVersion = root.value("mcVersion").toString();
    // An "mcVersion" of "1.7.10" becomes a requirement on "net.minecraft" with "1.7.10" as its
    // second field and the third left empty.
    if (!mcVersion.isEmpty())
        file.requirements.insert(Meta::Require{QStringLiteral("net.minecraft"), mcVersion, QString()});
    if (auto read = Meta::parseRequires(root, &file.conflicts, "conflicts"); !read)
        return read;
    // An absent key keeps the default; the writer relies on this and writes the key only when the
    // flag is true.
    if (root.contains("volatile")) {
        auto isVolatile = Json::requireIsType<bool>(root, QStringLiteral("volatile"));
        if (!isVolatile)
            return std::unexpected(isVolatile.error());
        file.isVolatile = *isVolatile;
    }
    return {};
}

Result<void> readRuntimes(const QJsonObject& root, VersionFile& file, const QString&)
{
    if (!root.contains("runtimes"))
        return {};
    file.runtimes.clear();
    // toArray gives an empty array for a value that is not one, so such a value yields no runtimes
    // and no error. A runtime that cannot be parsed does end the read.
    for (const QJsonValue& element : root.value("runtimes").toArray()) {
        auto runtime = Java::parseJavaMeta(element.toObject());
        if (!runtime)
            return std::unexpected(runtime.error());
        file.runtimes.append(*runtime);
    }
    return {};
}

// Keys of forms no longer read are reported, not silently ignored.
void reportUnsupportedKeys(const QJsonObject& root, VersionFile& file)
{
    // Only the presence of a key counts; its value is not looked at. Plain "tweakers" is reported
    // here, while "+tweakers" is the form readLaunchLists reads.
    for (const char* key : {"tweakers", "-libraries", "-tweakers", "-minecraftArguments", "+minecraftArguments"}) {
        if (root.contains(QLatin1String(key)))
            file.addProblem(ProblemSeverity::Error,
                            QStringLiteral("Version file contains unsupported element '%1'").arg(QLatin1String(key)));
    }
}

QJsonArray libraryArray(const QList<Library::Ptr>& libraries)
{
    QJsonArray array;
    for (const Library::Ptr& library : libraries)
        array.append(OneSixVersionFormat::libraryToJson(library.get()));
    return array;
}

// An empty list leaves no key behind, which the reader takes as an empty list again.
void writeLibraryList(QJsonObject& root, const QString& key, const QList<Library::Ptr>& libraries)
{
    if (!libraries.isEmpty())
        root.insert(key, libraryArray(libraries));
}

}  // namespace

std::expected<VersionFile::Ptr, QString> OneSixVersionFormat::versionFileFromJson(const QJsonDocument& document,
                                                                                  const QString& filename,
                                                                                  bool requireOrder)
{
    if (document.isEmpty() || document.isNull())
        return std::unexpected(filename + QStringLiteral(" is empty or null"));
    if (!document.isObject())
        return std::unexpected(filename + QStringLiteral(" is not an object"));
    const QJsonObject root = document.object();

    // Only the success of this call matters here; the version it yields is not used further. A
    // failure ends the read before any field is filled.
    if (auto format = Meta::parseFormatVersion(root, false); !format)
        return std::unexpected(format.error());

    auto file = std::make_shared<VersionFile>();
    if (requireOrder) {
        if (auto read = readOrder(root, *file, filename); !read)
            return std::unexpected(read.error());
    }
    readIdentity(root, *file);
    // Has to run before the steps below, because readMainJar needs the id and the downloads.
    if (auto read = MojangVersionFormat::readVersionProperties(root, file.get()); !read)
        return std::unexpected(read.error());
    // All steps share one signature so they can be run from a list; those that need no filename
    // leave the parameter unnamed. Keep readJarMods after readIdentity when changing the order.
    for (Step step : {readLaunchLists, readJarMods, readLibraries, readAgents, readMainJar, readRelations, readRuntimes}) {
        if (auto read = step(root, *file, filename); !read)
            return std::unexpected(read.error());
    }
    reportUnsupportedKeys(root, *file);
    // Success means only that the file could be read: it may still carry Error problems, so
    // callers have to look at its severity as well.
    return file;
}

QJsonDocument OneSixVersionFormat::versionFileToJson(const VersionFile::Ptr& file)
{
    QJsonObject root;
    Json::writeString(root, QStringLiteral("name"), file->name);
    Json::writeString(root, QStringLiteral("uid"), file->uid);
    Json::writeString(root, QStringLiteral("version"), file->version);
    Meta::serializeFormatVersion(root, 1);
    MojangVersionFormat::writeVersionProperties(file.get(), root);
    // A made-up jar is written like a named one, so the next read finds "mainJar" and does not
    // make one up again.
    if (file->mainJar)
        root.insert("mainJar", libraryToJson(file->mainJar.get()));
    Json::writeString(root, QStringLiteral("appletClass"), file->appletClass);
    Json::writeStringList(root, QStringLiteral("+tweakers"), file->tweakers);
    // Sorted, so that the same traits always give the same file.
    QStringList traits(file->traits.begin(), file->traits.end());
    std::sort(traits.begin(), traits.end());
    Json::writeStringList(root, QStringLiteral("+traits"), traits);
    Json::writeStringList(root, QStringLiteral("+jvmArgs"), file->jvmArgs);
    if (!file->agents.isEmpty()) {
        QJsonArray agents;
        for (const Agent& agent : file->agents) {
            // The argument goes into the library's own object, the shape that readAgents expects.
            QJsonObject object = libraryToJson(agent.library.get());
            Json::writeString(object, QStringLiteral("argument"), agent.argument);
            agents.append(object);
        }
        root.insert("+agents", agents);
    }
    // Entries that came from "+libraries" are written under "libraries", and upgraded "+jarMods"
    // entries under "jarMods", so a rewritten file is read through the current keys.
    writeLibraryList(root, QStringLiteral("libraries"), file->libraries);
    writeLibraryList(root, QStringLiteral("mavenFiles"), file->mavenFiles);
    writeLibraryList(root, QStringLiteral("jarMods"), file->jarMods);
    writeLibraryList(root, QStringLiteral("mods"), file->mods);
    // A requirement that came from "mcVersion" is written here with the others, under "requires".
    Meta::serializeRequires(root, &file->requirements, "requires");
    Meta::serializeRequires(root, &file->conflicts, "conflicts");
    if (file->isVolatile)
        root.insert("volatile", true);
    return QJsonDocument(root);
}

// The vendor's reader creates the library and this one then sets the launcher's fields on it. An
// error in either part returns no library.
std::expected<Library::Ptr, QString> OneSixVersionFormat::libraryFromJson(ProblemContainer& problems,
                                                                          const QJsonObject& object,
                                                                          const QString& filename)
{
    auto library = MojangVersionFormat::libraryFromJson(problems, object, filename);
    if (!library)
        return library;
    // The older misspelt key counts only when the current one is absent.
    const QString absoluteUrlKey =
        object.contains("TVS-absoluteUrl") ? QStringLiteral("TVS-absoluteUrl") : QStringLiteral("TVS-absulute_url");
    // Pairs each key with the setter that takes its value. Every setter is called, even for an
    // absent key, with whatever optionalString gives for it.
    const std::pair<QString, void (Library::*)(const QString&)> fields[] = {{QStringLiteral("TVS-hint"), &Library::setHint},
                                                                            {absoluteUrlKey, &Library::setAbsoluteUrl},
                                                                            {QStringLiteral("TVS-filename"), &Library::setFilename},
                                                                            {QStringLiteral("TVS-displayname"), &Library::setDisplayName}};
    for (const auto& [key, setter] : fields) {
        auto value = optionalString(object, key);
        if (!value)
            return std::unexpected(value.error());
        ((**library).*setter)(*value);
    }
    return library;
}

// Mirrors libraryFromJson, but writes only the current spelling of the absolute URL key, so the
// misspelt one disappears once a file is rewritten.
QJsonObject OneSixVersionFormat::libraryToJson(const Library* library)
{
    QJsonObject object = MojangVersionFormat::libraryToJson(library);
    Json::writeString(object, QStringLiteral("TVS-absoluteUrl"), library->absoluteUrl());
    Json::writeString(object, QStringLiteral("TVS-hint"), library->hint());
    Json::writeString(object, QStringLiteral("TVS-filename"), library->filenameOverride());
    Json::writeString(object, QStringLiteral("TVS-displayname"), library->displayNameOverride());
    return object;
}

std::expected<Library::Ptr, QString> OneSixVersionFormat::plusJarModFromJson(const QJsonObject& object,
                                                                             const QString& filename,
                                                                             const QString& componentName)
{
    if (!object.contains("name"))
        return std::unexpected(filename + QStringLiteral(" contains a jarmod that doesn't have a 'name' field"));
    // Old jar mods had no coordinate; each gets one of its own.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto library = std::make_shared<Library>(GradleSpecifier(QStringLiteral("org.tarvoss.jarmods:%1:1").arg(id)));
    // In the old form "name" is the jar's file name, not a coordinate as in other library objects.
    library->setFilename(object.value("name").toString());
    library->setHint(QStringLiteral("local"));
    const QString originalName = object.value("originalName").toString();
    // Without an "originalName" the component's name serves, less its suffix: "Foo (jar mod)" is
    // shown as "Foo". The copy is needed because remove changes the string in place and
    // componentName is const.
    library->setDisplayName(originalName.isEmpty() ? QString(componentName).remove(QStringLiteral(" (jar mod)")) : originalName);
    return library;
}

bool OneSixVersionFormat::isValidUid(const QString& uid)
{
    return validUidPattern().match(uid).hasMatch();
}
