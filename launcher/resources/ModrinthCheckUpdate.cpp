/*
 * Looks up newer versions by file hash, one request per loader, each started when the one before
 * has ended. The table from hash to resource drives the walk: it is filled from metadata or by
 * hashing, sent with each request, and loses an entry once an answer settles it. Control returns
 * to the same step after hashing and after each request, which picks the next loader or ends the
 * check. What is left in the table at the end is reported as failed.
 */
#include "resources/ModrinthCheckUpdate.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include "platforms/Hasher.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthLoaders.h"
#include "platforms/ModrinthVersionReader.h"
#include "platforms/ProviderCapabilities.h"
#include "resources/Resource.h"
#include "resources/ResourceFolderModel.h"
#include "tasks/ConcurrentTask.h"
#include "utils/Json.h"

using ModPlatform::IndexedVersion;
using ModPlatform::ResourceProvider;

// Lists the loaders to ask for: the instance's own first, then those that only the resources'
// metadata names. An instance with Fabric and one resource that also names Quilt gives Fabric,
// Quilt, with an initial size of 1.
ModrinthCheckUpdate::ModrinthCheckUpdate(QList<Resource*>& resources,
                                         std::vector<Version>& gameVersions,
                                         QSet<ModLoaderType> loaders,
                                         ResourceFolderModel* resourceModel,
                                         std::vector<ModPlatform::IndexedVersionType> releaseTypes)
    : CheckUpdateTask(resources, gameVersions, std::move(loaders), resourceModel, std::move(releaseTypes)),
      m_hashType(ModPlatform::ProviderCapabilities::hashType(ResourceProvider::MODRINTH).first())
{
    // Without loaders of its own the instance gets one unfiltered pass, whatever the resources name.
    if (m_loadersList.isEmpty())
        return;
    for (ModLoaderType loader : ModLoaderType::all()) {
        if (m_loadersList.contains(loader))
            m_loaderIdx.append(loader);
    }
    m_initialSize = int(m_loaderIdx.size());
    for (const Resource* resource : std::as_const(m_resources)) {
        if (!resource->metadata())
            continue;
        for (ModLoaderType loader : ModLoaderType::all()) {
            if (resource->metadata()->loaders.contains(loader) && !m_loaderIdx.contains(loader))
                m_loaderIdx.append(loader);
        }
    }
}

bool ModrinthCheckUpdate::abort()
{
    // Ended first, so that the running job's end does not carry the walk on; it would otherwise go on
    // asking and end as if nothing had happened.
    if (isRunning())
        emitAborted();
    // Before the first job exists there is nothing to stop, and the abort counts as done.
    return m_job ? m_job->abort() : true;
}

void ModrinthCheckUpdate::executeTask()
{
    setStatus(tr("Preparing resources for Modrinth..."));
    // A pass advances once when it is started and once when its answer is parsed, so two loaders
    // give 2 * 2 + 1 = 5 steps and the unfiltered pass 3. A pass that is skipped or whose request
    // fails advances only once.
    setProgress(0, m_loaderIdx.isEmpty() ? 3 : 2 * m_loaderIdx.size() + 1);

    auto hashing =
        makeShared<ConcurrentTask>(QStringLiteral("MakeModrinthHashesTask"), m_resourceModel ? m_resourceModel->concurrentTasks() : 1);
    bool hashes = false;
    for (Resource* resource : std::as_const(m_resources)) {
        if (!hasMetadata(resource))
            continue;
        const auto& metadata = *resource->metadata();
        // A hash already stored in the wanted format is used as it is, which saves reading the
        // file again.
        if (metadata.hashFormat == m_hashType) {
            m_mappings.insert(metadata.hash, resource);
            continue;
        }
        auto hasher = Hashing::createHasher(resource->fileinfo().absoluteFilePath(), ResourceProvider::MODRINTH);
        connect(hasher.get(), &Hashing::Hasher::resultsReady, this,
                [this, resource](const QString& hash) { m_mappings.insert(hash, resource); });
        connect(hasher.get(), &Task::failed, this, [this] { emitFailed(QStringLiteral("Failed to generate hash")); });
        hashing->addTask(hasher);
        hashes = true;
    }
    // With nothing to hash there is no job whose end could start the walk, so it starts here.
    if (!hashes) {
        checkNextLoader();
        return;
    }
    // The walk goes on however the hashing ended; a failed hash has already ended the check.
    connect(hashing.get(), &Task::finished, this, &ModrinthCheckUpdate::checkNextLoader);
    m_job = hashing;
    m_job->start();
}

// The step every stage comes back to. The guard matters because a failed hash or an abort ends the
// check while a job's finished signal may still arrive.
void ModrinthCheckUpdate::checkNextLoader()
{
    if (!isRunning())
        return;
    // Once every resource is settled the remaining loaders are not asked, so an earlier loader's
    // answer takes precedence over a later one's.
    if (m_mappings.isEmpty()) {
        emitSucceeded();
        return;
    }
    if (m_loaderPosition < m_loaderIdx.size()) {
        // Only the loaders after the first that came from metadata alone are limited to their resources.
        getUpdateModsForLoader(m_loaderIdx.at(m_loaderPosition), m_loaderPosition > m_initialSize);
        return;
    }
    // Position 0 means the unfiltered pass has not run yet. Starting it raises the position to 1,
    // so the next call falls through to the report.
    if (m_loaderPosition == 0 && m_loaderIdx.isEmpty()) {
        getUpdateModsForLoader();
        return;
    }
    reportUnresolved();
    emitSucceeded();
}

QList<QString> ModrinthCheckUpdate::hashesToSend(std::optional<ModLoaderType> loader, bool forceModLoaderCheck) const
{
    if (!forceModLoaderCheck || !loader)
        return m_mappings.keys();
    QList<QString> hashes;
    for (auto it = m_mappings.cbegin(); it != m_mappings.cend(); ++it) {
        // The metadata can be used unchecked: only resources that passed the metadata test when
        // the check began are in the table.
        if (it.value()->metadata()->loaders.contains(*loader))
            hashes.append(it.key());
    }
    return hashes;
}

void ModrinthCheckUpdate::getUpdateModsForLoader(std::optional<ModLoaderType> loader, bool forceModLoaderCheck)
{
    // Moved on before anything can return, since both the empty case below and a failed request go
    // straight back to choosing the next loader.
    m_loaderPosition++;
    setStatus(tr("Waiting for the API response from Modrinth..."));
    advanceProgress();

    const QList<QString> hashes = hashesToSend(loader, forceModLoaderCheck);
    if (hashes.isEmpty()) {
        checkNextLoader();
        return;
    }
    QSet<ModLoaderType> loaders;
    if (loader)
        loaders.insert(*loader);
    auto [job, response] = ModrinthAPI::get().latestVersions(hashes, m_hashType, m_gameVersions, loaders, m_releaseTypes);
    connect(job.get(), &Task::succeeded, this, [this, response = response, loader] { checkVersionsResponse(response, loader); });
    // A failed request does not end the check, as another loader may still settle these resources.
    // The reason is kept by hash and matters only for those still in the table at the end.
    connect(job.get(), &Task::failed, this, [this, hashes](const QString& reason) {
        for (const QString& hash : hashes)
            m_requestFailures.insert(hash, reason);
        checkNextLoader();
    });
    m_job = job;
    m_job->start();
}

void ModrinthCheckUpdate::checkVersionsResponse(QByteArray* response, std::optional<ModLoaderType> loader)
{
    setStatus(tr("Parsing the API response from Modrinth..."));
    advanceProgress();

    const auto document = Json::requireDocument(*response, QStringLiteral("ModrinthCheckUpdate"));
    // Unlike a failed request, an unreadable answer ends the whole check.
    if (!document) {
        qWarning().noquote() << "Error while parsing JSON response from ModrinthCheckUpdate:" << document.error();
        qWarning().noquote() << *response;
        emitFailed(document.error());
        return;
    }
    const QJsonObject answer = document->object();
    // A copy: each entry the answer settles leaves the table.
    const auto pending = m_mappings;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        // False means the check has already been ended as failed, so the walk must not go on.
        if (!checkResource(it.key(), it.value(), answer, loader))
            return;
    }
    checkNextLoader();
}

// Settles one resource from the answer. Returning true without removing the hash, as for an empty
// entry or a version without a download, leaves the resource for the next loader.
bool ModrinthCheckUpdate::checkResource(const QString& hash,
                                        Resource* resource,
                                        const QJsonObject& answer,
                                        std::optional<ModLoaderType> loader)
{
    const QJsonObject entry = answer.value(hash).toObject();
    if (entry.isEmpty()) {
        qDebug().noquote() << "Mod" << resource->name() << "got an empty response. Hash:" << hash;
        return true;
    }
    auto version = Modrinth::loadIndexedPackVersion(entry, m_hashType, loader ? Modrinth::loaderName(*loader) : QString());
    if (!version) {
        emitFailed(version.error());
        return false;
    }
    if (version->downloadUrl.isEmpty()) {
        qCritical().noquote() << "Modrinth mod without download url!" << version->fileName;
        return true;
    }

    const auto& metadata = *resource->metadata();
    auto project = std::make_shared<ModPlatform::IndexedPack>();
    project->name = resource->name();
    project->slug = metadata.slug;
    project->addonId = metadata.projectId;
    project->provider = ResourceProvider::MODRINTH;

    const bool notInstalled = resource->status() == ResourceStatus::NOT_INSTALLED;
    // The same hash back means the file is current, so no update is listed. A resource that is not
    // installed is listed even then, because its file is missing.
    if ((version->hash != hash && version->isPreferred) || notInstalled) {
        m_updates.push_back({project->name, hash, oldVersionOf(resource), version->versionNumber, version->versionType, version->changelog,
                             ResourceProvider::MODRINTH, updateDownload(project, *version), resource->enabled()});
    }
    // Reached with or without an update, so the dependencies of current resources are collected as
    // well.
    m_deps.append(std::make_shared<ModPlatform::PackDependency>(project, *version));
    m_mappings.remove(hash);
    return true;
}

void ModrinthCheckUpdate::reportUnresolved()
{
    for (auto it = m_mappings.cbegin(); it != m_mappings.cend(); ++it) {
        // A recorded request failure takes precedence, even if another loader's request did get
        // through without a match.
        const QString failure = m_requestFailures.value(it.key());
        if (failure.isEmpty())
            Q_EMIT checkFailed(it.value(), noValidVersionReason(it.value()));
        else
            Q_EMIT checkFailed(it.value(), tr("Modrinth could not be asked for updates of this resource: %1").arg(failure));
    }
}

void ModrinthCheckUpdate::advanceProgress()
{
    setProgress(getProgress() + 1, getTotalProgress());
}
