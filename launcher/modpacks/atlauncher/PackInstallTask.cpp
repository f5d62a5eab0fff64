/*
 * Installs an ATLauncher pack into a staging folder as a chain of asynchronous steps. The manifest
 * is fetched and its paths checked, configs are downloaded and unpacked, mods are queued,
 * downloaded and placed, and last the instance and its components are built. Queuing only records
 * where files go, in member maps keyed by source path; a pool thread later carries that out on
 * copies of the maps. Job signals and calls posted back from the pool lead from one step to the
 * next, and the posted calls first check that the task still exists and runs.
 */
#include "modpacks/atlauncher/PackInstallTask.h"

#include "archive/Extraction.h"
#include "components/PackProfile.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "instances/MinecraftInstance.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/PackNames.h"
#include "modpacks/atlauncher/PackComponents.h"
#include "modpacks/atlauncher/UpdateCleanup.h"
#include "net/ApiRequest.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/RPC.h"
#include "settings/INISettingsObject.h"
#include "utils/Json.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

namespace ATLauncher {

namespace {

// Null when no instance environment is current; callers treat that like missing metadata.
Meta::Index* metadataIndex()
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    return environment ? environment->metadataIndex() : nullptr;
}

// Null without a network environment; installConfigs and queueMod then fail with "No download
// cache".
HttpMetaCache* downloadCache()
{
    Net::Environment* environment = Net::Environment::current();
    return environment ? environment->metacache() : nullptr;
}

// The folder of a placed type below the game folder; empty for types that are not placed.
QString dirForModType(ModType type, const QString& minecraft)
{
    switch (type) {
        // A Forge file lands here as a jar mod when placeMod finds no Forge component to use in
        // its place.
        case ModType::Forge:
        case ModType::Jar:
            return QStringLiteral("jarmods");
        case ModType::Mods:
            return QStringLiteral("mods");
        case ModType::Flan:
            return QStringLiteral("Flan");
        // The only folder built from manifest text: 1.7.10 gives mods/1.7.10. The game version is
        // therefore part of the path that checkTargets has to check.
        case ModType::Dependency:
            return FS::PathCombine(QStringLiteral("mods"), minecraft);
        case ModType::Ic2Lib:
            return QStringLiteral("mods/ic2");
        case ModType::DenLib:
            return QStringLiteral("mods/denlib");
        case ModType::Coremods:
            return QStringLiteral("coremods");
        case ModType::Plugins:
            return QStringLiteral("plugins");
        case ModType::TexturePack:
            return QStringLiteral("texturepacks");
        case ModType::ResourcePack:
            return QStringLiteral("resourcepacks");
        case ModType::ShaderPack:
            return QStringLiteral("shaderpacks");
        // Covers Unknown, Decomp, Millenaire and the extract types, among others. Callers read the
        // empty result differently: queueMod skips such a mod unless it is an archive, while
        // extractAll takes it as the game folder itself.
        default:
            return {};
    }
}

// Types whose archive is unpacked as a folder tree. Decomp is not among them, because it takes a
// single file out of its archive, so callers test for it separately.
bool isExtractType(ModType type)
{
    return type == ModType::Extract || type == ModType::TexturePackExtract || type == ModType::ResourcePackExtract;
}

// Rejects names that would make a joined path mean the folder itself or its parent: mods/.. is the
// game folder, not a file in it.
bool isNamedFile(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

// The relative path inside the game folder, when it lies strictly inside it.
std::expected<QString, QString> inGame(const QString& game, const QString& relative, const QString& shown)
{
    auto path = FS::getSafePathInRoot(game, relative);
    if (!path) {
        qWarning() << path.error() << shown;
        return std::unexpected(QObject::tr("Blocked path traversal in %1").arg(shown));
    }
    return path;
}

// The MD5 keeps different builds of one file name apart in the cache: foo-1.2.jar with MD5 abc
// becomes foo-1.2-abc.jar, as completeBaseName cuts at the last dot. The three-argument arg()
// fills all places at once, so a %2 inside a file name is left as it is.
QString cacheNameOf(const VersionMod& mod)
{
    const QFileInfo file(mod.file);
    return QStringLiteral("%1-%2.%3").arg(file.completeBaseName(), mod.md5, file.suffix());
}

// Keeps only the verdict of inGame; the resolved path is worked out again when the mod is placed.
std::expected<void, QString> staysInGame(const QString& game, const QString& relative, const QString& shown)
{
    if (auto path = inGame(game, relative, shown); !path)
        return std::unexpected(path.error());
    return {};
}

// Every path a mod names, checked against the game folder before anything is fetched.
std::expected<void, QString> checkTargets(const VersionMod& mod, const QString& game, const QString& minecraft)
{
    // decompFile is both the entry to take from the archive and the name of the file it becomes,
    // so it must name a file and not a folder.
    if (mod.type == ModType::Decomp) {
        if (!isNamedFile(mod.decompFile))
            return std::unexpected(QObject::tr("Blocked path traversal in %1").arg(mod.decompFile));
        return staysInGame(game, FS::PathCombine(dirForModType(mod.decompType, minecraft), mod.decompFile), mod.decompFile);
    }
    if (mod.type == ModType::Extract) {
        // One leading slash is dropped, as in extractAll: /config/ is checked as config/.
        const QString relative =
            FS::PathCombine(dirForModType(mod.extractTo, minecraft), mod.extractFolder.mid(mod.extractFolder.startsWith('/') ? 1 : 0));
        // This is the game folder itself, a valid place to unpack into, but one that the check for
        // a path strictly inside it would refuse.
        if (relative.isEmpty() || relative == QLatin1String("/"))
            return {};
        return staysInGame(game, relative, mod.file);
    }
    const QString folder = dirForModType(mod.type, minecraft);
    // Texture and resource pack archives go to fixed folders, and a type without a folder is not
    // placed, so neither takes a target path from the manifest.
    if (isExtractType(mod.type) || folder.isEmpty())
        return {};
    if (!isNamedFile(mod.file))
        return std::unexpected(QObject::tr("Blocked path traversal in %1").arg(mod.file));
    return staysInGame(game, FS::PathCombine(folder, mod.file), mod.file);
}

// The work left once the downloads are done, each map keyed by the path of the source file. The
// first two lead to the mod to unpack, the last to the target path. Being a plain value, it can be
// copied whole into a worker.
struct Placement {
    QMap<QString, VersionMod> extract;
    QMap<QString, VersionMod> decomp;
    QMap<QString, QString> copies;
};

// Runs on a pool thread, so it takes all it needs as arguments and touches no task member.
// Archives are unpacked first, then single files, then copies are made, so a copied file wins over
// an unpacked one at the same path. The first error stops the work and leaves in place what was
// already written.
std::expected<void, QString> extractAll(const QString& game, const QString& minecraft, const Placement& work)
{
    for (auto it = work.extract.cbegin(); it != work.extract.cend(); ++it) {
        const VersionMod& mod = it.value();
        QString folder;
        QString part;
        if (mod.type == ModType::Extract) {
            // An unknown type would give an empty folder and so mean the game folder; it ends the
            // work instead.
            if (mod.extractTo == ModType::Unknown)
                return std::unexpected(QObject::tr("Unknown mod type: %1").arg(mod.extractToText));
            folder = dirForModType(mod.extractTo, minecraft);
            part = mod.extractFolder.startsWith(QLatin1Char('/')) ? mod.extractFolder.mid(1) : mod.extractFolder;
        } else {
            folder = mod.type == ModType::TexturePackExtract ? QStringLiteral("texturepacks/extracted")
                                                             : QStringLiteral("resourcepacks/extracted");
        }
        // An empty folder stands for the game folder itself, which inGame would refuse, so that
        // case keeps the root as it is.
        QString target = game;
        if (!folder.isEmpty()) {
            auto checked = inGame(game, folder, mod.file);
            if (!checked)
                return std::unexpected(checked.error());
            target = *checked;
        }
        // The subfolder named by the pack must also stay below the target when joined to it. If it
        // is empty, the whole archive is unpacked.
        if (!part.isEmpty() && !FS::getSafePathInRoot(target, part))
            return std::unexpected(QObject::tr("Blocked path traversal in %1").arg(mod.extractFolder));
        qDebug() << "Extracting " + mod.file + " to " + folder;
        auto extracted = part.isEmpty() ? TVSZip::extractDir(it.key(), target) : TVSZip::extractDir(it.key(), part, target);
        if (!extracted)
            return std::unexpected(extracted.error());
    }
    for (auto it = work.decomp.cbegin(); it != work.decomp.cend(); ++it) {
        const VersionMod& mod = it.value();
        if (mod.decompType == ModType::Unknown)
            return std::unexpected(QObject::tr("Unknown mod type: %1").arg(mod.decompTypeText));
        const QString folder = dirForModType(mod.decompType, minecraft);
        auto target = inGame(game, FS::PathCombine(folder, mod.decompFile), mod.decompFile);
        if (!target)
            return std::unexpected(target.error());
        qDebug() << "Extracting " + mod.decompFile + " to " + folder;
        // The target's folder may not exist yet, since this file can be the first one put there.
        FS::ensureFilePathExists(*target);
        if (auto result = TVSZip::extractFile(it.key(), mod.decompFile, *target); !result)
            return result;
    }
    for (auto it = work.copies.cbegin(); it != work.copies.cend(); ++it) {
        // exists() follows links and is false for a broken one, so the link itself is tested too.
        // The old target goes first, so the copy neither meets an existing file nor writes through
        // a link.
        if (QFileInfo::exists(it.value()) || QFileInfo(it.value()).isSymLink())
            if (auto removed = FS::deleteRecursively(it.value()); !removed)
                return removed;
        FS::ensureFilePathExists(it.value());
        if (!FS::copy(it.key(), it.value())())
            return std::unexpected(QObject::tr("Failed to copy %1 to %2. Check the launcher logs for details.").arg(it.key(), it.value()));
    }
    return {};
}

}  // namespace

// m_safeName is built from the member because the parameter has been moved from by then. This
// needs m_packName to be declared before m_safeName, as members are initialised in declaration
// order.
PackInstallTask::PackInstallTask(UserInteractionSupport* support, QString packName, QString version, InstallMode installMode)
    : m_support(support),
      m_installMode(installMode),
      m_packName(std::move(packName)),
      m_safeName(safeNameOf(m_packName)),
      m_versionName(std::move(version))
{
}

PackInstallTask::~PackInstallTask() = default;

QString PackInstallTask::safeNameOf(const QString& packName)
{
    return PackNames::plain(packName);
}

// Works only while a job is held and m_abortable is set. The progress handlers of the config and
// mod downloads set the flag and their end handlers clear it, so a request made while files are
// being unpacked returns false.
bool PackInstallTask::abort()
{
    if (!m_abortable || !m_currentJob)
        return false;
    return m_currentJob->abort();
}

// Absolute and cleaned of dot parts, since it is the root for the path checks and is also handed
// to pool threads.
QString PackInstallTask::gameFolder() const
{
    return QDir::cleanPath(QDir(stagingPath()).absoluteFilePath(QStringLiteral("minecraft")));
}

// Callers append paths such as packs/ with no separator, so the configured address must end in a
// slash. It is empty without a network environment.
QString PackInstallTask::serverBase() const
{
    Net::Environment* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses().atlDownloadServerUrl : QString();
}

// A server address is a path appended to the download server's, while a direct one must be
// complete. Other types, Browser included, give an error that shows text, the caller's wording of
// the type.
std::expected<QUrl, QString> PackInstallTask::downloadAddress(DownloadType type, const QString& text, const QString& url) const
{
    if (type == DownloadType::Server)
        return QUrl(serverBase() + url);
    if (type != DownloadType::Direct)
        return std::unexpected(tr("Unknown download type: %1").arg(text));
    // A pack's address may name only a web server: a local file would be copied into the instance.
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return std::unexpected(tr("Invalid URL: %1").arg(url));
    return address;
}

// Fetches the manifest and parses it as part of the request, so a body that is not a JSON object,
// or that loadVersion rejects, comes back as a parse error. A good one goes on to
// onDownloadSucceeded.
void PackInstallTask::executeTask()
{
    qDebug() << "PackInstallTask::executeTask:" << QThread::currentThreadId();
    auto job = makeShared<NetJob>(QStringLiteral("ATLauncher::VersionFetch"));
    Net::Request::Spec spec;
    spec.url = QUrl(serverBase() + QStringLiteral("packs/%1/versions/%2/Configs.json").arg(m_safeName, m_versionName));
    Net::RPC::Sink<PackVersion>::ParseFunc parse = [](const QByteArray& body) -> std::expected<PackVersion, QString> {
        auto object = Json::requireObject(body, QStringLiteral("ATLauncher pack manifest"));
        if (!object)
            return std::unexpected(object.error());
        return loadVersion(*object);
    };
    auto [request, result] = Net::RPC::make<PackVersion>({spec, parse});
    if (!request) {
        emitFailed(tr("Invalid URL: %1").arg(spec.url.toString()));
        return;
    }
    job->addNetAction(request);
    PackVersion* parsed = result;
    connect(job.get(), &Task::succeeded, this, [this, parsed] { onDownloadSucceeded(parsed); });
    connect(job.get(), &Task::failed, this, &PackInstallTask::onDownloadFailed);
    connect(job.get(), &Task::aborted, this, &PackInstallTask::onDownloadAborted);
    m_currentJob = job;
    job->start();
}

void PackInstallTask::onDownloadSucceeded(PackVersion* version)
{
    qDebug() << "PackInstallTask::onDownloadSucceeded:" << QThread::currentThreadId();
    // Moved out before the job is released, because the pointer came with the job's request and is
    // not owned here.
    m_version = std::move(*version);
    m_currentJob.reset();
    QString message;
    // Only picks the message to show; a mode outside these three fails before any file is touched.
    switch (m_installMode) {
        case InstallMode::Install:
            message = m_version.messages.install;
            break;
        case InstallMode::Reinstall:
        case InstallMode::Update:
            message = m_version.messages.update;
            break;
        default:
            emitFailed(tr("Unsupported installation mode"));
            return;
    }
    // Checks all mods, optional and browser ones too, so a bad path ends the install before files
    // are deleted, configs unpacked or mods fetched.
    for (const VersionMod& mod : std::as_const(m_version.mods)) {
        if (auto checked = checkTargets(mod, gameFolder(), m_version.minecraft); !checked) {
            emitFailed(checked.error());
            return;
        }
    }
    if (!message.isEmpty())
        m_support->displayMessage(message);

    // The game version must be loaded before existing files are deleted, so missing metadata
    // leaves them in place.
    Meta::Index* index = metadataIndex();
    auto minecraft = index ? index->getLoadedVersion(QStringLiteral("net.minecraft"), m_version.minecraft) : nullptr;
    if (!minecraft || !minecraft->isLoaded()) {
        emitFailed(tr("Failed to get local metadata index for '%1' v%2").arg(QStringLiteral("net.minecraft"), m_version.minecraft));
        return;
    }
    // Kept so that createLibrariesComponent can read the game's own library list.
    m_minecraftVersion = minecraft;
    if (m_installMode != InstallMode::Install)
        deleteExistingFiles();
    if (m_version.noConfigs)
        downloadMods();
    else
        installConfigs();
}

void PackInstallTask::onDownloadFailed(QString reason)
{
    qDebug() << "PackInstallTask::onDownloadFailed:" << QThread::currentThreadId();
    m_currentJob.reset();
    emitFailed(reason);
}

void PackInstallTask::onDownloadAborted()
{
    m_currentJob.reset();
    emitAborted();
}

// Must run before new configs and mods are put in place, or the pack's delete rules could hit
// files of this install.
void PackInstallTask::deleteExistingFiles()
{
    setStatus(tr("Deleting existing files..."));
    UpdateCleanup(gameFolder(), m_version.keeps, m_version.deletes).run();
}

void PackInstallTask::installConfigs()
{
    qDebug() << "PackInstallTask::installConfigs:" << QThread::currentThreadId();
    setStatus(tr("Downloading configs..."));
    HttpMetaCache* cache = downloadCache();
    if (!cache) {
        emitFailed(tr("No download cache"));
        return;
    }
    auto job = makeShared<NetJob>(tr("Config download"));
    auto entry = cache->resolveEntry(QStringLiteral("ATLauncherPacks"), QStringLiteral("Configs/%1/%2.zip").arg(m_safeName, m_versionName));
    entry->stale = true;
    // Remembered for extractConfigs, which reads the archive from its place in the cache.
    m_configsArchivePath = entry->getFullPath();
    const QUrl address(serverBase() + QStringLiteral("packs/%1/versions/%2/Configs.zip").arg(m_safeName, m_versionName));
    auto request = Net::ApiRequest::makeCached(address, entry, Net::Request::Option::ApiHeaders);
    // A manifest without a SHA-1 adds no validator. The count in m_unverified does not include
    // this archive, as it covers mods only.
    if (!m_version.configs.sha1.isEmpty())
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, m_version.configs.sha1));
    job->addNetAction(request);
    connect(job.get(), &Task::succeeded, this, [this] {
        // Cleared before the next step starts, because there is no job to abort while the archive
        // is unpacked.
        m_abortable = false;
        m_currentJob.reset();
        extractConfigs();
    });
    connect(job.get(), &Task::failed, this, [this](const QString& reason) {
        m_abortable = false;
        m_currentJob.reset();
        emitFailed(reason);
    });
    connect(job.get(), &Task::aborted, this, [this] {
        m_abortable = false;
        m_currentJob.reset();
        emitAborted();
    });
    // Aborting becomes possible with the first progress signal, and each end handler above takes
    // it back.
    connect(job.get(), &Task::progress, this, [this](qint64 current, qint64 total) {
        m_abortable = true;
        setProgress(current, total);
    });
    m_currentJob = job;
    job->start();
}

// Unpacks on a pool thread, then posts the rest to the application object, so the inner lambda
// runs on that object's thread. The guarded pointer is read only there, as the task may be gone or
// ended by the time the archive is unpacked.
void PackInstallTask::extractConfigs()
{
    qDebug() << "PackInstallTask::extractConfigs:" << QThread::currentThreadId();
    setStatus(tr("Extracting configs..."));
    const QString archive = m_configsArchivePath;
    const QString target = gameFolder();
    QPointer<PackInstallTask> self(this);
    QThreadPool::globalInstance()->start([self, archive, target] {
        const auto result = TVSZip::extractDir(archive, target);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, result] {
            if (!self || !self->isRunning())
                return;
            // A failed unpack is only logged, and the install goes on with the mods.
            if (!result)
                self->logWarning(tr("Failed to extract configs: %1").arg(result.error()));
            self->downloadMods();
        });
    });
}

// Asks for optional mods, queues each wanted client mod, settles the browser ones and only then
// starts the job, so all choices are made before the first mod is fetched.
void PackInstallTask::downloadMods()
{
    QStringList selected;
    QList<VersionMod> optional;
    for (const VersionMod& mod : std::as_const(m_version.mods))
        if (mod.optional)
            optional.append(mod);
    if (!optional.isEmpty()) {
        setStatus(tr("Selecting optional mods..."));
        const auto chosen = m_support->chooseOptionalMods(m_version, optional);
        // No answer cancels the install, whereas an empty list goes on without any of the optional
        // mods.
        if (!chosen) {
            emitAborted();
            return;
        }
        selected = *chosen;
    }
    setStatus(tr("Downloading mods..."));
    m_jarMods.clear();
    m_browserMods.clear();
    // Created before the loop because queueMod adds its requests to it.
    m_currentJob = makeShared<NetJob>(tr("Mod download"));
    for (const VersionMod& mod : std::as_const(m_version.mods)) {
        // Choices are matched by name: with optional mods A and B and only A selected, B is passed
        // over. A mod that is not for the client is passed over even when selected.
        if (!mod.client || (mod.optional && !selected.contains(mod.name)))
            continue;
        // The job has not started yet, so one bad mod drops the whole queue before anything is
        // fetched.
        if (auto queued = queueMod(mod); !queued) {
            m_currentJob.reset();
            emitFailed(queued.error());
            return;
        }
    }
    if (!m_browserMods.isEmpty()) {
        askForBlockedMods();
        // askForBlockedMods reports failure by ending the task, hence this test. Going on would
        // use a job that has already been reset.
        if (!isRunning())
            return;
    }
    // Both numbers count only files queued for download; those the user fetches in a browser are
    // in neither.
    if (m_unverified > 0)
        logWarning(tr("%1 of %2 files were not verified (the pack gives no checksum for them)").arg(m_unverified).arg(m_placed));
    NetJob::Ptr job = m_currentJob;
    connect(job.get(), &Task::succeeded, this, &PackInstallTask::onModsDownloaded);
    connect(job.get(), &Task::progress, this, [this](qint64 current, qint64 total) {
        setDetails(tr("%1 out of %2 complete").arg(current).arg(total));
        m_abortable = true;
        setProgress(current, total);
    });
    connect(job.get(), &Task::stepProgress, this, &PackInstallTask::propagateStepProgress);
    connect(job.get(), &Task::aborted, this, [this] {
        m_abortable = false;
        m_currentJob.reset();
        emitAborted();
    });
    connect(job.get(), &Task::failed, this, [this](const QString& reason) {
        m_abortable = false;
        m_currentJob.reset();
        emitFailed(reason);
    });
    job->start();
}

// Success can also mean that a mod was left out: browser mods are set aside for askForBlockedMods,
// and types without a folder are skipped. The rest get a cache entry, a record of where the file
// goes and a request in m_currentJob.
std::expected<void, QString> PackInstallTask::queueMod(const VersionMod& mod)
{
    if (mod.download == DownloadType::Browser) {
        m_browserMods.append(mod);
        return {};
    }
    if (mod.type == ModType::Unknown)
        return std::unexpected(tr("Unknown mod type: %1").arg(mod.typeText));
    const bool archive = isExtractType(mod.type) || mod.type == ModType::Decomp;
    const QString folder = dirForModType(mod.type, m_version.minecraft);
    // Only a log entry: this type has no folder in dirForModType, so the next test skips the mod.
    if (mod.type == ModType::Millenaire)
        qWarning() << "Unsupported mod type: " + mod.typeText;
    if (!archive && folder.isEmpty())
        return {};
    auto address = downloadAddress(mod.download, mod.downloadText, mod.url);
    if (!address)
        return std::unexpected(address.error());
    HttpMetaCache* cache = downloadCache();
    if (!cache)
        return std::unexpected(tr("No download cache"));
    auto entry = cache->resolveEntry(QStringLiteral("ATLauncherPacks"), cacheNameOf(mod));
    entry->stale = true;
    // Placing only records the work, so it can come before the download. The file has to be at
    // this cache path once the job succeeds.
    if (auto placed = placeMod(mod, entry->getFullPath()); !placed)
        return placed;
    auto request = Net::ApiRequest::makeCached(*address, entry, Net::Request::Option::ApiHeaders);
    if (!mod.md5.isEmpty())
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Md5, mod.md5));
    else
        ++m_unverified;
    ++m_placed;
    m_currentJob->addNetAction(request);
    return {};
}

// Notes what to do with source once the downloads are done and touches no file itself. source is a
// cache path for queued mods and a local path for files found by the user, so both kinds end up in
// the same maps.
std::expected<void, QString> PackInstallTask::placeMod(const VersionMod& mod, const QString& source)
{
    const QString game = gameFolder();
    if (isExtractType(mod.type)) {
        m_modsToExtract.insert(source, mod);
        return {};
    }
    if (mod.type == ModType::Decomp) {
        m_modsToDecomp.insert(source, mod);
        return {};
    }
    const QString folder = dirForModType(mod.type, m_version.minecraft);
    if (folder.isEmpty())
        return {};
    auto target = inGame(game, FS::PathCombine(folder, mod.file), mod.file);
    if (!target)
        return std::unexpected(target.error());
    // If metadata has this Forge version, Forge is installed as a component and its file is not
    // copied. Otherwise the code falls through and treats the file as a jar mod.
    if (mod.type == ModType::Forge) {
        if (auto forge = getComponentVersion(QStringLiteral("net.minecraftforge"), mod.version)) {
            m_componentsToInstall.insert(QStringLiteral("net.minecraftforge"), forge);
            return {};
        }
    }
    if (mod.type == ModType::Forge || mod.type == ModType::Jar) {
        qDebug() << "Jarmod: " + *target;
        // Holds the path in the game folder, not the source: finishInstall passes it to
        // installJarMods after extractAll has made the copy.
        m_jarMods.append(*target);
    }
    qDebug() << "Will download" << mod.url << "to" << *target;
    m_filesToCopy.insert(source, *target);
    return {};
}

// Shows the files that must be fetched by hand and hands those found to placeMod. A refusal or a
// bad target ends the task here; files still missing only give warnings and the install goes on.
void PackInstallTask::askForBlockedMods()
{
    QList<BlockedMod> blocked;
    for (const VersionMod& mod : std::as_const(m_browserMods)) {
        BlockedMod record;
        record.name = mod.file;
        record.websiteUrl = mod.url;
        record.hash = mod.md5;
        record.targetFolder = dirForModType(mod.type, m_version.minecraft);
        blocked.append(record);
    }
    qWarning() << "Blocked mods found, displaying mod list";
    InstanceEnvironment* environment = InstanceEnvironment::current();
    // A missing environment counts as a refusal. After the call, matched and localPath of the
    // records tell which files were found and where.
    const bool accepted = environment && environment->findBlockedMods(nullptr, tr("Blocked mods found"),
                                                                      tr("The following files are not available for download in third "
                                                                         "party launchers.<br/>You will need to manually download them "
                                                                         "and add them to the instance."),
                                                                      blocked, QStringLiteral("md5"));
    if (!accepted) {
        m_currentJob.reset();
        emitFailed(tr("Unknown download type: %1").arg(QStringLiteral("browser")));
        return;
    }
    qDebug() << "Post dialog blocked mods list:" << blocked;
    int missing = 0;
    for (const BlockedMod& record : std::as_const(blocked)) {
        // The address links a record back to its mod, whose type placeMod needs.
        const auto mod =
            std::find_if(m_browserMods.cbegin(), m_browserMods.cend(), [&](const VersionMod& m) { return m.url == record.websiteUrl; });
        if (!record.matched || mod == m_browserMods.cend()) {
            qDebug() << record.name << "was not matched to a local file, skipping copy";
            ++missing;
            logWarning(tr("Missing file %1: download it from %2 and put it into %3")
                           .arg(record.name, record.websiteUrl, FS::PathCombine(QStringLiteral("minecraft"), record.targetFolder)));
            continue;
        }
        if (auto placed = placeMod(*mod, record.localPath); !placed) {
            m_currentJob.reset();
            emitFailed(placed.error());
            return;
        }
    }
    // m_placed counts queued downloads and leaves browser mods out, so the sum is the total: 10
    // queued and 3 blocked with 1 missing reads "1 of 13".
    if (missing > 0)
        logWarning(tr("%1 of %2 pack files are missing from the instance.").arg(missing).arg(m_placed + blocked.size()));
}

void PackInstallTask::onModsDownloaded()
{
    m_abortable = false;
    m_currentJob.reset();
    // With nothing to unpack or copy, no worker is needed.
    if (m_modsToExtract.isEmpty() && m_modsToDecomp.isEmpty() && m_filesToCopy.isEmpty()) {
        install();
        return;
    }
    setStatus(tr("Extracting mods..."));
    // The worker gets its own copies of the maps and strings, so it does not read members that the
    // task's thread may change.
    const Placement work{m_modsToExtract, m_modsToDecomp, m_filesToCopy};
    const QString game = gameFolder();
    const QString minecraft = m_version.minecraft;
    QPointer<PackInstallTask> self(this);
    QThreadPool::globalInstance()->start([self, work, game, minecraft] {
        const auto result = extractAll(game, minecraft, work);
        // The result goes back to the application's thread, where it is dropped if the task was
        // destroyed or ended meanwhile.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, result] {
            if (self && self->isRunning())
                self->onModsExtracted(result);
        });
    });
}

void PackInstallTask::onModsExtracted(const std::expected<void, QString>& result)
{
    if (!result) {
        emitFailed(tr("Failed to extract mods: %1").arg(result.error()));
        return;
    }
    install();
}

// Builds the instance in the staging folder with its libraries and game version, then settles the
// loader: none, a fixed version from the manifest, or one picked from a version list. The first
// two go on to finishInstall at once, the last only after the list has loaded.
void PackInstallTask::install()
{
    qDebug() << "PackInstallTask::install:" << QThread::currentThreadId();
    setStatus(tr("Installing modpack"));
    m_instance = std::make_unique<MinecraftInstance>(
        globalSettings(), std::make_unique<INISettingsObject>(FS::PathCombine(stagingPath(), QStringLiteral("instance.cfg"))),
        stagingPath());
    SettingsObject* settings = m_instance->settings();
    // Every way out from here on must resume saving, the failure below included.
    settings->suspendSave();
    PackProfile* components = m_instance->getPackProfile();
    components->buildingFromScratch();
    // Must come before finishInstall, as it may add LiteLoader to m_componentsToInstall. It may
    // also have ended the task with a message of its own, so the general one is sent only while
    // the task still runs.
    if (!createLibrariesComponent(m_instance->instanceRoot(), components)) {
        settings->resumeSave();
        if (isRunning())
            emitFailed(tr("Failed to create libraries component"));
        return;
    }
    components->setComponentVersion(QStringLiteral("net.minecraft"), m_version.minecraft, true);
    settings->resumeSave();

    const ModLoaderType loader = m_version.loader.type;
    if (loader.value() == 0) {
        m_loaderUid.clear();
        finishInstall(QString());
        return;
    }
    const auto uid = loader.componentId();
    if (!uid) {
        emitFailed(tr("Cannot install unsupported loader: %1").arg(loader.displayName()));
        return;
    }
    m_loaderUid = *uid;
    // With none of the three flags set, the manifest's own version is used as it stands and no
    // list is needed.
    if (!m_version.loader.recommended && !m_version.loader.latest && !m_version.loader.choose) {
        finishInstall(m_version.loader.version);
        return;
    }
    whenVersionListLoaded(m_loaderUid, m_loaderLoad, [this] { onLoaderListLoaded(); });
}

void PackInstallTask::onLoaderListLoaded()
{
    // The list may finish loading after the task has already ended.
    if (!isRunning())
        return;
    const auto version = pickLoaderVersion();
    if (!version) {
        emitFailed(tr("Failed to find version for %1 loader: %2").arg(m_version.loader.type.displayName().toLower(), version.error()));
        return;
    }
    finishInstall(*version);
}

// With recommended or latest set, takes the first fitting entry in the list's own order, so that
// order decides what latest means. If recommended is set, entries not marked so are passed over,
// even when latest is set too. With neither flag, the user chooses.
std::expected<QString, QString> PackInstallTask::pickLoaderVersion()
{
    Meta::Index* index = metadataIndex();
    const auto list = index ? index->get(m_loaderUid) : nullptr;
    if (!list || !list->isLoaded())
        return std::unexpected(tr("Failed to get local metadata index for %1").arg(m_loaderUid));
    const VersionLoader& loader = m_version.loader;
    if (loader.recommended || loader.latest) {
        const bool needsGameVersion = loader.type == ModLoaderType::NeoForge || loader.type == ModLoaderType::Forge;
        for (const Meta::Version::Ptr& version : list->versions()) {
            if (loader.recommended && !version->isRecommended())
                continue;
            // Forge and NeoForge entries must match the game: for 1.12.2, only one that requires
            // net.minecraft equal to 1.12.2 fits. For other loaders this requirement is not looked
            // at.
            const bool fits = !needsGameVersion ||
                              std::any_of(version->requiredSet().cbegin(), version->requiredSet().cend(), [this](const auto& require) {
                                  return require.uid == QLatin1String("net.minecraft") && require.equals == m_version.minecraft;
                              });
            if (fits)
                return version->descriptor();
        }
        return std::unexpected(tr("No matching version was found."));
    }
    // Fabric passes an empty game version, other loaders the pack's. An empty answer means that
    // nothing was chosen and fails the install.
    const QString chosen = m_support->chooseVersion(list, loader.type == ModLoaderType::Fabric ? QString() : m_version.minecraft);
    if (chosen.isEmpty())
        return std::unexpected(tr("No version was chosen."));
    return chosen;
}

// Needs m_instance from install and the mod files already in place, since the jar mods are read
// from the game folder. Settings are held back from saving until the components, name, icon and
// pack details are all set.
void PackInstallTask::finishInstall(const QString& loaderVersion)
{
    SettingsObject* settings = m_instance->settings();
    settings->suspendSave();
    PackProfile* components = m_instance->getPackProfile();
    // Empty when the pack names no loader, in which case m_loaderUid is empty too and must not be
    // used.
    if (!loaderVersion.isEmpty())
        components->setComponentVersion(m_loaderUid, loaderVersion, false);
    // Components found on the way: Forge from placeMod and LiteLoader from the libraries. They are
    // set after the manifest's loader, so for the same uid this call is the later one.
    for (auto it = m_componentsToInstall.cbegin(); it != m_componentsToInstall.cend(); ++it)
        components->setComponentVersion(it.key(), it.value()->descriptor(), false);
    if (!m_jarMods.isEmpty())
        components->installJarMods(m_jarMods);
    if (!createPackComponent(m_instance->instanceRoot(), components)) {
        settings->resumeSave();
        emitFailed(tr("Failed to create pack component"));
        return;
    }
    // Saved once the last component has been added, so the stored list holds the pack's own
    // components too.
    components->saveNow();
    m_instance->setName(name());
    m_instance->setIconKey(iconKey());
    m_instance->setManagedPack(QStringLiteral("atlauncher"), m_safeName, m_packName, m_versionName, m_versionName);
    m_jarMods.clear();
    settings->resumeSave();
    downloadFiles(m_instance.get());
}

// True can also mean that there was nothing to write. False may follow a failure already reported
// here, which is why install tests isRunning before it reports one.
bool PackInstallTask::createLibrariesComponent(const QString& instanceRoot, PackProfile* profile)
{
    if (m_version.libraries.isEmpty())
        return true;
    QList<GradleSpecifier> provided;
    // A null version, or one without data, adds no names.
    auto addProvided = [&provided](const Meta::Version::Ptr& version) {
        if (version && version->data())
            for (const Library::Ptr& library : version->data()->libraries)
                provided.append(library->name());
    };
    for (const Meta::Version::Ptr& version : std::as_const(m_componentsToInstall))
        addProvided(version);
    addProvided(m_minecraftVersion);

    auto file = std::make_shared<VersionFile>();
    file->name = m_packName + QLatin1Char(' ') + m_versionName + QStringLiteral(" (libraries)");
    const QString liteLoaderUid = ModLoaderType(ModLoaderType::LiteLoader).componentId().value_or(QString());
    for (const VersionLibrary& library : std::as_const(m_version.libraries)) {
        // A LiteLoader jar listed as a library becomes a component if metadata has that version;
        // if not, it is handled as an ordinary library.
        if (const QString lite = liteLoaderVersion(library.md5); !lite.isEmpty()) {
            if (auto version = getComponentVersion(liteLoaderUid, lite)) {
                m_componentsToInstall.insert(liteLoaderUid, version);
                continue;
            }
        }
        const GradleSpecifier name(detectLibrary(library));
        bool isProvided = false;
        for (const GradleSpecifier& entry : std::as_const(provided))
            if (entry.matchName(name))
                isProvided = ::Version(name.version()) >= ::Version(entry.version());
        if (isProvided)
            continue;
        // No library goes through the browser dialog, so Browser is refused here along with
        // unknown types.
        if (library.download != DownloadType::Server && library.download != DownloadType::Direct) {
            emitFailed(tr("Unknown or unsupported download type: %1").arg(library.downloadText));
            return false;
        }
        auto address = downloadAddress(library.download, library.downloadText, library.url);
        if (!address) {
            emitFailed(address.error());
            return false;
        }
        auto entry = std::make_shared<Library>(name);
        entry->setAbsoluteUrl(address->toString());
        file->libraries.append(entry);
    }
    // All libraries may have been passed over or turned into components; an empty component file
    // is not written.
    if (file->libraries.isEmpty())
        return true;
    return writeLocalComponent(instanceRoot, profile, file);
}

// Writes a component for the main class and tweakers the pack asks for, without those that
// m_componentsToInstall already brings. Having nothing to add counts as success and writes no
// file.
bool PackInstallTask::createPackComponent(const QString& instanceRoot, PackProfile* profile)
{
    QString mainClass = m_version.mainClass.mainClass;
    QString arguments = m_version.extraArguments.arguments;
    if (mainClass.isEmpty() && arguments.isEmpty())
        return true;
    QStringList modNames;
    for (const VersionMod& mod : std::as_const(m_version.mods))
        modNames.append(mod.name);
    // A main class that depends on a mod is used only if the manifest lists a mod of that name.
    // The extra arguments follow the same rule on their own, so one can be dropped and the other
    // kept.
    if (!m_version.mainClass.depends.isEmpty() && !modNames.contains(m_version.mainClass.depends))
        mainClass.clear();
    if (!m_version.extraArguments.depends.isEmpty() && !modNames.contains(m_version.extraArguments.depends))
        arguments.clear();
    if (mainClass.isEmpty() && arguments.isEmpty())
        return true;
    QStringList providedMainClasses;
    QStringList providedTweakers;
    for (const Meta::Version::Ptr& version : std::as_const(m_componentsToInstall)) {
        if (!version || !version->data())
            continue;
        if (!version->data()->mainClass.isEmpty())
            providedMainClasses.append(version->data()->mainClass);
        providedTweakers.append(version->data()->tweakers);
    }
    auto file = std::make_shared<VersionFile>();
    file->name = m_packName + QLatin1Char(' ') + m_versionName;
    // If a component to install already sets the same main class, the field stays empty, and only
    // a remaining tweaker can still cause a file to be written.
    if (!providedMainClasses.contains(mainClass))
        file->mainClass = mainClass;
    file->tweakers = tweakersOf(arguments, providedTweakers);
    if (file->mainClass.isEmpty() && file->tweakers.isEmpty())
        return true;
    return writeLocalComponent(instanceRoot, profile, file);
}

// Null covers a missing index, a version not found and metadata that is not loaded. Callers then
// fall back: placeMod to a jar mod, createLibrariesComponent to an ordinary library.
Meta::Version::Ptr PackInstallTask::getComponentVersion(const QString& uid, const QString& version)
{
    Meta::Index* index = metadataIndex();
    auto found = index ? index->getLoadedVersion(uid, version) : nullptr;
    return found && found->isLoaded() ? found : nullptr;
}

}  // namespace ATLauncher
