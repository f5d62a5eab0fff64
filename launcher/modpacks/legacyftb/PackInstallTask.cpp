/*
 * Installs a legacy pack in steps that each start the next: the archive is downloaded into the
 * cache, unpacked on a worker thread into "unzip" in the staging folder, and then turned into an
 * instance. The steps are linked by signals, and the archive path and the extraction's future are
 * kept in members between them. The game folder has to be moved out of "unzip" before Forge is
 * looked up, and "unzip" can go only after the jar mods were taken from it. A failing step reports
 * its reason and starts nothing further.
 */
#include "modpacks/legacyftb/PackInstallTask.h"

#include "archive/Extraction.h"
#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "modpacks/ftb/Conventions.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "settings/INISettingsObject.h"
#include "utils/Json.h"
#include "versionfiles/GradleCoordinate.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QtConcurrent>

namespace LegacyFTB {

namespace {

// "1.2.5" is stored as "1_2_5".
QString versionFolder(QString version)
{
    return version.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString encoded(const QString& segment)
{
    // Encodes one segment at a time, because a "/" would be encoded as well: "My Pack.zip" becomes
    // "My%20Pack.zip".
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

}  // namespace

PackInstallTask::PackInstallTask(QNetworkAccessManager* network, Modpack pack, QString version)
    : m_network(network), m_pack(std::move(pack)), m_version(std::move(version))
{
}

PackInstallTask::~PackInstallTask()
{
    // Blocks until a running extraction ends, so that no worker still writes into the staging
    // folder once the task is gone.
    m_extractWatcher.waitForFinished();
}

std::expected<QString, QString> PackInstallTask::archiveRelPath(const Modpack& pack, const QString& version)
{
    // Both values become parts of a local cache path as well as of an address, so a separator in
    // either is refused here before any path is built.
    for (const QString& segment : {pack.dir, pack.url}) {
        if (!FS::isPlainFileName(segment))
            return std::unexpected(tr("Invalid pack archive path: %1").arg(segment));
    }
    // For dir "Pack", version "1.2.5" and url "Pack.zip" this is "Pack/1_2_5/Pack.zip".
    return pack.dir + QLatin1Char('/') + versionFolder(version) + QLatin1Char('/') + pack.url;
}

std::expected<QUrl, QString> PackInstallTask::archiveUrl(const QString& base, const Modpack& pack, const QString& version)
{
    // Called for its check alone: the path it gives is not encoded, so the address is put together
    // again from encoded segments. A private pack with dir "My Pack", version "1.0" and url
    // "a.zip" ends in "privatepacks/My%20Pack/1_0/a.zip".
    const auto relative = archiveRelPath(pack, version);
    if (!relative)
        return std::unexpected(relative.error());
    const QString folder = pack.type == PackType::Private ? QStringLiteral("privatepacks/") : QStringLiteral("modpacks/");
    return QUrl(base + folder + encoded(pack.dir) + QLatin1Char('/') + encoded(versionFolder(version)) + QLatin1Char('/') +
                encoded(pack.url));
}

bool PackInstallTask::abort()
{
    // No job exists until downloadPack() has made one, and an abort before that goes to the base
    // class alone.
    if (m_downloadJob)
        m_downloadJob->abort();
    return InstanceTask::abort();
}

void PackInstallTask::executeTask()
{
    downloadPack();
}

void PackInstallTask::downloadPack()
{
    setStatus(tr("Downloading zip for %1").arg(m_pack.name));
    setProgress(1, 4);
    // Aborting is offered only after the job has been started further down.
    setAbortable(false);
    const Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    const auto relative = archiveRelPath(m_pack, m_version);
    const auto address = archiveUrl(environment ? environment->serviceAddresses().legacyFtbBaseUrl : QString(), m_pack, m_version);
    // The address fails whenever the path does, since it is built through the same check; either
    // way the reason is passed on.
    if (!relative || !address) {
        emitFailed(relative ? address.error() : relative.error());
        return;
    }
    if (!cache) {
        emitFailed(tr("Modpacks cannot be downloaded here."));
        return;
    }
    // The version is part of the cache key, so the archives of two versions of a pack do not
    // replace each other.
    const MetaEntry::Ptr entry = cache->resolveEntry(QStringLiteral("FTBPacks"), *relative);
    // Always asked for again; conditionally when a copy is cached.
    entry->stale = true;
    // Kept for unzip(), which runs later from the job's signal and has no access to the entry.
    m_archivePath = entry->getFullPath();

    m_downloadJob = makeShared<NetJob>(tr("Download FTB Pack"), m_network);
    m_downloadJob->addNetAction(Net::Request::makeCached(*address, entry));
    connect(m_downloadJob.get(), &Task::succeeded, this, &PackInstallTask::unzip);
    connect(m_downloadJob.get(), &Task::failed, this, &PackInstallTask::emitFailed);
    connect(m_downloadJob.get(), &Task::stepProgress, this, &PackInstallTask::propagateStepProgress);
    connect(m_downloadJob.get(), &Task::aborted, this, &PackInstallTask::emitAborted);
    m_downloadJob->start();
    setAbortable(true);
    setProgress(1, 4);
}

void PackInstallTask::unzip()
{
    setStatus(tr("Extracting modpack"));
    setAbortable(false);
    setProgress(2, 4);
    // The path is made absolute so that the worker does not depend on the working folder.
    const QString target = QDir(stagingPath()).absolutePath() + QStringLiteral("/unzip");
    // The worker gets its own copies of both paths and touches no member of the task.
    m_extractFuture =
        QtConcurrent::run(QThreadPool::globalInstance(), [archive = m_archivePath, target] { return TVSZip::extractDir(archive, target); });
    // Connected before the future is set, as an extraction that ends at once could otherwise
    // finish unnoticed.
    connect(&m_extractWatcher, &QFutureWatcherBase::finished, this, &PackInstallTask::onUnzipFinished);
    connect(&m_extractWatcher, &QFutureWatcherBase::canceled, this, &PackInstallTask::onUnzipCanceled);
    m_extractWatcher.setFuture(m_extractFuture);
}

void PackInstallTask::onUnzipFinished()
{
    // The watcher reports a cancelled future as finished too, and such a future has no result to
    // read. If the task has ended in the meantime, the result is dropped and nothing is installed.
    if (!isRunning() || m_extractFuture.isCanceled())
        return;
    // A failed extraction removes what it wrote: naming the failure beats "No installation method found!".
    if (const auto extracted = m_extractFuture.result(); !extracted) {
        emitFailed(tr("Failed to extract modpack: %1").arg(extracted.error()));
        return;
    }
    install();
}

void PackInstallTask::onUnzipCanceled()
{
    emitAborted();
}

void PackInstallTask::install()
{
    setStatus(tr("Installing modpack"));
    setProgress(3, 4);
    const QString staging = stagingPath();
    const QString unpackedGame = staging + QStringLiteral("/unzip/minecraft");
    // An archive without a "minecraft" folder is not an error at this point; only a move that
    // fails is.
    if (QFileInfo::exists(unpackedGame) && !FS::move(unpackedGame, staging + QStringLiteral("/minecraft"))) {
        emitFailed(tr("Failed to move unpacked Minecraft!"));
        return;
    }

    m_instance = std::make_unique<MinecraftInstance>(
        globalSettings(), std::make_unique<INISettingsObject>(FS::PathCombine(staging, QStringLiteral("instance.cfg"))), staging);
    SettingsObject* settings = m_instance->settings();
    // Holds back writing "instance.cfg" while several settings change. Each way out below has to
    // resume it.
    settings->suspendSave();
    PackProfile* components = m_instance->getPackProfile();
    components->buildingFromScratch();
    components->setComponentVersion(QStringLiteral("net.minecraft"), m_pack.mcVersion, true);

    // Needs the instance made above and the game folder in its final place, as "pack.json" came
    // with it. Forge and jar mods do not exclude each other: either one counts as an installation
    // method, and a pack with both gets both.
    bool found = installForge(staging + QStringLiteral("/minecraft/pack.json"));
    const QDir jarMods(staging + QStringLiteral("/unzip/instMods"));
    if (jarMods.exists()) {
        qDebug() << "Found jarmods, installing...";
        QStringList paths;
        for (const QString& file : jarMods.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            qDebug() << "Jarmod:" << file;
            paths.append(jarMods.absoluteFilePath(file));
        }
        components->installJarMods(paths);
        found = true;
    }
    // Removed only now, because the jar mods were installed from paths inside it.
    FS::deletePath(staging + QStringLiteral("/unzip"));

    if (!found) {
        emitFailed(tr("No installation method found!"));
        settings->resumeSave();
        return;
    }
    // Written out before the files are downloaded, so the component list on disk already holds the
    // game version, Forge and the jar mods.
    components->saveNow();
    setProgress(4, 4);
    m_instance->setName(name());
    setIconKey(FTB::iconKeyFor(iconKey()));
    m_instance->setIconKey(iconKey());
    settings->resumeSave();
    // Only a plain pointer is passed on; m_instance stays the owner and has to outlive its use.
    downloadFiles(m_instance.get());
}

bool PackInstallTask::installForge(const QString& packJson)
{
    if (!QFileInfo::exists(packJson)) {
        qWarning() << "File doesn't exists:" << packJson;
        return false;
    }
    QFile file(packJson);
    // A file that cannot be opened and one that is not JSON end in the same error value, so one
    // check handles both.
    const auto document = file.open(QIODevice::ReadOnly) ? Json::requireDocument(file.readAll())
                                                         : Json::Result<QJsonDocument>(std::unexpected(file.errorString()));
    file.close();
    if (!document) {
        qWarning() << "Failed to read file as JSON:" << packJson;
        return false;
    }
    // A missing or wrongly typed "libraries" gives an empty array, so the loop is skipped and no
    // Forge is reported.
    for (const QJsonValue& library : document->object().value(QLatin1String("libraries")).toArray()) {
        const QString libraryName = library.toObject().value(QLatin1String("name")).toString();
        if (!libraryName.startsWith(QLatin1String("net.minecraftforge")))
            continue;
        QString version = GradleSpecifier(libraryName).version();
        // Leaves Forge's own version, whether or not the game version is attached to it: with
        // Minecraft 1.7.10, "1.7.10-10.13.4.1614-1.7.10" becomes "-10.13.4.1614-" and then
        // "10.13.4.1614", while "10.13.4.1614" stays as it is.
        version.remove(m_pack.mcVersion);
        version.remove(QLatin1Char('-'));
        m_instance->getPackProfile()->setComponentVersion(QStringLiteral("net.minecraftforge"), version);
        // Reached only when Forge was found; otherwise the file stays in the game folder.
        QFile::remove(packJson);
        return true;
    }
    return false;
}

}  // namespace LegacyFTB
