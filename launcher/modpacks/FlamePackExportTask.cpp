/*
 * Sorts an instance's files into those CurseForge can supply, listed in the manifest by project
 * and file id, and the rest, which stay in the archive. Control runs as a chain of asynchronous
 * steps: hash the candidate files, match the hashes against CurseForge, fetch project names for
 * the matches, then write the zip; a step with nothing to do jumps ahead to the zip. Two maps
 * carry the state: m_pendingHashes holds files waiting for a match, keyed by hash, and
 * m_resolvedFiles holds files with known ids, keyed by absolute path. A file counts as external
 * once it is in m_resolvedFiles, so the manifest, the mod list and the exclusions must be built
 * after the lookups end.
 */
#include "modpacks/FlamePackExportTask.h"

#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlameProjectReader.h"
#include "platforms/Hasher.h"
#include "platforms/Packwiz.h"
#include "resources/ModFolderModel.h"
#include "settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "utils/Json.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Files with other extensions are not looked up at all and so never reach m_resolvedFiles.
const QStringList FlamePackExportTask::FILE_EXTENSIONS = {QStringLiteral("jar"), QStringLiteral("zip")};
// There is no space between {name} and {authors}: the text put in for the authors brings its own
// leading space, so a row without authors ends cleanly after the name.
const QString FlamePackExportTask::TEMPLATE = QStringLiteral("<li><a href=\"{url}\">{name}{authors}</a></li>\n");

namespace {

QString authorNames(const QList<ModPlatform::ModpackAuthor>& authors)
{
    QStringList names;
    for (const ModPlatform::ModpackAuthor& author : authors)
        names.append(author.name);
    return names.join(QStringLiteral(", "));
}

}  // namespace

// The base class is initialised before m_options, so the three values it takes are read before the
// options are moved from.
FlamePackExportTask::FlamePackExportTask(FlamePackExportOptions&& options)
    : PackExportTask(options.instance, options.output, options.filter), m_options(std::move(options))
{
}

void FlamePackExportTask::reportStart()
{
    setProgress(0, 5);
}

// Fills both maps. A mod whose metadata already names CurseForge is resolved at once without
// reading the file; other mods and zipped resource packs are hashed for the fingerprint lookup.
// Both maps are cleared first so that nothing from an earlier run leaks into this one.
void FlamePackExportTask::collectHashes()
{
    setAbortable(true);
    setStatus(tr("Finding file hashes..."));
    setProgress(1, 5);
    m_pendingHashes.clear();
    m_resolvedFiles.clear();
    const QList<Mod*> mods = m_instance->loaderModList()->allMods();
    SettingsObject* global = m_instance->globalSettings();
    // Ten hashers may run at once when the instance has no global settings to ask.
    auto hashing = makeShared<ConcurrentTask>(QStringLiteral("MakeHashesTask"),
                                              global ? global->get(QStringLiteral("NumberOfConcurrentTasks")).toInt() : 10);
    const auto addHasher = [this, &hashing](const QString& path, HashInfo info) {
        auto hasher = Hashing::createHasher(path, ModPlatform::ResourceProvider::FLAME);
        // The slot runs after the loop below has moved on, so it keeps its own copy of info. A
        // result that comes in when the task is no longer running is dropped, leaving the map
        // alone.
        connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [this, info](const QString& hash) {
            if (isRunning())
                m_pendingHashes.insert(hash, info);
        });
        // One file that cannot be hashed fails the whole export, unlike a file that merely has no
        // match.
        connect(hasher.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
        hashing->addTask(hasher);
    };
    for (const QFileInfo& file : std::as_const(m_files)) {
        const QString relative = relativeOf(file);
        if (!hasExtension(relative, FILE_EXTENSIONS))
            continue;
        // Resource packs are not in the loader mod list, so they are recognised by path. A name
        // ending in ".zip.disabled" is recorded as disabled, which can make it optional in the
        // manifest; isMod is false, which keeps it out of modlist.html.
        if (relative.startsWith(QLatin1String("resourcepacks/")) &&
            (relative.endsWith(QLatin1String(".zip")) || relative.endsWith(QLatin1String(".zip.disabled")))) {
            addHasher(file.absoluteFilePath(), {relative, file.absoluteFilePath(), relative.endsWith(QLatin1String(".zip")), false});
            continue;
        }
        // A jar or zip that is no known mod, or a mod that is a folder, is left unresolved and
        // stays with the packed files.
        const auto mod = std::find_if(mods.cbegin(), mods.cend(), [&file](const Mod* m) { return m->fileinfo() == file; });
        if (mod == mods.cend() || (*mod)->type() == ResourceType::FOLDER)
            continue;
        const auto metadata = (*mod)->metadata();
        if (metadata && metadata->provider == ModPlatform::ResourceProvider::FLAME) {
            // Name, slug and authors are known here already. The filled slug later tells
            // getProjectsInfo that this file needs no request.
            m_resolvedFiles.insert(file.absoluteFilePath(), {metadata->projectId.toInt(), metadata->fileId.toInt(), (*mod)->enabled(), true,
                                                             metadata->name, metadata->slug, (*mod)->authors().join(QStringLiteral(", "))});
            continue;
        }
        addHasher((*mod)->fileinfo().absoluteFilePath(), {(*mod)->name(), (*mod)->fileinfo().absoluteFilePath(), (*mod)->enabled(), true});
    }
    runStep(hashing, [this] { makeApiRequest(); });
}

// With no hashes waiting, the project lookup is skipped too, because whatever is resolved came
// from local metadata.
void FlamePackExportTask::makeApiRequest()
{
    if (m_pendingHashes.isEmpty()) {
        zip();
        return;
    }
    setStatus(tr("Finding versions for hashes..."));
    setProgress(2, 5);
    QList<unsigned int> fingerprints;
    for (const QString& key : m_pendingHashes.keys())
        fingerprints.append(key.toUInt());
    auto [job, response] = FlameAPI::matchFingerprints(fingerprints);
    m_task = job;
    connect(job.get(), &Task::succeeded, this, [this, response] { parseFingerprints(*response); });
    // Without an answer the hashed files go to the overrides.
    connect(job.get(), &Task::failed, this, &FlamePackExportTask::getProjectsInfo);
    connect(job.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
    job->start();
}

// Moves each matched file from the pending hashes to the resolved files. A reply that cannot be
// parsed fails the export, whereas a request that got no reply lets it go on.
void FlamePackExportTask::parseFingerprints(const QByteArray& response)
{
    const auto matches = [&response]() -> Json::Result<QJsonArray> {
        const auto document = Json::requireObject(response, QStringLiteral("Document"));
        if (!document)
            return std::unexpected(document.error());
        const auto data = Json::requireIsType<QJsonObject>(*document, QStringLiteral("data"));
        if (!data)
            return std::unexpected(data.error());
        return Json::requireIsType<QJsonArray>(*data, QStringLiteral("exactMatches"));
    }();
    if (!matches) {
        qWarning() << "Error while parsing JSON response from CurseForge::CurrentVersions:" << matches.error();
        qWarning() << response;
        emitFailed(matches.error());
        return;
    }
    if (matches->isEmpty())
        qWarning() << "No matches found for fingerprint search!";
    for (const QJsonValue& value : *matches) {
        const QJsonObject match = value.toObject();
        const QJsonObject file = match.value(QLatin1String("file")).toObject();
        if (match.isEmpty() || file.isEmpty()) {
            qWarning() << "Fingerprint match is empty!";
            continue;
        }
        // Fingerprints are unsigned 32-bit numbers, so they are read as 64-bit: 3000000000 would
        // not fit an int. The decimal text then equals the key that the hasher's result was stored
        // under.
        const QString fingerprint = QString::number(file.value(QLatin1String("fileFingerprint")).toInteger());
        const auto pending = m_pendingHashes.constFind(fingerprint);
        if (pending == m_pendingHashes.cend()) {
            qWarning() << "Invalid fingerprint from the API response.";
            continue;
        }
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(pending->name));
        // A file CurseForge no longer offers could not be downloaded by whoever installs the pack,
        // so it stays unresolved and is packed itself.
        if (!file.value(QLatin1String("isAvailable")).toBool())
            continue;
        const auto modId = Json::requireIsType<int>(file, QStringLiteral("modId"));
        const auto id = Json::requireIsType<int>(file, QStringLiteral("id"));
        if (!modId || !id) {
            qDebug() << (modId ? id.error() : modId.error()) << *matches;
            break;
        }
        // The empty slug marks the entry for getProjectsInfo, which supplies name, slug and
        // authors.
        m_resolvedFiles.insert(pending->path, {*modId, *id, pending->enabled, pending->isMod, QString(), QString(), QString()});
    }
    m_pendingHashes.clear();
    getProjectsInfo();
}

// Looks up the projects of files that have ids but no slug. It is also reached when the
// fingerprint request failed; then just the files resolved from metadata are present. A failed
// request here ends the export.
void FlamePackExportTask::getProjectsInfo()
{
    setStatus(tr("Finding project info from CurseForge..."));
    setProgress(3, 5);
    QList<QString> ids;
    for (const ResolvedFile& file : std::as_const(m_resolvedFiles)) {
        if (file.slug.isEmpty())
            ids.append(QString::number(file.addonId));
    }
    if (ids.isEmpty()) {
        zip();
        return;
    }
    // A single id goes through the one-project call, which delivers a parsed pack instead of raw
    // JSON. If no job can be made, the zip is written without the project's name.
    if (ids.size() == 1) {
        auto [job, pack] = FlameAPI::get().getProjectTask(ids.first(), false, true);
        if (!job) {
            zip();
            return;
        }
        m_task = job;
        connect(job.get(), &Task::succeeded, this, [this, pack] {
            setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(pack->name));
            fillProject(*pack);
            zip();
        });
        connect(job.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
        connect(job.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
        job->start();
        return;
    }
    auto [job, response] = FlameAPI::get().getProjects(ids);
    m_task = job;
    connect(job.get(), &Task::succeeded, this, [this, response] { parseProjects(*response); });
    connect(job.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
    connect(job.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
    job->start();
}

// Goes through all files without stopping at the first hit, since one project can own several of
// them, such as two versions of the same mod. The ids are compared as text because the pack's id
// is converted with toString.
void FlamePackExportTask::fillProject(const ModPlatform::IndexedPack& pack)
{
    for (ResolvedFile& file : m_resolvedFiles) {
        if (QString::number(file.addonId) != pack.addonId.toString())
            continue;
        file.name = pack.name;
        file.slug = pack.slug;
        file.authors = authorNames(pack.authors);
    }
}

void FlamePackExportTask::parseProjects(const QByteArray& response)
{
    const auto projects = [&response]() -> Json::Result<QJsonArray> {
        const auto document = Json::requireObject(response, QStringLiteral("Document"));
        if (!document)
            return std::unexpected(document.error());
        return Json::requireIsType<QJsonArray>(*document, QStringLiteral("data"));
    }();
    if (!projects) {
        qWarning() << "Error while parsing JSON response from CurseForge projects task:" << projects.error();
        qWarning() << response;
        emitFailed(projects.error());
        return;
    }
    // An entry that cannot be read is skipped: its files keep their ids and so remain in the
    // manifest, just without name and authors.
    for (const QJsonValue& value : *projects) {
        const auto name = value.isObject() ? Json::requireIsType<QString>(value.toObject(), QStringLiteral("name"))
                                           : Json::requireIsType<QString>(value, QStringLiteral("Value"));
        if (!name) {
            qDebug() << name.error() << *projects;
            continue;
        }
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(*name));
        ModPlatform::IndexedPack pack;
        if (auto read = Flame::Parse::loadIndexedPack(pack, value.toObject()); !read) {
            qDebug() << read.error() << *projects;
            continue;
        }
        fillProject(pack);
    }
    zip();
}

// Last step of every successful path. Resolved files are excluded from the archive because the
// manifest names them instead. The keys are absolute and are made relative to the game root: with
// root /game, /game/mods/a.jar becomes mods/a.jar.
void FlamePackExportTask::zip()
{
    setProgress(4, 5);
    QStringList excluded;
    for (const QString& path : m_resolvedFiles.keys())
        excluded.append(m_gameRoot.relativeFilePath(path));
    buildZip({{QStringLiteral("manifest.json"), generateIndex()}, {QStringLiteral("modlist.html"), generateHTML()}}, excluded);
}

// Names, links and authors are escaped because they come from mod metadata or the network and end
// up in HTML. Authors "A, B" give " (by A, B)" after the name.
QByteArray FlamePackExportTask::generateHTML()
{
    QString rows;
    for (const ResolvedFile& file : std::as_const(m_resolvedFiles)) {
        if (!file.isMod)
            continue;
        QString row = TEMPLATE;
        row.replace(QStringLiteral("{name}"), file.name.toHtmlEscaped());
        row.replace(QStringLiteral("{url}"), ModPlatform::getMetaURL(ModPlatform::ResourceProvider::FLAME, file.addonId).toHtmlEscaped());
        row.replace(QStringLiteral("{authors}"),
                    file.authors.isEmpty() ? QString() : QStringLiteral(" (by %1)").arg(file.authors).toHtmlEscaped());
        rows += row;
    }
    return (QStringLiteral("<ul>") + rows + QStringLiteral("</ul>")).toUtf8();
}

QByteArray FlamePackExportTask::generateIndex()
{
    QJsonObject minecraft;
    PackProfile* profile = m_instance->getPackProfile();
    QString gameVersion;
    // Without this component the version is left out and gameVersion stays empty, which also
    // selects the plain NeoForge id below.
    if (profile->getComponent(QStringLiteral("net.minecraft"))) {
        gameVersion = profile->getComponentVersion(QStringLiteral("net.minecraft"));
        minecraft.insert("version", gameVersion);
    }
    QJsonArray modLoaders;
    const QSet<ModLoaderType> loaders = profile->getModLoaders();
    // Walks the fixed list of loaders rather than the set, whose order is unspecified, so the same
    // instance gives the same order and the same primary loader each time.
    for (const ModLoaderType loader : ModLoaderType::all()) {
        if (!loaders.contains(loader))
            continue;
        QString id;
        switch (loader.value()) {
            case ModLoaderType::NeoForge:
                // For 1.20.1 the game version is part of the id: loader version 47.1.79 gives
                // "neoforge-1.20.1-47.1.79", while on other game versions 21.1.5 gives
                // "neoforge-21.1.5".
                id = gameVersion == QLatin1String("1.20.1") ? QStringLiteral("neoforge-1.20.1") : QStringLiteral("neoforge");
                break;
            case ModLoaderType::Forge:
                id = QStringLiteral("forge");
                break;
            case ModLoaderType::Fabric:
                id = QStringLiteral("fabric");
                break;
            case ModLoaderType::Quilt:
                id = QStringLiteral("quilt");
                break;
            default:
                logWarning(tr("CurseForge packs do not support %1").arg(loader.displayName()));
                // Continues the loop, not the switch, so an unsupported loader leaves a warning
                // and no entry.
                continue;
        }
        id += QLatin1Char('-') + profile->getComponentVersion(loader.componentId().value_or(QString()));
        // The array is still empty when the first loader is added, so that one alone becomes
        // primary.
        modLoaders.append(QJsonObject{{"id", id}, {"primary", modLoaders.isEmpty()}});
    }
    minecraft.insert("modLoaders", modLoaders);
    if (m_options.recommendedRam > 0)
        minecraft.insert("recommendedRam", m_options.recommendedRam);

    QJsonArray files;
    // A file is optional only if it is disabled and the optionalFiles option is on. With the
    // option off, a disabled file is listed as required like the others.
    for (const ResolvedFile& file : std::as_const(m_resolvedFiles))
        files.append(
            QJsonObject{{"projectID", file.addonId}, {"fileID", file.fileId}, {"required", file.enabled || !m_options.optionalFiles}});

    const QJsonObject manifest{
        {"manifestType", "minecraftModpack"}, {"manifestVersion", 1},     {"name", m_options.name}, {"version", m_options.version},
        {"author", m_options.author},         {"overrides", "overrides"}, {"minecraft", minecraft}, {"files", files}};
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}
