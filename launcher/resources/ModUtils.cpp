#include "resources/ModUtils.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <algorithm>
#include <expected>
#include <optional>

#include "archive/ArchiveReader.h"
#include "archive/ZipDirectory.h"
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
    // Stop (true), go on (false), or the reader's error; read(maxSize) gives the entry's data, and is
    // called only for the entries the walk looks into.
    template <typename Read>
    std::expected<bool, QString> visit(const QString& path, Read&& read);
    // The details the walk found, if any.
    std::optional<ModDetails> result() const;

private:
    bool take(const QString& path, const QByteArray& data);
    bool readToml(const QByteArray& data, bool neoForge);
    bool readManifest(const QByteArray& data);
    bool readNilCss(const QByteArray& data, const QString& path);

    ModDetails m_details;
    bool m_found = false;
    bool m_tomlSeen = false;
    QString m_manifestVersion;
    bool m_nilMapping = false;
    QByteArray m_nilCss;
    QString m_nilCssName;
};

bool isFinalReader(const QString& path)
{
    return std::any_of(std::begin(FinalReaders), std::end(FinalReaders),
                       [&path](const FinalReader& reader) { return path == reader.entry; });
}

bool isNilCss(const QString& path)
{
    return path.endsWith(NilCssSuffix) && path != NilLoaderCss;
}

template <typename Read>
std::expected<bool, QString> ArchiveWalk::visit(const QString& path, Read&& read)
{
    if (path == NilMappings) {
        m_nilMapping = true;
        return !m_nilCssName.isEmpty();
    }
    qsizetype limit = MetadataReadLimit;
    if (isNilCss(path))
        limit = NilModCssReadLimit;
    else if (path != ForgeToml && path != NeoForgeToml && path != Manifest && !isFinalReader(path))
        return false;
    const auto data = read(limit);
    if (!data)
        return std::unexpected(data.error());
    return take(path, *data);
}

bool ArchiveWalk::take(const QString& path, const QByteArray& data)
{
    if (path == ForgeToml || path == NeoForgeToml)
        return readToml(data, path == NeoForgeToml);
    if (path == Manifest)
        return readManifest(data);
    for (const FinalReader& reader : FinalReaders) {
        if (path == reader.entry) {
            m_details = reader.read(data);
            m_found = true;
            return true;
        }
    }
    return readNilCss(data, path);
}

// A placeholder version keeps the walk going until the manifest supplies it.
bool ArchiveWalk::readToml(const QByteArray& data, bool neoForge)
{
    m_details = ReadMCModTOML(data);
    if (neoForge)
        m_details.loader = ModLoaderType::NeoForge;
    m_found = true;
    if (m_details.version == VersionPlaceholder && !m_manifestVersion.isEmpty())
        m_details.version = m_manifestVersion;
    m_tomlSeen = true;
    return m_details.version != VersionPlaceholder;
}

bool ArchiveWalk::readManifest(const QByteArray& data)
{
    m_manifestVersion = manifestVersionOf(data);
    if (m_tomlSeen)
        m_details.version = m_manifestVersion;
    return m_tomlSeen;
}

bool ArchiveWalk::readNilCss(const QByteArray& data, const QString& path)
{
    m_nilCss = data;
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

// The walk over the zip's central directory, reading only the entries it looks into. Nothing when
// the directory reader does not take the file or one of those entries: libarchive then walks it and
// says what is wrong, if anything.
std::optional<ArchiveWalk> walkDirectory(const QString& path)
{
    auto directory = TVSZip::ZipDirectory::open(path);
    if (!directory)
        return std::nullopt;
    ArchiveWalk walk;
    for (const TVSZip::ZipDirectory::Entry& entry : directory->entries()) {
        const auto stop = walk.visit(entry.name, [&](qsizetype limit) -> std::expected<QByteArray, QString> {
            auto data = directory->read(entry, limit);
            if (!data)
                return std::unexpected(QString());
            return std::move(*data);
        });
        if (!stop)
            return std::nullopt;
        if (*stop)
            break;
    }
    return walk;
}

// The walk over every entry's header through libarchive.
std::expected<ArchiveWalk, QString> walkArchive(const QString& path)
{
    TVSZip::ArchiveReader archive(path, TVSZip::ArchiveReader::Format::Zip);
    ArchiveWalk walk;
    const auto walked = archive.parse(TVSZip::ArchiveReader::StopCallback([&walk](auto* file) -> std::expected<bool, QString> {
        bool read = false;
        const auto stop = walk.visit(file->filename(), [&](qsizetype limit) {
            read = true;
            return file->readAll(limit);
        });
        if (!stop || read)
            return stop;
        if (auto skipped = file->skip(); !skipped)
            return std::unexpected(skipped.error());
        return stop;
    }));
    if (!walked)
        return std::unexpected(walked.error());
    return walk;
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
    const QString path = mod.fileinfo().absoluteFilePath();
    std::optional<ArchiveWalk> walk = walkDirectory(path);
    if (!walk) {
        auto walked = walkArchive(path);
        if (!walked) {
            qWarning().noquote() << "Could not parse mod zip:" << walked.error();
            return false;
        }
        walk = std::move(*walked);
    }
    const auto details = walk->result();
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
    auto data = TVSZip::readZipEntry(filePath, iconPath, IconReadLimit);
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
