/*
 * Checks resources for newer CurseForge files in two asynchronous stages. The first sends one
 * file-list request per resource in a shared job; each answer ends as an update, a blocked file, a
 * reported failure or an up-to-date resource. When that job finishes, failed requests are reported
 * and the projects of the blocked files are fetched, since their page addresses are needed to
 * point the user there. m_job holds the job of the current stage for abort, m_blocked carries file
 * ids from the first stage to the second, and m_requests ties requests to resources. Steps that
 * may run after an abort test isRunning before they go on.
 */
#include "resources/FlameCheckUpdate.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "net/NetJob.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlameProjectReader.h"
#include "platforms/FlameVersionReader.h"
#include "resources/Resource.h"
#include "utils/Json.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;
using ModPlatform::ResourceProvider;

namespace {

// The "data" array of a CurseForge answer.
std::expected<QJsonArray, QString> readData(const QByteArray& response)
{
    const auto object = Json::requireObject(response, QStringLiteral("Document"));
    if (!object)
        return std::unexpected(object.error());
    return Json::requireIsType<QJsonArray>(*object, QStringLiteral("data"));
}

std::expected<void, QString> readProject(IndexedPack& project, const QJsonValue& entry)
{
    const auto object = Json::requireIsType<QJsonObject>(entry, QStringLiteral("Value"));
    if (!object)
        return std::unexpected(object.error());
    return Flame::Parse::loadIndexedPack(project, *object);
}

}  // namespace

bool FlameCheckUpdate::abort()
{
    // Ended first, so that the running job's end does not carry the check on to its next stage.
    const Task::Ptr job = m_job;
    Task::abort();
    // The result tells whether the job could be stopped. It is false when no job was made yet,
    // although the check itself has been aborted by then.
    return job && job->canAbort() && job->abort();
}

void FlameCheckUpdate::executeTask()
{
    if (!FlameAPI::hasKey()) {
        // Nothing is sent: every resource is reported with what it needs.
        for (Resource* resource : std::as_const(m_resources))
            Q_EMIT checkFailed(resource, FlameAPI::missingKeyReason());
        // The failures have gone out one by one, so the task itself ends as a success, without any
        // job.
        emitSucceeded();
        return;
    }
    setStatus(tr("Preparing resources for CurseForge..."));

    auto job = makeShared<NetJob>(QStringLiteral("Get latest versions"));
    // Tied to finished and not to succeeded, so that one failed request does not keep the check
    // from reaching its second stage.
    connect(job.get(), &Task::finished, this, &FlameCheckUpdate::collectBlockedMods);
    followProgress(job.get());
    for (Resource* resource : std::as_const(m_resources)) {
        // The answer handlers dereference the metadata without a test; they can because only
        // resources that pass here get a request.
        if (!hasMetadata(resource))
            continue;
        auto project = std::make_shared<IndexedPack>();
        project->addonId = resource->metadata()->projectId.toString();
        ResourceAPI::VersionSearchArgs query;
        query.pack = project;
        query.mcVersions = m_gameVersions;
        const auto address = FlameAPI::get().getVersionsURL(query);
        if (!address)
            continue;
        auto [request, response] = Net::Request::makeByteArray(QUrl(*address), Net::Request::Option::ApiHeaders);
        // With the check as the context object, Qt drops the connection when the check is
        // destroyed, so the lambda never runs on a dead one.
        connect(request.get(), &Task::succeeded, this,
                [this, resource, response = response] { getLatestVersionCallback(resource, response); });
        // Kept with its resource because a failed request never reaches the callback;
        // reportFailedRequests later needs to know whom it was for.
        m_requests.append({resource, request});
        job->addNetAction(request);
    }
    // Stored before the start, so that abort can reach the job from its first moment.
    m_job = job;
    m_job->start();
}

std::expected<IndexedPack::Ptr, QString> FlameCheckUpdate::readFiles(Resource* resource, const QByteArray& response) const
{
    const auto files = readData(response);
    if (!files)
        return std::unexpected(files.error());
    const auto& metadata = *resource->metadata();
    // The project's name, slug and ids come from the resource and its metadata; only the file list
    // is taken from the answer.
    auto project = std::make_shared<IndexedPack>();
    project->name = resource->name();
    project->slug = metadata.slug;
    project->addonId = metadata.projectId;
    project->provider = ResourceProvider::FLAME;
    if (auto read = FlameMod::loadIndexedPackVersions(*project, *files); !read)
        return std::unexpected(read.error());
    return project;
}

void FlameCheckUpdate::getLatestVersionCallback(Resource* resource, QByteArray* response)
{
    const auto project = readFiles(resource, *response);
    if (!project) {
        qWarning().noquote() << "Error while parsing JSON response from latest mod version:" << project.error();
        qWarning().noquote() << *response;
        // Left unreported, the review would say nothing about a resource that was never checked.
        Q_EMIT checkFailed(resource, tr("CurseForge's answer could not be read: %1").arg(project.error()));
        return;
    }
    const auto& metadata = *resource->metadata();
    const auto latest =
        FlameAPI::getLatestVersion((*project)->versions, m_loadersList, metadata.loaders, !m_loadersList.isEmpty(), m_releaseTypes);
    setStatus(tr("Parsing the API response from CurseForge for '%1'...").arg(resource->name()));
    // A file without a valid project id is treated like no file at all.
    if (!latest || !latest->addonId.isValid()) {
        Q_EMIT checkFailed(resource, noValidVersionReason(resource));
        return;
    }
    // Must come before the hash test, or a file without a download address could be added as an
    // update. A blocked file also adds no dependency entry.
    if (isBlocked(resource, *latest))
        return;
    const bool notInstalled = resource->status() == ResourceStatus::NOT_INSTALLED;
    // An update needs a file with a hash that differs from the installed one, or a resource that
    // is not installed yet. When the hashes match on an installed resource, addUpdate is not
    // called and the code goes on below. When addUpdate returns false the check may be gone, so no
    // member may be touched after it.
    if (!latest->hash.isEmpty() && (latest->hash != metadata.hash || notInstalled) && !addUpdate(resource, *project, *latest))
        return;
    // Reached by up-to-date resources as well as by those with a new update, so both take part in
    // the dependency list.
    m_deps.append(std::make_shared<ModPlatform::PackDependency>(*project, *latest));
}

bool FlameCheckUpdate::isBlocked(Resource* resource, const IndexedVersion& file)
{
    // The installed file itself is never blocked, even without an address. With file 10 installed,
    // a newest file 12 without an address is blocked, while a newest file 10 is simply up to date.
    if (!file.downloadUrl.isEmpty() || file.fileId == resource->metadata()->fileId)
        return false;
    m_blocked.insert(resource, file.fileId.toString());
    return true;
}

bool FlameCheckUpdate::addUpdate(Resource* resource, const IndexedPack::Ptr& project, const IndexedVersion& file)
{
    const auto& metadata = *resource->metadata();
    // All but the changelog is gathered before the wait below, after which the check can no longer
    // be taken for granted.
    Update update{project->name,           metadata.hash,
                  oldVersionOf(resource),  file.version,
                  file.versionType,        {},
                  ResourceProvider::FLAME, updateDownload(project, file),
                  resource->enabled()};

    // The changelog is waited for in a nested event loop, during which the check may be aborted or
    // destroyed; the running job is held so that the request whose answer is being handled outlives it.
    const QPointer<FlameCheckUpdate> self(this);
    const Task::Ptr job = m_job;
    update.changelog = FlameAPI::getModFileChangelog(file.addonId.toInt(), file.fileId.toInt());
    // The pointer is tested first, because isRunning on a destroyed check would read freed memory.
    if (!self || !isRunning())
        return false;
    m_updates.push_back(std::move(update));
    return true;
}

void FlameCheckUpdate::collectBlockedMods()
{
    // An aborted job still signals its end, and an ended check must not start another request or
    // end twice.
    if (!isRunning())
        return;
    reportFailedRequests();
    // Without a job there is nothing more to ask, and the check succeeds at once.
    if (auto job = blockedProjectsJob())
        runAndSucceed(job);
    else
        emitSucceeded();
}

void FlameCheckUpdate::reportFailedRequests()
{
    for (const auto& [resource, request] : std::as_const(m_requests)) {
        // Requests that succeeded were dealt with in their callback, and those that never finished
        // are left out.
        if (request->isFinished() && !request->wasSuccessful())
            Q_EMIT checkFailed(resource, tr("CurseForge could not be asked for updates of this resource: %1").arg(request->failReason()));
    }
    m_requests.clear();
}

Task::Ptr FlameCheckUpdate::blockedProjectsJob()
{
    QList<QString> ids;
    QHash<QString, Resource*> byProject;
    for (auto it = m_blocked.cbegin(); it != m_blocked.cend(); ++it) {
        // The ids are what is asked for; the hash leads back from an answer, which knows only
        // projects, to the resource.
        const QString id = it.key()->metadata()->projectId.toString();
        ids.append(id);
        byProject.insert(id, it.key());
    }
    if (ids.isEmpty())
        return {};

    // The request for a single project delivers it already read, whereas the answer for several is
    // raw JSON that is taken apart here. Both lambdas hold their own copy of the hash, as the
    // local one is gone when the answer arrives.
    if (ids.size() == 1) {
        auto [job, project] = FlameAPI::get().getProjectTask(ids.first(), false, true);
        if (!job)
            return {};
        connect(job.get(), &Task::succeeded, this, [this, byProject, project = project] { reportBlocked(byProject, *project); });
        return job;
    }

    auto [job, response] = FlameAPI::get().getProjects(ids);
    connect(job.get(), &Task::succeeded, this, [this, byProject, response = response] {
        const auto entries = readData(*response);
        // An unreadable answer is only logged; the job's end still completes the check.
        if (!entries) {
            qWarning().noquote() << "Error while parsing JSON response from Flame projects task:" << entries.error();
            qWarning().noquote() << *response;
            return;
        }
        for (const QJsonValue& entry : *entries) {
            IndexedPack project;
            const auto read = readProject(project, entry);
            // A bad entry costs only its own report, and the rest are still read.
            if (!read) {
                qDebug().noquote() << read.error();
                qDebug().noquote() << QJsonDocument(*entries).toJson(QJsonDocument::Compact);
                continue;
            }
            reportBlocked(byProject, project);
        }
    });
    return job;
}

void FlameCheckUpdate::reportBlocked(const QHash<QString, Resource*>& byProject, const IndexedPack& project)
{
    Resource* resource = byProject.value(project.addonId.toString());
    // An answer for a project nobody asked about cannot be matched to a resource.
    if (!resource) {
        qDebug().noquote() << "CurseForge answered with project" << project.addonId.toString() << "that no blocked file belongs to";
        return;
    }
    setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(resource->name()));
    // The page of the project and the id kept by isBlocked form the address: a page ending in
    // "/abc" and file 42 give "/abc/download/42".
    const QUrl address(QStringLiteral("%1/download/%2").arg(project.websiteUrl, m_blocked.value(resource)));
    Q_EMIT checkFailed(resource, tr("Resource has a new update available, but is not downloadable using CurseForge."), address);
}

void FlameCheckUpdate::runAndSucceed(const Task::Ptr& job)
{
    // The check succeeds however the request ends; without an answer the blocked files go unreported.
    connect(job.get(), &Task::finished, this, [this] {
        // After an abort the check has already ended and must not signal success as well.
        if (isRunning())
            emitSucceeded();
    });
    followProgress(job.get());
    // Replaces the job of the first stage, so that abort now stops this one. The connections are
    // made before the start, so an end that comes at once is not missed.
    m_job = job;
    m_job->start();
}

// Used for the jobs of both stages. The job's status text is not passed on; the check sets its
// own.
void FlameCheckUpdate::followProgress(Task* job)
{
    connect(job, &Task::progress, this, &FlameCheckUpdate::setProgress);
    connect(job, &Task::stepProgress, this, &FlameCheckUpdate::propagateStepProgress);
    connect(job, &Task::details, this, &FlameCheckUpdate::setDetails);
}
