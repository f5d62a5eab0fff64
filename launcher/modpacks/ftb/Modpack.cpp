/*
 * Fills the FTB API records from JSON, with one loader function for each kind of record.
 * loadModpack() and loadVersion() are the entry points; they chain reads on a JsonFields and hand
 * the element loaders to requireList() for the nested arrays. The first error makes the later
 * reads of the same chain do nothing, so a chain needs to be checked just at its end, or before a
 * step that goes around the reader.
 */
#include "modpacks/ftb/Modpack.h"

#include "modpacks/PackNames.h"
#include "modpacks/ftb/JsonFields.h"

namespace FTB {

namespace {

// Shared by loadVersionInfo() and loadVersion(), which both first take the "specs" object out of
// their own record.
std::expected<void, QString> loadSpecs(Specs& specs, const QJsonObject& object)
{
    return JsonFields(object)
        .require<int>(QStringLiteral("id"), specs.id)
        .require<int>(QStringLiteral("minimum"), specs.minimum)
        .require<int>(QStringLiteral("recommended"), specs.recommended)
        .result();
}

std::expected<void, QString> loadArt(Art& art, const QJsonObject& object)
{
    // The size is the one member here that may be absent; it then becomes 0, while any other gap
    // rejects the artwork and with it the whole pack.
    return JsonFields(object)
        .require<int>(QStringLiteral("id"), art.id)
        .require<QString>(QStringLiteral("url"), art.url)
        .require<QString>(QStringLiteral("type"), art.type)
        .require<int>(QStringLiteral("width"), art.width)
        .require<int>(QStringLiteral("height"), art.height)
        .require<bool>(QStringLiteral("compressed"), art.compressed)
        .require<QString>(QStringLiteral("sha1"), art.sha1)
        .optionalInt(QStringLiteral("size"), art.size)
        .require<int>(QStringLiteral("updated"), art.updated)
        .result();
}

std::expected<void, QString> loadAuthor(Author& author, const QJsonObject& object)
{
    return JsonFields(object)
        .require<int>(QStringLiteral("id"), author.id)
        .require<QString>(QStringLiteral("name"), author.name)
        .require<QString>(QStringLiteral("type"), author.type)
        .require<QString>(QStringLiteral("website"), author.website)
        .require<int>(QStringLiteral("updated"), author.updated)
        .result();
}

std::expected<void, QString> loadVersionInfo(VersionInfo& info, const QJsonObject& object)
{
    // The reader is a named variable because its state is needed twice: for the plain members and
    // then for the nested object.
    JsonFields fields(object);
    fields.require<int>(QStringLiteral("id"), info.id)
        .require<QString>(QStringLiteral("name"), info.name)
        .require<QString>(QStringLiteral("type"), info.type)
        .require<int>(QStringLiteral("updated"), info.updated);
    QJsonObject specs;
    // Also catches an error from the chain above, since ok() covers everything read so far. The
    // nested object is therefore not parsed after a failure.
    if (!fields.require<QJsonObject>(QStringLiteral("specs"), specs).ok())
        return fields.result();
    return loadSpecs(info.specs, specs);
}

std::expected<void, QString> loadTag(Tag& tag, const QJsonObject& object)
{
    return JsonFields(object).require<int>(QStringLiteral("id"), tag.id).require<QString>(QStringLiteral("name"), tag.name).result();
}

std::expected<void, QString> loadTarget(VersionTarget& target, const QJsonObject& object)
{
    return JsonFields(object)
        .require<int>(QStringLiteral("id"), target.id)
        .require<QString>(QStringLiteral("name"), target.name)
        .require<QString>(QStringLiteral("type"), target.type)
        .require<QString>(QStringLiteral("version"), target.version)
        .require<int>(QStringLiteral("updated"), target.updated)
        .result();
}

// Reads one file entry in three stages: the required identity, the optional address, then the
// required flags and checksum. The CurseForge ids come last and cannot make the entry fail.
std::expected<void, QString> loadFile(VersionFile& file, const QJsonObject& object)
{
    JsonFields fields(object);
    fields.require<int>(QStringLiteral("id"), file.id)
        .require<QString>(QStringLiteral("type"), file.type)
        .require<QString>(QStringLiteral("path"), file.path)
        .require<QString>(QStringLiteral("name"), file.name)
        .require<QString>(QStringLiteral("version"), file.version);
    if (!fields.ok())
        return fields.result();
    // Read without the reader, since a file may have no address: a missing or non-string value
    // gives an empty string. For a file that clients need, PackInstallTask::resolveMods() then
    // turns to the CurseForge ids.
    file.url = object.value(QStringLiteral("url")).toString();
    // The checksum has to be present as a string, but it may be empty; the download then runs
    // without a checksum validator.
    fields.require<QString>(QStringLiteral("sha1"), file.sha1)
        .optionalInt(QStringLiteral("size"), file.size)
        .require<bool>(QStringLiteral("clientonly"), file.clientonly)
        .require<bool>(QStringLiteral("serveronly"), file.serveronly)
        .require<bool>(QStringLiteral("optional"), file.optional)
        .require<int>(QStringLiteral("updated"), file.updated);
    if (!fields.ok())
        return fields.result();
    // A missing "curseforge" member gives an empty object, which leaves both ids at 0.
    // resolveMods() refuses a file id below 1 when it needs one. The object has a name because
    // JsonFields keeps a reference to it and not a copy.
    const QJsonObject curseforge = object.value(QStringLiteral("curseforge")).toObject();
    JsonFields(curseforge)
        .optionalInt(QStringLiteral("project"), file.curseforgeProjectId)
        .optionalInt(QStringLiteral("file"), file.curseforgeFileId);
    return {};
}

}  // namespace

std::expected<void, QString> loadModpack(Modpack& pack, const QJsonObject& object)
{
    // The reader refers to the caller's object, which must therefore live until the last read.
    JsonFields fields(object);
    if (!fields.require<int>(QStringLiteral("id"), pack.id).require<QString>(QStringLiteral("name"), pack.name).ok())
        return fields.result();
    // Derived from the name, so the name must have been read successfully first; hence the
    // separate check above.
    pack.safeName = PackNames::logoFileName(pack.name);
    // Continues with the same reader. One bad element in any of the four lists fails the whole
    // pack, and the elements before it stay in their list.
    return fields.require<QString>(QStringLiteral("synopsis"), pack.synopsis)
        .require<QString>(QStringLiteral("description"), pack.description)
        .require<QString>(QStringLiteral("type"), pack.type)
        .require<bool>(QStringLiteral("featured"), pack.featured)
        .require<int>(QStringLiteral("installs"), pack.installs)
        .require<int>(QStringLiteral("plays"), pack.plays)
        .require<int>(QStringLiteral("updated"), pack.updated)
        .optionalInt(QStringLiteral("refreshed"), pack.refreshed)
        .requireList(QStringLiteral("art"), pack.art, &loadArt)
        .requireList(QStringLiteral("authors"), pack.authors, &loadAuthor)
        .requireList(QStringLiteral("versions"), pack.versions, &loadVersionInfo)
        .requireList(QStringLiteral("tags"), pack.tags, &loadTag)
        .result();
}

std::expected<void, QString> loadVersion(Version& version, const QJsonObject& object)
{
    JsonFields fields(object);
    fields.require<int>(QStringLiteral("id"), version.id)
        .require<int>(QStringLiteral("parent"), version.parent)
        .require<QString>(QStringLiteral("name"), version.name)
        .require<QString>(QStringLiteral("type"), version.type)
        .require<int>(QStringLiteral("installs"), version.installs)
        .require<int>(QStringLiteral("plays"), version.plays)
        .require<int>(QStringLiteral("updated"), version.updated)
        .optionalInt(QStringLiteral("refreshed"), version.refreshed);
    // Starts out empty and is filled by require(), which leaves it untouched if an earlier member
    // has failed.
    QJsonObject specs;
    if (!fields.require<QJsonObject>(QStringLiteral("specs"), specs).ok())
        return fields.result();
    // This error comes from a separate reader inside loadSpecs(), so fields does not know of it
    // and it has to be returned here.
    if (auto read = loadSpecs(version.specs, specs); !read)
        return read;
    // The order of the files is kept, and PackInstallTask relies on it when it matches resolved
    // addresses to files by index.
    return fields.requireList(QStringLiteral("targets"), version.targets, &loadTarget)
        .requireList(QStringLiteral("files"), version.files, &loadFile)
        .result();
}

}  // namespace FTB
