/*
 * Splits the files of an instance into those a Modrinth pack can name by download address and the
 * rest, then writes the pack's index and hands it to buildZip. Control runs as a chain of slots:
 * collectHashes starts the hashers, hashesCollected keeps the complete results, makeApiRequest
 * asks Modrinth about the remaining hashes and parseApiResponse matches the answers. The steps
 * share three maps keyed by relative path: m_fromMetadata for entries still awaiting hashes,
 * m_pendingHashes for files to look up and m_resolvedFiles for finished entries. generateIndex
 * reads only the last of these, so it must run after both sources have been merged.
 */
#include "modpacks/ModrinthPackExportTask.h"

#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "modpacks/DownloadHosts.h"
#include "platforms/Hasher.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/Packwiz.h"
#include "resources/ModFolderModel.h"
#include "tasks/ConcurrentTask.h"
#include "utils/Json.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <optional>

namespace {

// The mod list's entries by their files: looked up once for each file of the export.
class ModsByPath {
public:
    // Keeps plain pointers and owns nothing, so the mods must outlive this object.
    explicit ModsByPath(const QList<Mod*>& mods) : m_mods(mods)
    {
        for (Mod* mod : mods)
            m_byPath.insert(mod->fileinfo().absoluteFilePath(), mod);
    }

    // The mod of the file, also when the two name it differently (through a link).
    const Mod* find(const QFileInfo& file) const
    {
        if (const Mod* mod = m_byPath.value(file.absoluteFilePath()))
            return mod;
        // Canonical paths need a look at the disk for each mod, so this map is built at the first
        // miss and reused after that. The optional tells "not built yet" from "built but empty".
        if (!m_byCanonicalPath) {
            m_byCanonicalPath.emplace();
            for (Mod* mod : m_mods)
                m_byCanonicalPath->insert(mod->fileinfo().canonicalFilePath(), mod);
            // canonicalFilePath() is empty for a file that does not exist. Left in, that key would
            // pair a vanished file with an unrelated mod whose file is gone too.
            m_byCanonicalPath->remove(QString());
        }
        return m_byCanonicalPath->value(file.canonicalFilePath());
    }

private:
    QList<Mod*> m_mods;
    QHash<QString, Mod*> m_byPath;
    // Mutable because find() is const and fills it on demand.
    mutable std::optional<QHash<QString, Mod*>> m_byCanonicalPath;
};

}  // namespace

// Matched against the start of the relative path. The closing slash matters: "mods/a.jar"
// qualifies, "mods-old/a.jar" does not.
const QStringList ModrinthPackExportTask::PREFIXES = {QStringLiteral("mods/"), QStringLiteral("coremods/"),
                                                      QStringLiteral("resourcepacks/"), QStringLiteral("texturepacks/"),
                                                      QStringLiteral("shaderpacks/")};
const QStringList ModrinthPackExportTask::FILE_EXTENSIONS = {QStringLiteral("jar"), QStringLiteral("litemod"), QStringLiteral("zip")};

ModrinthPackExportTask::ModrinthPackExportTask(const QString& name,
                                               const QString& version,
                                               const QString& summary,
                                               bool optionalFiles,
                                               MinecraftInstance* instance,
                                               const QString& output,
                                               Filter filter)
    : PackExportTask(instance, output, std::move(filter)),
      m_name(name),
      m_version(version),
      m_summary(summary),
      m_optionalFiles(optionalFiles)
{
}

void ModrinthPackExportTask::reportStart()
{
    setProgress(0, 0);
}

// Queues a SHA-512 hasher for each file that may be listed in the index, and a SHA-1 hasher as
// well when the address comes from local metadata. The results arrive later through signals, so
// nothing here may read them; hashesCollected does that once the whole job has ended.
void ModrinthPackExportTask::collectHashes()
{
    setStatus(tr("Finding file hashes..."));
    m_pendingHashes.clear();
    m_resolvedFiles.clear();
    m_fromMetadata.clear();
    const ModsByPath mods(m_instance->loaderModList()->allMods());
    const QStringList trustedHosts = DownloadHosts::mrpackHosts();
    // Files are read in blocks on the thread pool, several at once, so that neither a large file nor many
    // of them hold up the program.
    auto hashing = makeShared<ConcurrentTask>(QStringLiteral("MakeHashesTask"), QThread::idealThreadCount());
    for (const QFileInfo& file : std::as_const(m_files)) {
        const QString relative = relativeOf(file);
        const bool qualifies = std::any_of(PREFIXES.cbegin(), PREFIXES.cend(), [&](const QString& p) { return relative.startsWith(p); });
        if (!qualifies || !hasExtension(relative, FILE_EXTENSIONS))
            continue;
        const Mod* mod = mods.find(file);
        const auto metadata = mod ? mod->metadata() : nullptr;
        // Metadata can stand in for the Modrinth lookup only when its address is on one of the
        // hosts allowed for packs. A mod with metadata from elsewhere is looked up by hash like a
        // file without metadata.
        const bool fromMetadata =
            metadata && !metadata->downloadUrl.isEmpty() && DownloadHosts::isOnTrustedHost(metadata->downloadUrl, trustedHosts);
        if (fromMetadata) {
            qDebug() << "Resolving" << relative << "from index";
            // The entry goes in with both hashes empty, and the hashers' slots fill them in. A
            // hash still empty at the end marks a file that could not be read.
            m_fromMetadata.insert(relative,
                                  {QString(), QString(), metadata->downloadUrl.toString(QUrl::FullyEncoded), file.size(), metadata->side});
            // SHA-1 is computed only on this branch; for files that are looked up, Modrinth's
            // answer supplies it.
            auto sha1 = makeShared<Hashing::Hasher>(file.absoluteFilePath(), Hashing::Algorithm::Sha1);
            connect(sha1.get(), &Hashing::Hasher::resultsReady, this,
                    [this, relative](const QString& hash) { m_fromMetadata[relative].sha1 = hash; });
            hashing->addTask(sha1);
        } else {
            qDebug() << "Enqueueing" << relative << "for Modrinth query";
        }
        auto sha512 = makeShared<Hashing::Hasher>(file.absoluteFilePath(), Hashing::Algorithm::Sha512);
        connect(sha512.get(), &Hashing::Hasher::resultsReady, this, [this, relative, fromMetadata](const QString& hash) {
            if (fromMetadata)
                m_fromMetadata[relative].sha512 = hash;
            else
                m_pendingHashes.insert(relative, hash);
        });
        // An unreadable file goes to the overrides.
        connect(sha512.get(), &Task::failed, this,
                [relative](const QString& reason) { qWarning() << "Could not read" << relative << "error:" << reason; });
        hashing->addTask(sha512);
    }
    m_task = hashing;
    connect(hashing.get(), &Task::succeeded, this, &ModrinthPackExportTask::hashesCollected);
    // A failure leads to the same slot as success, so one unreadable file does not end the export;
    // the files that were hashed go on.
    connect(hashing.get(), &Task::failed, this, &ModrinthPackExportTask::hashesCollected);
    connect(hashing.get(), &Task::aborted, this, &ModrinthPackExportTask::emitAborted);
    setAbortable(true);
    hashing->start();
}

void ModrinthPackExportTask::hashesCollected()
{
    // The index lists both hashes of a file, so an entry with just one is dropped here rather than
    // written incomplete.
    for (auto it = m_fromMetadata.cbegin(); it != m_fromMetadata.cend(); ++it) {
        if (!it->sha1.isEmpty() && !it->sha512.isEmpty())
            m_resolvedFiles.insert(it.key(), *it);
    }
    m_fromMetadata.clear();
    makeApiRequest();
}

void ModrinthPackExportTask::makeApiRequest()
{
    // With no hash left to ask about, the request is skipped and the pack is built at once from
    // the metadata entries.
    if (m_pendingHashes.isEmpty()) {
        buildZip({{QStringLiteral("modrinth.index.json"), generateIndex()}}, m_resolvedFiles.keys());
        return;
    }
    setStatus(tr("Finding versions for hashes..."));
    auto [job, response] = ModrinthAPI::currentVersions(m_pendingHashes.values(), QStringLiteral("sha512"));
    m_task = job;
    connect(job.get(), &Task::succeeded, this, [this, response] { parseApiResponse(*response); });
    connect(job.get(), &Task::failed, this, &ModrinthPackExportTask::emitFailed);
    connect(job.get(), &Task::aborted, this, &ModrinthPackExportTask::emitAborted);
    job->start();
}

void ModrinthPackExportTask::parseApiResponse(const QByteArray& response)
{
    m_task.reset();
    const auto document = Json::requireDocument(response, QStringLiteral("Document"));
    if (!document) {
        emitFailed(tr("Failed to parse versions response: %1").arg(document.error()));
        return;
    }
    const QJsonObject versions = document->object();
    for (auto it = m_pendingHashes.cbegin(); it != m_pendingHashes.cend(); ++it) {
        // The answer is an object keyed by hash. A hash Modrinth does not know gives an empty
        // object, the inner loop does not run and the file stays unresolved. Going by file rather
        // than by answer also resolves two files with the same content.
        const QJsonObject version = versions.value(it.value()).toObject();
        for (const QJsonValue& value : version.value(QLatin1String("files")).toArray()) {
            const QJsonObject file = value.toObject();
            const QJsonObject hashes = file.value(QLatin1String("hashes")).toObject();
            // A version may hold several files, so only the one with this very hash supplies the
            // address and size.
            if (hashes.value(QLatin1String("sha512")) != QJsonValue(it.value()))
                continue;
            m_resolvedFiles.insert(it.key(),
                                   {hashes.value(QLatin1String("sha1")).toString(), it.value(), file.value(QLatin1String("url")).toString(),
                                    file.value(QLatin1String("size")).toInt(), ModPlatform::Side::NONE});
            break;
        }
    }
    m_pendingHashes.clear();
    buildZip({{QStringLiteral("modrinth.index.json"), generateIndex()}}, m_resolvedFiles.keys());
}

QByteArray ModrinthPackExportTask::generateIndex()
{
    QJsonObject index{{"formatVersion", 1}, {"game", "minecraft"}, {"name", m_name}, {"versionId", m_version}};
    if (!m_summary.isEmpty())
        index.insert("summary", m_summary);

    if (m_instance) {
        QJsonObject dependencies;
        PackProfile* profile = m_instance->getPackProfile();
        if (profile->getComponent(QStringLiteral("net.minecraft")))
            dependencies.insert("minecraft", profile->getComponentVersion(QStringLiteral("net.minecraft")));
        const QSet<ModLoaderType> loaders = profile->getModLoaders();
        for (const ModLoaderType loader : ModLoaderType::all()) {
            if (!loaders.contains(loader))
                continue;
            QString key;
            switch (loader.value()) {
                case ModLoaderType::NeoForge:
                    key = QStringLiteral("neoforge");
                    break;
                case ModLoaderType::Forge:
                    key = QStringLiteral("forge");
                    break;
                case ModLoaderType::Fabric:
                    key = QStringLiteral("fabric-loader");
                    break;
                case ModLoaderType::Quilt:
                    key = QStringLiteral("quilt-loader");
                    break;
                default:
                    logWarning(tr("Modrinth packs do not support %1").arg(loader.displayName()));
                    // Continues the loop over the loaders, while the breaks above only leave the
                    // switch. An unsupported loader thus gets a warning and no dependency.
                    continue;
            }
            dependencies.insert(key, profile->getComponentVersion(loader.componentId().value_or(QString())));
        }
        index.insert("dependencies", dependencies);
    }

    QJsonArray files;
    for (auto it = m_resolvedFiles.cbegin(); it != m_resolvedFiles.cend(); ++it) {
        QString path = it.key();
        // With optional files on, "mods/a.jar.disabled" is listed as "mods/a.jar" and marked
        // optional: the suffix has 9 characters. Only the copy is shortened, since the map's key
        // still names the file on disk. With the option off, the path keeps its suffix and the
        // file is required.
        const bool optional = m_optionalFiles && path.endsWith(QLatin1String(".disabled"));
        if (optional)
            path.chop(9);
        const QString side = optional ? QStringLiteral("optional") : QStringLiteral("required");
        QJsonObject env{{"client", side}, {"server", side}};
        // Replaces only the server's value, so a client mod stays required or optional on the
        // client. Files resolved through Modrinth carry no side and keep the same value for both.
        if (it->side == ModPlatform::Side::CLIENT)
            env.insert("server", "unsupported");
        files.append(QJsonObject{{"path", path},
                                 {"env", env},
                                 {"downloads", QJsonArray{it->url}},
                                 {"hashes", QJsonObject{{"sha1", it->sha1}, {"sha512", it->sha512}}},
                                 {"fileSize", it->size}});
    }
    index.insert("files", files);
    return QJsonDocument(index).toJson(QJsonDocument::Compact);
}
