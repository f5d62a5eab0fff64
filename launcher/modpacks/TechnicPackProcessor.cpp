/*
 * Works out which components a Technic pack needs and records them in a new instance's profile.
 * run picks one source: the jar, else the loose version file, else the caller's game version
 * alone. processJar hands a "version.json" found inside the jar to processVersionFile, which the
 * loose file reaches directly; a jar without one becomes a jar mod. Errors travel back as
 * std::expected values, and run alone turns the outcome into a signal.
 */
#include "modpacks/TechnicPackProcessor.h"

#include "archive/ArchiveReader.h"
#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "settings/INIFile.h"
#include "settings/INISettingsObject.h"
#include "utils/Json.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace Technic {

namespace {

// Maps the start of a library name to a component uid. Each prefix ends with the colon after the
// artifact, so the text from the third colon-separated field on is the version.
struct LoaderPrefix {
    const char* prefix;
    const char* uid;
};

// In ascending order of the prefixes: the first that a library name begins with wins.
constexpr LoaderPrefix loaderPrefixes[] = {
    {"net.fabricmc:fabric-loader:", "net.fabricmc.fabric-loader"},
    {"net.minecraftforge:minecraftforge:", "net.minecraftforge"},
    {"org.quiltmc:quilt-loader:", "org.quiltmc.quilt-loader"},
};

// Gives an empty string for a missing or non-string value, so callers need a single isEmpty()
// check for both.
QString stringOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// The version that follows "--fml.neoForgeVersion" or "--fml.forgeVersion" among the game arguments.
QString neoForgeVersion(const QJsonObject& versionFile)
{
    // A missing or mistyped level turns into an empty object or array, so a file without these
    // arguments just yields no version.
    const QJsonArray game = versionFile.value(QLatin1String("arguments")).toObject().value(QLatin1String("game")).toArray();
    // Stops one short of the end because the value is read from i + 1; a flag in last place has no
    // value and is ignored. For "--fml.neoForgeVersion", "21.1.5" the result is "21.1.5". Entries
    // that are not strings read as empty and match neither flag.
    for (qsizetype i = 0; i + 1 < game.size(); ++i) {
        const QString argument = stringOf(game.at(i));
        if (argument == QLatin1String("--fml.neoForgeVersion") || argument == QLatin1String("--fml.forgeVersion"))
            return stringOf(game.at(i + 1));
    }
    return QString();
}

// Forge of 1.7.10 repeats the game version after its own: "1.7.10-10.13.4.1614-1.7.10".
QString forgeVersionOf(const QString& libraryName)
{
    // Takes only the second dash-separated part:
    // "net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10" gives "10.13.4.1614". The general case
    // below would keep the trailing "-1.7.10".
    if (libraryName.section(QLatin1Char(':'), 2).startsWith(QLatin1String("1.7.10-")))
        return libraryName.section(QLatin1Char('-'), 1, 1);
    // Keeps everything after the first dash, so "net.minecraftforge:forge:1.20.1-47.2.0" gives
    // "47.2.0".
    return libraryName.section(QLatin1Char('-'), 1);
}

bool isForgeLibrary(const QString& name)
{
    // The dash is required because forgeVersionOf splits there and would return an empty version
    // without it.
    return (name.startsWith(QLatin1String("net.minecraftforge:forge:")) ||
            name.startsWith(QLatin1String("net.minecraftforge:fmlloader:"))) &&
           name.contains(QLatin1Char('-'));
}

// A property file at the jar's root.
std::expected<INIFile, QString> readProperties(TVSZip::ArchiveReader& jar, const QString& name)
{
    const auto data = jar.readFile(name);
    if (!data)
        return std::unexpected(TechnicPackProcessor::tr("Unable to open \"%1\": %2").arg(name, data.error()));
    INIFile properties;
    properties.loadFile(*data);
    return properties;
}

}  // namespace

void TechnicPackProcessor::run(SettingsObject* globalSettings,
                               const QString& instanceName,
                               const QString& iconKey,
                               const QString& stagingPath,
                               const QString& gameVersion,
                               bool isSolder)
{
    Q_UNUSED(isSolder);
    const QString gameFolder = FS::PathCombine(stagingPath, QStringLiteral("minecraft"));
    const QString settingsFile = FS::PathCombine(stagingPath, QStringLiteral("instance.cfg"));
    // Starts out as success, so the branch that only sets the game version need not assign it.
    std::expected<void, QString> outcome;
    {
        // Lives in its own block so that the instance is destroyed before either signal is emitted
        // and receivers do not run while it is still open here.
        MinecraftInstance instance(globalSettings, std::make_unique<INISettingsObject>(settingsFile), stagingPath);
        instance.setName(instanceName);
        if (iconKey != QLatin1String("default"))
            instance.setIconKey(iconKey);
        PackProfile* profile = instance.getPackProfile();
        profile->buildingFromScratch();

        const QString jar = FS::PathCombine(gameFolder, QStringLiteral("bin"), QStringLiteral("modpack.jar"));
        const QString looseVersionFile = FS::PathCombine(gameFolder, QStringLiteral("bin"), QStringLiteral("version.json"));
        // The jar takes precedence: when it exists, the loose "version.json" is not consulted,
        // even if the jar holds no version file.
        if (QFileInfo::exists(jar)) {
            outcome = processJar(*profile, jar, gameVersion);
        } else if (QFileInfo::exists(looseVersionFile)) {
            QFile file(looseVersionFile);
            if (!file.open(QIODevice::ReadOnly))
                outcome = std::unexpected(tr("Unable to open \"version.json\": %1").arg(file.errorString()));
            else
                outcome = processVersionFile(*profile, file.readAll(), QString());
        } else {
            profile->setComponentVersion(QStringLiteral("net.minecraft"), gameVersion, true);
        }
        // Saved explicitly only after success; a failure may come when some components have
        // already been set.
        if (outcome)
            profile->saveNow();
    }
    if (outcome)
        emit succeeded();
    else
        emit failed(outcome.error());
}

std::expected<void, QString> TechnicPackProcessor::processJar(PackProfile& profile, const QString& jarPath, const QString& gameVersion)
{
    TVSZip::ArchiveReader jar(jarPath, TVSZip::ArchiveReader::Format::Zip);
    // An unreadable jar fails here, before the profile has been changed.
    if (auto collected = jar.collectFiles(); !collected)
        return std::unexpected(tr("Unable to open \"bin/modpack.jar\" file: %1").arg(collected.error()));

    // The exists() checks name entries with a leading slash, while readFile() takes them without
    // one.
    if (jar.exists(QStringLiteral("/version.json"))) {
        QString fmlGameVersion;
        if (jar.exists(QStringLiteral("/fmlversion.properties"))) {
            const auto properties = readProperties(jar, QStringLiteral("fmlversion.properties"));
            if (!properties)
                return std::unexpected(properties.error());
            // Only a fallback for a version file that lacks "inheritsFrom". A missing key leaves
            // it empty, which processVersionFile reports if it needs the value.
            fmlGameVersion = properties->get(QStringLiteral("fmlbuild.mcversion"), QString()).toString();
        }
        auto versionFile = jar.readFile(QStringLiteral("version.json"));
        if (!versionFile)
            return std::unexpected(tr("Unable to open \"version.json\": %1").arg(versionFile.error()));
        return processVersionFile(profile, *versionFile, fmlGameVersion);
    }

    // Checked before the jar is installed as a mod, since "net.minecraft" needs a version and
    // nothing in the jar supplies one on this path.
    if (gameVersion.isEmpty())
        return std::unexpected(tr("Could not find \"version.json\" inside \"bin/modpack.jar\", but Minecraft version is unknown"));
    profile.setComponentVersion(QStringLiteral("net.minecraft"), gameVersion, true);
    profile.installJarMods({jarPath});

    // Optional: without this file the jar mod stands alone, with no loader component, and the
    // result is still success.
    if (jar.exists(QStringLiteral("/forgeversion.properties"))) {
        const auto properties = readProperties(jar, QStringLiteral("forgeversion.properties"));
        if (!properties)
            return std::unexpected(properties.error());
        QStringList numbers;
        for (const char* key : {"forge.major.number", "forge.minor.number", "forge.revision.number", "forge.build.number"}) {
            const QString number = properties->get(QLatin1String(key), QString()).toString();
            if (number.isEmpty())
                return std::unexpected(tr("Invalid \"forgeversion.properties\"!"));
            numbers.append(number);
        }
        profile.setComponentVersion(QStringLiteral("net.minecraftforge"), numbers.join(QLatin1Char('.')));
    }
    return {};
}

std::expected<void, QString> TechnicPackProcessor::processVersionFile(PackProfile& profile,
                                                                      const QByteArray& data,
                                                                      const QString& fmlGameVersion)
{
    auto root = Json::requireObject(data, QStringLiteral("version.json"));
    if (!root)
        return std::unexpected(tr("Could not understand \"version.json\":\n%1").arg(root.error()));
    // "inheritsFrom" wins over the jar's FML properties. For the loose file fmlGameVersion is
    // empty, so there the key is mandatory.
    QString gameVersion = stringOf(root->value(QLatin1String("inheritsFrom")));
    if (gameVersion.isEmpty()) {
        if (fmlGameVersion.isEmpty())
            return std::unexpected(tr("Could not understand \"version.json\":\n%1").arg(tr("inheritsFrom is missing")));
        gameVersion = fmlGameVersion;
    }
    profile.setComponentVersion(QStringLiteral("net.minecraft"), gameVersion, true);

    // A missing "libraries" array gives no iterations, leaving the game without a loader.
    for (const QJsonValue& library : root->value(QLatin1String("libraries")).toArray()) {
        if (!library.isObject())
            continue;
        const QString name = stringOf(library.toObject().value(QLatin1String("name")));
        if (name.startsWith(QLatin1String("net.neoforged.fancymodloader:"))) {
            if (const QString version = neoForgeVersion(*root); !version.isEmpty())
                profile.setComponentVersion(QStringLiteral("net.neoforged"), version);
            // Ends the library scan even when the arguments held no version; in that case no
            // loader component is set.
            break;
        }
        if (isForgeLibrary(name)) {
            profile.setComponentVersion(QStringLiteral("net.minecraftforge"), forgeVersionOf(name));
            break;
        }
        for (const LoaderPrefix& loader : loaderPrefixes) {
            if (name.startsWith(QLatin1String(loader.prefix))) {
                // For "net.fabricmc:fabric-loader:0.15.7" the version is "0.15.7". The break below
                // leaves only the prefix table, so the scan goes on with the next library.
                profile.setComponentVersion(QLatin1String(loader.uid), name.section(QLatin1Char(':'), 2));
                break;
            }
        }
    }
    return {};
}

}  // namespace Technic
