/*
 * Reads the JSON metadata of Fabric, Quilt and LiteLoader mods into ModDetails. The Fabric and
 * LiteLoader readers are lenient: a file that does not parse acts as an empty object, and a
 * missing or wrongly typed text becomes an empty string. The Quilt reader stops at the first bad
 * required value and returns an error, which its public wrapper logs before handing back what was
 * filled in so far. Fabric and Quilt share the licence and icon helpers but choose among icon
 * sizes by different rules. Only processLitemod opens an archive; the other readers get the bytes
 * from their caller.
 */
#include "resources/FabricMetadata.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <expected>

#include "archive/ZipDirectory.h"
#include "resources/Mod.h"
#include "resources/ModUtils.h"
#include "utils/Json.h"

namespace ModUtils {

namespace {

// The top-level object; what does not parse reads as an empty one.
QJsonObject objectOrEmpty(const QByteArray& contents)
{
    // The object() of an empty document, or of one whose top level is an array, is an empty
    // object, so callers can look up keys without a check of their own.
    return Json::requireDocument(contents, QStringLiteral("Document")).value_or(QJsonDocument()).object();
}

ModLicense licenseFrom(const QJsonObject& object)
{
    return ModLicense(object.value(QStringLiteral("name")).toString(), object.value(QStringLiteral("id")).toString(),
                      object.value(QStringLiteral("url")).toString(), object.value(QStringLiteral("description")).toString());
}

// A licence text, a licence object, or an array of either.
void readLicenses(const QJsonValue& value, QList<ModLicense>& licenses)
{
    // Entries of another kind are skipped without an error. That includes an array inside the
    // array, as only one level is unpacked.
    const auto readOne = [&licenses](const QJsonValue& entry) {
        if (entry.isString())
            licenses.append(ModLicense(entry.toString()));
        else if (entry.isObject())
            licenses.append(licenseFrom(entry.toObject()));
    };
    if (!value.isArray()) {
        readOne(value);
        return;
    }
    for (const QJsonValue& entry : value.toArray())
        readOne(entry);
}

// The width an icon key names: "128" and "128x128" both give 128; anything else 0.
int iconWidth(const QString& key)
{
    // Without an "x" section returns the whole key, and toInt gives 0 for what is not a number.
    // The part after the "x" is not looked at.
    return key.section(QLatin1Char('x'), 0, 0).toInt();
}

QString firstValueText(const QJsonObject& object)
{
    // The emptiness test must come first, since begin() of an empty object may not be
    // dereferenced. The first value is the first in key order, not in file order.
    return object.isEmpty() ? QString() : object.begin()->toString();
}

// The widest icon; among equal widths the smallest key.
QString fabricIcon(const QJsonObject& icons)
{
    int best = 0;
    QString chosen;
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        const int width = iconWidth(it.key());
        // Keys come in sorted order, so the strict comparison lets "128" win over "128x128".
        // Starting from 0 means a key without a readable width is never chosen here.
        if (width > best) {
            best = width;
            chosen = it->toString();
        }
    }
    // The fallback also covers a widest icon whose value is empty or not a string.
    return chosen.isEmpty() ? firstValueText(icons) : chosen;
}

// The square icon of the largest width named; there is none when no key is written that way.
QString quiltIcon(const QJsonObject& icons)
{
    const QStringList keys = icons.keys();
    int largest = 0;
    for (const QString& key : keys)
        largest = std::max(largest, iconWidth(key));
    if (largest == 0)
        return firstValueText(icons);
    // Both places of %1 are filled, so a largest width of 64 asks for "64x64". If only "64" is
    // there, the result is empty and not the first value.
    return icons.value(QStringLiteral("%1x%1").arg(largest)).toString();
}

// The function passed in decides only among several sizes; a plain string is already the icon's
// path, and any other kind of value gives an empty one.
QString iconFrom(const QJsonValue& value, QString (*pick)(const QJsonObject&))
{
    if (value.isObject())
        return pick(value.toObject());
    return value.toString();
}

bool isFabricBuiltIn(const QString& id)
{
    // The loader and the game are no mods to look for, and the prefix takes in ids such as
    // "fabric-api". A bare "fabric" is kept.
    return id == QLatin1String("fabricloader") || id == QLatin1String("minecraft") || id.startsWith(QLatin1String("fabric-"));
}

bool isQuiltBuiltIn(const QString& id)
{
    return id == QLatin1String("minecraft") || id.startsWith(QLatin1String("quilt_"));
}

// The id of a required dependency entry: a plain id, or an object that is not optional.
QString quiltDependencyId(const QJsonValue& entry)
{
    if (entry.isString())
        return entry.toString();
    if (!entry.isObject())
        return {};
    const QJsonObject object = entry.toObject();
    // An "optional" that is not a boolean reads as false, so such an entry counts as required. An
    // object without an id gives an empty string, which the caller drops.
    if (object.contains(QStringLiteral("optional")) && object.value(QStringLiteral("optional")).toBool(false))
        return {};
    return object.value(QStringLiteral("id")).toString();
}

std::expected<QString, QString> requiredString(const QJsonValue& value, const QString& what)
{
    return Json::requireIsType<QString>(value, what);
}

// Fills details until the first value of the wrong kind; what was read before it stays.
std::expected<void, QString> readQuilt(const QByteArray& contents, ModDetails& details)
{
    const auto root = Json::requireObject(contents, QStringLiteral("quilt.mod.json"));
    if (!root)
        return std::unexpected(root.error());
    // Another schema version is no error: nothing is logged, and the details keep just the loader
    // set by the caller.
    if (root->value(QStringLiteral("schema_version")).toInt(0) != 1)
        return {};
    const auto loader = Json::requireIsType<QJsonObject>(root->value(QStringLiteral("quilt_loader")), QStringLiteral("Quilt mod info"));
    if (!loader)
        return std::unexpected(loader.error());
    const auto id = requiredString(loader->value(QStringLiteral("id")), QStringLiteral("Mod ID"));
    if (!id)
        return std::unexpected(id.error());
    // Stored as soon as it is read, so a file with a bad version still yields its id.
    details.modId = *id;
    const auto version = requiredString(loader->value(QStringLiteral("version")), QStringLiteral("Mod version"));
    if (!version)
        return std::unexpected(version.error());
    details.version = *version;

    // From here on most values are optional: missing metadata acts as an empty object, and the
    // name falls back to the id.
    const QJsonObject metadata = loader->value(QStringLiteral("metadata")).toObject();
    const QJsonValue name = metadata.value(QStringLiteral("name"));
    details.name = name.isString() ? name.toString() : details.modId;
    details.description = metadata.value(QStringLiteral("description")).toString();
    // The contributors' names are the keys of the object; the values beside them are dropped.
    details.authors.append(metadata.value(QStringLiteral("contributors")).toObject().keys());

    const QJsonObject contact = metadata.value(QStringLiteral("contact")).toObject();
    // Each key is paired with the field it fills. An absent key is skipped, but one that holds no
    // string ends the read: bad "issues" keep the homepage already stored, while licences, icon
    // and dependencies stay unread.
    for (const auto& [key, field] : {std::pair{"homepage", &details.homepage}, {"issues", &details.issueTracker}}) {
        if (!contact.contains(QLatin1String(key)))
            continue;
        const auto address = requiredString(contact.value(QLatin1String(key)), QStringLiteral("Value"));
        if (!address)
            return std::unexpected(address.error());
        *field = *address;
    }
    if (metadata.contains(QStringLiteral("license")))
        readLicenses(metadata.value(QStringLiteral("license")), details.licenses);
    if (metadata.contains(QStringLiteral("icon")))
        details.iconFile = iconFrom(metadata.value(QStringLiteral("icon")), quiltIcon);

    for (const QJsonValue& entry : loader->value(QStringLiteral("depends")).toArray()) {
        const QString dependency = quiltDependencyId(entry);
        if (!dependency.isEmpty() && !isQuiltBuiltIn(dependency))
            details.dependencies.append(dependency);
    }
    return {};
}

}  // namespace

ModDetails ReadFabricModInfo(const QByteArray& contents)
{
    ModDetails details;
    details.loader = ModLoaderType::Fabric;
    const QJsonObject root = objectOrEmpty(contents);
    // A missing schemaVersion counts as 0.
    const int schema = root.value(QStringLiteral("schemaVersion")).toInt(0);

    details.modId = root.value(QStringLiteral("id")).toString();
    details.version = root.value(QStringLiteral("version")).toString();
    // Only an absent key falls back to the id; a name that is present but empty stays empty.
    details.name = root.contains(QStringLiteral("name")) ? root.value(QStringLiteral("name")).toString() : details.modId;
    details.description = root.value(QStringLiteral("description")).toString();
    // Below schema 1 only the id, version, name and description are taken.
    if (schema <= 0)
        return details;

    // An author is either a plain name or an object that carries one.
    for (const QJsonValue& author : root.value(QStringLiteral("authors")).toArray())
        details.authors.append(author.isObject() ? author.toObject().value(QStringLiteral("name")).toString() : author.toString());

    if (root.contains(QStringLiteral("contact"))) {
        const QJsonObject contact = root.value(QStringLiteral("contact")).toObject();
        if (contact.contains(QStringLiteral("homepage")))
            details.homepage = contact.value(QStringLiteral("homepage")).toString();
        if (contact.contains(QStringLiteral("issues")))
            details.issueTracker = contact.value(QStringLiteral("issues")).toString();
    }
    if (root.contains(QStringLiteral("license")))
        readLicenses(root.value(QStringLiteral("license")), details.licenses);
    if (root.contains(QStringLiteral("icon")))
        details.iconFile = iconFrom(root.value(QStringLiteral("icon")), fabricIcon);

    // The keys are the ids of the required mods; the version ranges they map to are not kept.
    const QStringList depends = root.value(QStringLiteral("depends")).toObject().keys();
    for (const QString& id : depends) {
        if (!isFabricBuiltIn(id))
            details.dependencies.append(id);
    }
    return details;
}

ModDetails ReadQuiltModInfo(const QByteArray& contents)
{
    ModDetails details;
    details.loader = ModLoaderType::Quilt;
    // The details are filled through the reference, so they hold the part read before the error
    // even though the result itself carries only the message.
    if (auto read = readQuilt(contents, details); !read)
        qWarning().noquote() << "Unable to parse mod info:" << read.error();
    return details;
}

ModDetails ReadLiteModInfo(const QByteArray& contents)
{
    ModDetails details;
    details.loader = ModLoaderType::LiteLoader;
    const QJsonObject root = objectOrEmpty(contents);
    // The name doubles as the mod's id; without one both stay empty.
    if (root.contains(QStringLiteral("name"))) {
        details.name = root.value(QStringLiteral("name")).toString();
        details.modId = details.name;
    }
    // The revision stands in only when there is no version key at all, not when the version is
    // empty.
    details.version = root.contains(QStringLiteral("version")) ? root.value(QStringLiteral("version")).toString()
                                                               : root.value(QStringLiteral("revision")).toString();
    details.mcVersion = root.value(QStringLiteral("mcversion")).toString();
    if (const QString author = root.value(QStringLiteral("author")).toString(); !author.isEmpty())
        details.authors.append(author);
    details.description = root.value(QStringLiteral("description")).toString();
    details.homepage = root.value(QStringLiteral("url")).toString();
    return details;
}

bool processLitemod(Mod& mod)
{
    const auto contents = TVSZip::readZipEntry(mod.fileinfo().absoluteFilePath(), QStringLiteral("litemod.json"), MetadataReadLimit);
    // Only a failed read gives false. An entry that is there but does not parse still replaces the
    // mod's details, with the loader set and the texts empty, and gives true.
    if (!contents)
        return false;
    mod.setDetails(ReadLiteModInfo(*contents));
    return true;
}

}  // namespace ModUtils
