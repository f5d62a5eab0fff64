/*
 * Reads instances of the FTB app from disk so that they can be imported. getDynamicPath() finds
 * the folder the app keeps its instances in, and parseDirectory() turns one instance folder into a
 * Modpack, calling on legacyInstanceParsing() when the instance file names no usable loader and on
 * loadFTBIcon() when there is no folder image. Missing required fields make an instance
 * unreadable, whereas a missing loader or icon does not. saveIconToTempFile() stands apart and
 * writes an icon out as a PNG file.
 */
#include "modpacks/ftb/AppModpack.h"

#include "modpacks/ftb/Conventions.h"
#include "modpacks/ftb/JsonFields.h"
#include "modpacks/ftb/LazyImageIconEngine.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryFile>

namespace FTBImportAPP {

using FTB::JsonFields;

namespace {

// The empty loader value for a name not in the table.
ModLoaderType loaderOfName(const QString& name)
{
    return FTB::loaderOfName(name).value_or(ModLoaderType());
}

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// The name in what appears in the message when the file cannot be opened and is also handed to the
// JSON check, so callers can pass the error on unchanged.
std::expected<QJsonObject, QString> readObject(const QString& path, const QString& what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("Unable to open %1: %2").arg(what, file.errorString()));
    return Json::requireObject(file.readAll(), what);
}

}  // namespace

// The settings under "storage" win over those under "bin". The result is empty when neither file
// exists or when the one chosen cannot be read; an unreadable first file does not lead to a try of
// the second.
QString getDynamicPath()
{
    const QDir ftba(QDir::home().filePath(QStringLiteral(".ftba")));
    QString settingsPath = ftba.filePath(QStringLiteral("storage/settings.json"));
    if (!QFileInfo::exists(settingsPath))
        settingsPath = ftba.filePath(QStringLiteral("bin/settings.json"));
    if (!QFileInfo::exists(settingsPath)) {
        qWarning() << "The ftb app setings doesn't exist.";
        return {};
    }
    auto settings = readObject(settingsPath, QStringLiteral("Document"));
    auto location = settings ? Json::requireIsType<QString>(*settings, QStringLiteral("instanceLocation"))
                             : Json::Result<QString>(std::unexpected(settings.error()));
    if (!location) {
        qCritical() << "Could not read ftb settings file:" << location.error();
        return {};
    }
    return *location;
}

// An error means that the folder holds no readable instance. Problems with the loader or the icon
// do not lead to one.
std::expected<Modpack, QString> parseDirectory(const QString& path)
{
    Modpack pack;
    pack.path = path;
    const QDir folder(path);
    const QString instanceFile = folder.filePath(QStringLiteral("instance.json"));
    if (!isFile(instanceFile))
        return std::unexpected(QStringLiteral("Couldn't find ftb instance json"));
    auto object = readObject(QFileInfo(instanceFile).absoluteFilePath(), QStringLiteral("FTB_APP instance JSON file"));
    if (!object)
        return std::unexpected(object.error());

    QString modLoader;
    JsonFields fields(*object);
    fields.require<QString>(QStringLiteral("uuid"), pack.uuid)
        .require<int>(QStringLiteral("id"), pack.id)
        .require<int>(QStringLiteral("versionId"), pack.versionId)
        .require<QString>(QStringLiteral("name"), pack.name)
        .require<QString>(QStringLiteral("version"), pack.version)
        .require<QString>(QStringLiteral("mcVersion"), pack.mcVersion);
    // The chained calls report through fields, so this single check covers all six of them.
    if (!fields.ok())
        return std::unexpected(fields.result().error());
    // Kept as a variant because its type is not checked; a missing key gives an invalid variant
    // and no error.
    pack.jvmArgs = object->value(QStringLiteral("jvmArgs")).toVariant();
    if (!fields.require<int>(QStringLiteral("totalPlayTime"), pack.totalPlayTime)
             .require<QString>(QStringLiteral("modLoader"), modLoader)
             .ok())
        return std::unexpected(fields.result().error());

    // "forge-47.2.0" splits into the loader name "forge" and the version "47.2.0". An empty text,
    // or one without a dash, goes to the version file instead.
    const QStringList parts = modLoader.split(QLatin1Char('-'));
    if (!modLoader.isEmpty() && parts.size() >= 2) {
        pack.loaderType = loaderOfName(parts.at(0).toLower());
        pack.loaderVersion = parts.at(1).trimmed();
    } else if (auto legacy = legacyInstanceParsing(path, &pack.loaderType, &pack.loaderVersion); !legacy) {
        // Only logged: the pack is still returned, with its loader fields as they were.
        qDebug() << legacy.error();
    }

    const QString folderImage = folder.filePath(QStringLiteral("folder.jpg"));
    // Decoded when first drawn, so that listing many instances stays quick.
    pack.icon =
        isFile(folderImage) ? LazyImageIconEngine::iconOf(folderImage) : loadFTBIcon(folder.filePath(QStringLiteral(".ftbapp/logo")));
    return pack;
}

// Looks for the loader in the version file, first in ".ftbapp" and then in the instance folder
// itself. The outputs are written only when a loader is found, so the caller's values survive both
// an error and a file without one.
std::expected<void, QString> legacyInstanceParsing(const QString& path, std::optional<ModLoaderType>* loaderType, QString* loaderVersion)
{
    const QDir folder(path);
    QString versionFile = folder.filePath(QStringLiteral(".ftbapp/version.json"));
    if (!isFile(versionFile))
        versionFile = folder.filePath(QStringLiteral("version.json"));
    if (!isFile(versionFile))
        return std::unexpected(QStringLiteral("Couldn't find ftb version json"));
    auto object = readObject(versionFile, QStringLiteral("FTB_APP version JSON file"));
    if (!object)
        return std::unexpected(object.error());
    auto targets = Json::requireIsType<QJsonArray>(*object, QStringLiteral("targets"));
    if (!targets)
        return std::unexpected(targets.error());
    for (const QJsonValue& element : *targets) {
        auto target = Json::requireIsType<QJsonObject>(element, QStringLiteral("target"));
        if (!target)
            return std::unexpected(target.error());
        QString name;
        QString version;
        JsonFields fields(*target);
        if (!fields.require<QString>(QStringLiteral("name"), name).require<QString>(QStringLiteral("version"), version).ok())
            return fields.result();
        const ModLoaderType type = loaderOfName(name);
        // Targets may name other things than loaders, and those are passed over. The first of the
        // four loaders ends the search, so targets after it are not even checked for form.
        if (type == ModLoaderType::NeoForge || type == ModLoaderType::Forge || type == ModLoaderType::Fabric ||
            type == ModLoaderType::Quilt) {
            *loaderType = type;
            *loaderVersion = version;
            return {};
        }
    }
    // Finding no loader is a success too; callers have to look at the outputs to tell the
    // difference.
    return {};
}

// The file is one type byte followed by the image data. The result is a null icon if the file is
// missing, empty, of an unknown type or not decodable.
QIcon loadFTBIcon(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    char type = 0;
    // Reading the byte also moves the file position past it, so readAll() below returns the image
    // data alone.
    if (!file.getChar(&type)) {
        qDebug() << "Missing FTB image type header at" << path;
        return {};
    }
    static const char* const formats[] = {"png", "jpg", "gif", "webp"};
    // This guards the index into formats, where 2 stands for "gif". char may be signed, in which
    // case bytes from 0x80 up arrive as negative numbers and need the lower bound.
    if (type < 0 || type > 3) {
        qDebug().nospace() << "Don't recognize FTB image type 0x" << Qt::hex << int(type);
        return {};
    }
    const QImage image = QImage::fromData(file.readAll(), formats[int(type)]);
    if (image.isNull()) {
        qDebug() << "The FTB image at" << path << "is not valid";
        return {};
    }
    return QIcon(QPixmap::fromImage(image));
}

// Returns the path of the new file, or an empty string if nothing was saved. The file is not
// removed automatically, so whoever receives the path has to delete it.
QString saveIconToTempFile(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return {};
    const QPixmap pixmap = icon.pixmap(sizes.last());
    if (pixmap.isNull())
        return {};
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/iconXXXXXX.png"));
    // Otherwise the file would vanish with this local object before the caller could use the path.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString path = file.fileName();
    // Opening served to create the file under a unique name; it is closed because the pixmap is
    // saved by path and opens the file itself.
    file.close();
    if (!pixmap.save(path, "PNG")) {
        // With automatic removal off, a failed save would leave the file behind.
        QFile::remove(path);
        return {};
    }
    return path;
}

}  // namespace FTBImportAPP
