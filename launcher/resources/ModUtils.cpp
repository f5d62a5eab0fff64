#include "resources/ModUtils.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <expected>

#include "archive/ArchiveReader.h"
#include "resources/FabricMetadata.h"
#include "resources/ForgeMetadata.h"
#include "resources/Mod.h"
#include "resources/NilMetadata.h"

namespace ModUtils {

const QRegularExpression s_newlineRegex(QStringLiteral("\r\n|\n|\r"));

namespace {

// Decoded icons larger than this (in MiB) are refused before any memory is taken for them.
constexpr int IconAllocationLimit = 16;

const QString VersionPlaceholder = QStringLiteral("${file.jarVersion}");
const QString ForgeToml = QStringLiteral("META-INF/mods.toml");
const QString NeoForgeToml = QStringLiteral("META-INF/neoforge.mods.toml");
const QString Manifest = QStringLiteral("META-INF/MANIFEST.MF");
const QString NilMappings = QStringLiteral("META-INF/nil/mappings.json");
const QString NilCssSuffix = QStringLiteral(".nilmod.css");
// NilLoader's own style sheet, in the loader's jar.
const QString NilLoaderCss = QStringLiteral("nilloader.nilmod.css");

// Metadata files whose reading ends the walk.
struct FinalReader {
    QString entry;
    ModDetails (*read)(const QByteArray&);
};
const FinalReader FinalReaders[] = {
    {QStringLiteral("mcmod.info"), ReadMCModInfo},
    {QStringLiteral("quilt.mod.json"), ReadQuiltModInfo},
    {QStringLiteral("fabric.mod.json"), ReadFabricModInfo},
    {QStringLiteral("forgeversion.properties"), ReadForgeInfo},
};

// The value of the first "Implementation-Version: " line; "NONE" when there is no usable one.
QString manifestVersionOf(const QByteArray& manifest)
{
    const QString key = QStringLiteral("Implementation-Version: ");
    QString version;
    const QStringList lines = QString::fromUtf8(manifest).split(s_newlineRegex);
    for (const QString& line : lines) {
        if (line.startsWith(key, Qt::CaseInsensitive)) {
            version = QString(line).remove(key, Qt::CaseInsensitive);
            break;
        }
    }
    // What a build tool leaves where it did not fill in the version.
    if (version.isEmpty() || version.contains(QLatin1String("task ':jar' property 'archiveVersion'")))
        return QStringLiteral("NONE");
    return version;
}

// The state of one walk over an archive's entries.
class ArchiveWalk {
public:
    // Stop (true), go on (false), or the reader's error.
    std::expected<bool, QString> visit(TVSZip::ArchiveReader::File* file);
    // The details the walk found, if any.
    std::optional<ModDetails> result() const;

private:
    std::expected<bool, QString> readToml(TVSZip::ArchiveReader::File* file, bool neoForge);
    std::expected<bool, QString> readManifest(TVSZip::ArchiveReader::File* file);
    std::expected<bool, QString> readNilCss(TVSZip::ArchiveReader::File* file, const QString& path);

    ModDetails m_details;
    bool m_found = false;
    bool m_tomlSeen = false;
    QString m_manifestVersion;
    bool m_nilMapping = false;
    QByteArray m_nilCss;
    QString m_nilCssName;
};

std::expected<bool, QString> ArchiveWalk::visit(TVSZip::ArchiveReader::File* file)
{
    const QString path = file->filename();
    if (path == ForgeToml || path == NeoForgeToml)
        return readToml(file, path == NeoForgeToml);
    if (path == Manifest)
        return readManifest(file);
    for (const FinalReader& reader : FinalReaders) {
        if (path != reader.entry)
            continue;
        const auto data = file->readAll(MetadataReadLimit);
        if (!data)
            return std::unexpected(data.error());
        m_details = reader.read(*data);
        m_found = true;
        return true;
    }
    if (path == NilMappings) {
        m_nilMapping = true;
        if (auto skipped = file->skip(); !skipped)
            return std::unexpected(skipped.error());
        return !m_nilCssName.isEmpty();
    }
    if (path.endsWith(NilCssSuffix) && path != NilLoaderCss)
        return readNilCss(file, path);
    if (auto skipped = file->skip(); !skipped)
        return std::unexpected(skipped.error());
    return false;
}

// A placeholder version keeps the walk going until the manifest supplies it.
std::expected<bool, QString> ArchiveWalk::readToml(TVSZip::ArchiveReader::File* file, bool neoForge)
{
    const auto data = file->readAll(MetadataReadLimit);
    if (!data)
        return std::unexpected(data.error());
    m_details = ReadMCModTOML(*data);
    if (neoForge)
        m_details.loader = ModLoaderType::NeoForge;
    m_found = true;
    if (m_details.version == VersionPlaceholder && !m_manifestVersion.isEmpty())
        m_details.version = m_manifestVersion;
    m_tomlSeen = true;
    return m_details.version != VersionPlaceholder;
}

std::expected<bool, QString> ArchiveWalk::readManifest(TVSZip::ArchiveReader::File* file)
{
    const auto data = file->readAll(MetadataReadLimit);
    if (!data)
        return std::unexpected(data.error());
    m_manifestVersion = manifestVersionOf(*data);
    if (m_tomlSeen)
        m_details.version = m_manifestVersion;
    return m_tomlSeen;
}

std::expected<bool, QString> ArchiveWalk::readNilCss(TVSZip::ArchiveReader::File* file, const QString& path)
{
    const auto data = file->readAll(NilModCssReadLimit);
    if (!data)
        return std::unexpected(data.error());
    m_nilCss = *data;
    m_nilCssName = path;
    return m_nilMapping;
}

std::optional<ModDetails> ArchiveWalk::result() const
{
    // A NilLoader mapping makes the mod a NilLoader mod, whatever else it carries.
    if (m_nilMapping)
        return ReadNilModInfo(m_nilCss, m_nilCssName);
    if (m_found)
        return m_details;
    return std::nullopt;
}

QImage failedIcon(const QString& filePath, const QString& reason)
{
    qWarning().noquote() << "Mod at" << filePath << "does not have a valid icon:" << reason;
    return {};
}

}  // namespace

bool process(Mod& mod)
{
    switch (mod.type()) {
        case ResourceType::ZIPFILE:
            return processZIP(mod);
        case ResourceType::LITEMOD:
            return processLitemod(mod);
        default:
            qWarning() << "Invalid type" << mod.type() << "for mod parse task!";
            return false;
    }
}

bool processZIP(Mod& mod)
{
    TVSZip::ArchiveReader archive(mod.fileinfo().absoluteFilePath(), TVSZip::ArchiveReader::Format::Zip);
    ArchiveWalk walk;
    const auto walked = archive.parse(TVSZip::ArchiveReader::StopCallback([&walk](auto* file) { return walk.visit(file); }));
    if (!walked) {
        qWarning().noquote() << "Could not parse mod zip:" << walked.error();
        return false;
    }
    const auto details = walk.result();
    if (!details)
        return false;
    mod.setDetails(*details);
    return true;
}

bool validate(const QFileInfo& file)
{
    Mod mod(file);
    return process(mod) && mod.valid();
}

QImage loadIconFile(ResourceType type, const QString& filePath, const QString& iconPath)
{
    switch (type) {
        case ResourceType::ZIPFILE:
            break;
        case ResourceType::LITEMOD:
            return failedIcon(filePath, QStringLiteral("litemods do not have icons"));
        default:
            return failedIcon(filePath, QStringLiteral("Invalid type for mod, can not load icon."));
    }
    TVSZip::ArchiveReader archive(filePath, TVSZip::ArchiveReader::Format::Zip);
    auto data = archive.readFile(iconPath, IconReadLimit);
    if (!data)
        return failedIcon(filePath, QStringLiteral("Failed to set '%1' as current file in zip archive").arg(iconPath));
    QBuffer buffer(&*data);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(IconAllocationLimit);
    const QImage image = reader.read();
    if (image.isNull())
        return failedIcon(filePath, QStringLiteral("invalid png image"));
    return image;
}

}  // namespace ModUtils
