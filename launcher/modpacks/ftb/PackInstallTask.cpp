/*
 * Installs one version of an FTB pack as a chain of asynchronous steps. The manifest is fetched
 * and parsed into m_version, files without an address are looked up through CurseForge, and files
 * that may not be downloaded are sought on this computer with the user's help. Then the instance
 * is created in the staging folder, the remaining files are downloaded and the blocked ones copied
 * in. Each step starts the next from its success handler, and m_version, m_blockedMods and
 * m_missing carry the results along.
 */
#include "modpacks/ftb/PackInstallTask.h"

#include "components/PackProfile.h"
#include "filesystem/Copy.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "instances/MinecraftInstance.h"
#include "modpacks/DownloadHosts.h"
#include "modpacks/flame/FileResolvingTask.h"
#include "modpacks/ftb/Conventions.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "settings/INISettingsObject.h"
#include "utils/Json.h"

#include <QCoreApplication>
#include <QDebug>

namespace FTB {

namespace {

const QString gameFolderName = QStringLiteral(".minecraft");

}  // namespace

PackInstallTask::PackInstallTask(Modpack pack, QString version, QWidget* parent)
    : m_pack(std::move(pack)), m_versionName(std::move(version)), m_parentWidget(parent)
{
}

PackInstallTask::~PackInstallTask() = default;

// Connects a subtask so that its end drives this task: success and failure go to the given
// handlers, an abort ends the whole installation, and progress is passed on.
template <typename Success, typename Failure>
void PackInstallTask::wire(Task* task, Success success, Failure failure)
{
    connect(task, &Task::succeeded, this, success);
    connect(task, &Task::failed, this, failure);
    connect(task, &Task::aborted, this, &PackInstallTask::abort);
    connect(task, &Task::progress, this, &PackInstallTask::setProgress);
}

// Stops the running subtask first and then this task. If a subtask refuses, the installation
// carries on and false is returned.
bool PackInstallTask::abort()
{
    if (!canAbort())
        return false;
    bool agreed = true;
    // The subtask's abort() stands left of the && so that it is called whatever agreed holds.
    if (m_netJob && m_netJob->isRunning())
        agreed = m_netJob->abort() && agreed;
    if (m_resolverTask && m_resolverTask->isRunning())
        agreed = m_resolverTask->abort() && agreed;
    if (!agreed)
        return false;
    return InstanceTask::abort();
}

void PackInstallTask::executeTask()
{
    setStatus(tr("Getting the manifest..."));
    // Aborting is disabled while a step is being set up and enabled again just before its subtask
    // starts.
    setAbortable(false);
    // The version is chosen by its name, but the request needs its id; if two share a name, the
    // first is taken.
    const auto found = std::find_if(m_pack.versions.cbegin(), m_pack.versions.cend(),
                                    [this](const VersionInfo& version) { return version.name == m_versionName; });
    if (found == m_pack.versions.cend()) {
        emitFailed(tr("Failed to find pack version %1").arg(m_versionName));
        return;
    }
    const Net::Environment* environment = Net::Environment::current();
    const QString base = environment ? environment->serviceAddresses().ftbApiBaseUrl : QString();
    m_netJob = makeShared<NetJob>(QStringLiteral("FTB::VersionFetch"), environment ? environment->network() : nullptr);
    // Pack 7 with version id 42 asks for "/modpack/7/42" below the API's base address.
    auto [request, response] = Net::Request::makeByteArray(QUrl(base + QStringLiteral("/modpack/%1/%2").arg(m_pack.id).arg(found->id)));
    m_netJob->addNetAction(request);
    const auto received = [this, response] { onManifestDownloadSucceeded(response); };
    wire(m_netJob.get(), received, &PackInstallTask::onManifestDownloadFailed);
    setAbortable(true);
    m_netJob->start();
}

void PackInstallTask::onManifestDownloadSucceeded(QByteArray* responsePtr)
{
    // The bytes are moved out before the job is dropped, because the buffer came with the job's
    // request.
    const QByteArray response = std::move(*responsePtr);
    m_netJob.reset();
    Version version;
    const auto object = Json::requireObject(response, QStringLiteral("FTB pack manifest"));
    // Invalid JSON and a manifest with missing members end in the same error, so one check below
    // handles both.
    const std::expected<void, QString> read = object ? loadVersion(version, *object) : std::unexpected(object.error());
    if (!read) {
        qWarning() << "Error while parsing JSON response from FTB:" << read.error();
        qWarning() << response;
        emitFailed(tr("Could not understand pack manifest:\n") + read.error());
        return;
    }
    // Stored only after a complete read, so a half-filled record does not reach the later steps.
    m_version = version;
    resolveMods();
}

// Collects the files that have no address and sends them to the resolver. m_curseforgeIds gets one
// entry for each file, in the same order, with -1 for those that need no lookup. For example, a
// file with an address, a server-only file and one with CurseForge file id 500 give -1, -1, 500.
void PackInstallTask::resolveMods()
{
    setStatus(tr("Resolving mods..."));
    setAbortable(false);
    setProgress(0, 100);
    m_curseforgeIds.clear();
    Flame::Manifest manifest;
    for (const VersionFile& file : std::as_const(m_version.files)) {
        if (file.serveronly || !file.url.isEmpty()) {
            // The placeholder keeps the indexes of both lists equal; without it, addresses would
            // later be written to the wrong files.
            m_curseforgeIds.append(-1);
            continue;
        }
        // With neither an address nor a valid file id the file cannot be obtained, so the
        // installation fails before anything is resolved.
        if (file.curseforgeFileId < 1) {
            emitFailed(tr("Invalid manifest: There's no information available to download the file '%1'!").arg(file.name));
            return;
        }
        Flame::File flameFile;
        flameFile.projectId = file.curseforgeProjectId;
        flameFile.fileId = file.curseforgeFileId;
        flameFile.required = true;
        // Keyed by the file id, which is also how onResolveModsSucceeded() finds the answer again.
        manifest.files.insert(file.curseforgeFileId, flameFile);
        m_curseforgeIds.append(file.curseforgeFileId);
    }
    m_resolverTask = makeShared<Flame::FileResolvingTask>(manifest);
    wire(m_resolverTask.get(), &PackInstallTask::onResolveModsSucceeded, &PackInstallTask::onResolveModsFailed);
    setAbortable(true);
    m_resolverTask->start();
}

void PackInstallTask::onResolveModsSucceeded()
{
    // Taken before the reset below, which drops this task's hold on the resolver.
    const Flame::Manifest resolved = m_resolverTask->resolvedManifest();
    m_resolverTask.reset();
    // Index i stands for the same file in m_curseforgeIds and in m_version.files.
    for (qsizetype i = 0; i < m_curseforgeIds.size(); ++i) {
        const int id = m_curseforgeIds.at(i);
        if (id < 0)
            continue;
        const Flame::File file = resolved.files.value(id);
        // A file that gets an address joins the normal downloads. One without keeps its empty
        // address, so downloadPack() passes over it and copyBlockedMods() deals with it.
        if (!file.version.downloadUrl.isEmpty()) {
            m_version.files[i].url = file.version.downloadUrl;
            continue;
        }
        BlockedMod blocked;
        blocked.name = file.version.fileName;
        // The page the user is sent to: the project's website address followed by, for file id
        // 500, "/download/500".
        blocked.websiteUrl = QStringLiteral("%1/download/%2").arg(file.pack.websiteUrl).arg(id);
        blocked.hash = file.version.hash;
        blocked.targetFolder = file.targetFolder;
        m_blockedMods.append(blocked);
    }
    if (!m_blockedMods.isEmpty()) {
        qDebug() << "Blocked files found, displaying file list";
        InstanceEnvironment* environment = InstanceEnvironment::current();
        // Without an instance environment there is nobody to ask, which counts as a refusal.
        const bool accepted =
            environment && environment->findBlockedMods(m_parentWidget, tr("Blocked files found"),
                                                        tr("The following files are not available for download in third party "
                                                           "launchers.<br/>You will need to manually download them and add them to "
                                                           "the instance."),
                                                        m_blockedMods, QStringLiteral("sha1"));
        if (!accepted) {
            // The resolver is already reset and aborting is still enabled from resolveMods(), so
            // this goes on to end the task itself.
            abort();
            return;
        }
        qDebug() << "Post dialog blocked mods list: " << m_blockedMods;
    }
    createInstance();
}

void PackInstallTask::createInstance()
{
    setAbortable(false);
    setStatus(tr("Creating the instance..."));
    // Lets the window show the new status before the work below holds up the thread. Other events
    // are handled here too and may end the task, hence the check that follows.
    QCoreApplication::processEvents();
    if (!isRunning())
        return;

    const QString staging = stagingPath();
    m_instance = std::make_unique<MinecraftInstance>(
        globalSettings(), std::make_unique<INISettingsObject>(FS::PathCombine(staging, QStringLiteral("instance.cfg"))), staging);
    PackProfile* components = m_instance->getPackProfile();
    components->buildingFromScratch();
    // Only the first Minecraft target counts, and it is set before the loaders, wherever it stands
    // in the list.
    for (const VersionTarget& target : std::as_const(m_version.targets)) {
        if (target.type == QLatin1String("game") && target.name == QLatin1String("minecraft")) {
            components->setComponentVersion(QStringLiteral("net.minecraft"), target.version, true);
            break;
        }
    }
    // This loop goes through all targets. An unknown or unsupported loader is logged and skipped,
    // and the installation continues without it.
    for (const VersionTarget& target : std::as_const(m_version.targets)) {
        if (target.type != QLatin1String("modloader"))
            continue;
        const auto loader = loaderOfName(target.name);
        if (!loader) {
            logWarning(tr("Unknown loader: %1").arg(target.name));
            continue;
        }
        if (const auto uid = loader->componentId())
            components->setComponentVersion(*uid, target.version);
        else
            logWarning(tr("Cannot install unsupported loader: %1").arg(loader->displayName()));
    }
    components->saveNow();

    m_instance->setName(name());
    m_instance->setIconKey(iconKey());
    // Records the pack and version ids next to their names, so the instance can be traced back to
    // this exact version.
    m_instance->setManagedPack(QStringLiteral("ftb"), QString::number(m_pack.id), m_pack.name, QString::number(m_version.id),
                               m_version.name);
    m_instance->saveNow();
    onCreateInstanceSucceeded();
}

void PackInstallTask::onCreateInstanceSucceeded()
{
    downloadPack();
}

// Returns the full path for a file inside the game folder of the staging area. On a bad name or a
// path that leads out of that folder it has already failed the task, so callers just have to stop.
std::optional<QString> PackInstallTask::safeTarget(const QString& folder, const QString& name)
{
    const QString relative = FS::PathCombine(folder, name);
    // A name that is no file name would make the target the folder itself, or climb out of it.
    auto safe = FS::isPlainFileName(name) ? FS::getSafePathInRoot(FS::PathCombine(stagingPath(), gameFolderName), relative)
                                          : std::expected<QString, QString>(std::unexpected(QStringLiteral("Not a file name")));
    if (!safe) {
        qWarning() << safe.error() << relative;
        emitFailed(tr("Blocked path traversal in %1").arg(relative));
        return std::nullopt;
    }
    return *safe;
}

void PackInstallTask::downloadPack()
{
    setStatus(tr("Downloading mods..."));
    setAbortable(false);
    const Net::Environment* environment = Net::Environment::current();
    m_netJob = makeShared<NetJob>(tr("Mod download"), environment ? environment->network() : nullptr);
    // Every target and address is checked before anything is downloaded.
    QList<Net::Request::Ptr> requests;
    for (const VersionFile& file : std::as_const(m_version.files)) {
        // Left out are server-only files and the blocked ones, which still have no address.
        if (file.serveronly || file.url.isEmpty())
            continue;
        const auto target = safeTarget(file.path, file.name);
        if (!target) {
            // The job has not been started yet, so it can simply be dropped; safeTarget() has
            // already reported the failure.
            m_netJob.reset();
            return;
        }
        const QUrl address(file.url, QUrl::TolerantMode);
        if (!DownloadHosts::isWebAddress(address)) {
            m_netJob.reset();
            emitFailed(tr("Invalid URL: %1").arg(file.url));
            return;
        }
        qDebug() << "Will try to download" << file.url << "to" << *target;
        auto request = Net::Request::makeFile(address, *target);
        request->setExpectedSize(file.size);
        // Files whose manifest entry has an empty checksum are downloaded without this comparison.
        if (!file.sha1.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, file.sha1));
        requests.append(request);
    }
    // Reached only when the whole list has passed, so a bad entry at its end does not leave
    // earlier files half downloaded.
    for (const Net::Request::Ptr& request : std::as_const(requests))
        m_netJob->addNetAction(request);
    m_netJob->setMaxConcurrent(1);
    wire(m_netJob.get(), &PackInstallTask::onModDownloadSucceeded, &PackInstallTask::onModDownloadFailed);
    setAbortable(true);
    m_netJob->start();
}

void PackInstallTask::onModDownloadSucceeded()
{
    m_netJob.reset();
    // A false result means that the task has already failed, so nothing more may be done here.
    if (!m_blockedMods.isEmpty() && !copyBlockedMods())
        return;
    for (const QString& missing : std::as_const(m_missing))
        logWarning(missing);
    if (!m_missing.isEmpty()) {
        // Server-only files are not counted as wanted: with 120 files, 10 of them server-only, and
        // 2 missing, the warning says 2 of 110.
        const auto wanted =
            std::count_if(m_version.files.cbegin(), m_version.files.cend(), [](const VersionFile& file) { return !file.serveronly; });
        logWarning(tr("%1 of %2 pack files are missing from the instance.").arg(m_missing.size()).arg(wanted));
    }
    downloadFiles(m_instance.get());
}

void PackInstallTask::addMissing(const QString& warning)
{
    m_missing.append(warning);
}

// Copies the files the user supplied into the game folder. A file that is unmatched or fails to
// copy is noted through addMissing() and the rest go on; only an unsafe target stops the
// installation and returns false.
bool PackInstallTask::copyBlockedMods()
{
    setStatus(tr("Copying Blocked Mods..."));
    setAbortable(false);
    const auto total = m_blockedMods.size();
    setProgress(0, total);
    int copied = 0;
    for (const BlockedMod& mod : std::as_const(m_blockedMods)) {
        if (!mod.matched) {
            qDebug() << mod.name << "was not matched to a local file, skipping copy";
            // The warning names the page and the destination folder, so the user can still add the
            // file after the installation.
            addMissing(tr("Missing file %1: download it from %2 and put it into %3")
                           .arg(mod.name, mod.websiteUrl, FS::PathCombine(gameFolderName, mod.targetFolder)));
            continue;
        }
        const auto target = safeTarget(mod.targetFolder, mod.name);
        if (!target)
            return false;
        setStatus(tr("Copying Blocked Mods (%1 out of %2 are done)").arg(copied).arg(total));
        qDebug() << "Will try to copy" << mod.localPath << "to" << *target;
        // The pack may name a folder that no download has created yet.
        FS::ensureFilePathExists(*target);
        if (!FS::copy(mod.localPath, *target)()) {
            qDebug() << "Copy of" << mod.localPath << "to" << *target << "Failed";
            addMissing(tr("Could not copy %1 to %2").arg(mod.localPath, FS::PathCombine(gameFolderName, mod.targetFolder, mod.name)));
        }
        ++copied;
        setProgress(copied, total);
    }
    setAbortable(true);
    return true;
}

void PackInstallTask::onManifestDownloadFailed(QString reason)
{
    // The finished job is released before the failure is reported, so m_netJob no longer points to
    // it when listeners react.
    m_netJob.reset();
    emitFailed(reason);
}

void PackInstallTask::onResolveModsFailed(QString reason)
{
    m_resolverTask.reset();
    emitFailed(reason);
}

void PackInstallTask::onModDownloadFailed(QString reason)
{
    m_netJob.reset();
    emitFailed(reason);
}

}  // namespace FTB
