/*
 * Looks files up on Modrinth or CurseForge by content hash and has metadata files written for the
 * matches. The map m_resources holds the files still waiting for an answer, m_tempVersions the
 * versions found under the same hashes, and m_writes what the project answer asks to be written.
 * Control runs from executeTask() through runProjectStage(), readProjects() and writeMetadata() to
 * finishUp(), driven by the finished signals of the jobs in between. A stage that finds nothing
 * still leads to finishUp(), which answers the files left in the map and ends the task. The
 * hashing job has to end before executeTask() runs, or the map lacks its files.
 */
#include "resources/EnsureMetadataTask.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

#include "platforms/FlameAPI.h"
#include "platforms/FlameProjectReader.h"
#include "platforms/FlameVersionReader.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthProjectReader.h"
#include "platforms/ModrinthVersionReader.h"
#include "platforms/Packwiz.h"
#include "platforms/ProviderCapabilities.h"
#include "resources/Resource.h"
#include "settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "utils/Json.h"

namespace {

const QString DisabledSuffix = QStringLiteral(".disabled");

int hashingWidth(SettingsObject* globalSettings)
{
    const QString key = QStringLiteral("NumberOfConcurrentTasks");
    // Settings that do not know the key count like missing settings and give 10 as well.
    if (!globalSettings || !globalSettings->contains(key))
        return 10;
    return globalSettings->get(key).toInt();
}

// The array of projects of a many-projects answer: CurseForge's under "data".
Json::Result<QJsonArray> projectsOf(const QByteArray& answer, bool flame)
{
    if (flame) {
        const auto document = Json::requireObject(answer, QStringLiteral("Document"));
        return document ? Json::requireIsType<QJsonArray>(*document, QStringLiteral("data"))
                        : Json::Result<QJsonArray>(std::unexpected(document.error()));
    }
    // Modrinth's answer is itself the array, so the document is parsed first and a syntax error is
    // passed on as the reason.
    const auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    return document ? Json::requireArray(*document, QStringLiteral("Document"))
                    : Json::Result<QJsonArray>(std::unexpected(document.error()));
}

}  // namespace

// The hasher itself serves as the hashing stage here, so hashingTask() is null when the resource
// cannot be hashed.
EnsureMetadataTask::EnsureMetadataTask(Resource* resource, const QDir& indexDir, ModPlatform::ResourceProvider provider)
    : Task(true), m_indexDir(indexDir), m_provider(provider)
{
    m_hashingTask = createNewHash(resource);
}

EnsureMetadataTask::EnsureMetadataTask(QList<Resource*>& resources,
                                       const QDir& indexDir,
                                       ModPlatform::ResourceProvider provider,
                                       SettingsObject* globalSettings)
    : Task(true), m_indexDir(indexDir), m_provider(provider)
{
    // Hashers run side by side in one job. Resources for which createNewHash() gives null are left
    // out and do not enter m_resources.
    auto hashing = makeShared<ConcurrentTask>(QStringLiteral("MakeHashesTask"), hashingWidth(globalSettings));
    for (Resource* resource : resources) {
        if (auto hasher = createNewHash(resource))
            hashing->addTask(hasher);
    }
    m_hashingTask = hashing;
}

// The keys must have the form the provider's look-up expects: SHA-512 text for Modrinth, the
// fingerprint as a decimal number for CurseForge. The map is copied, so the caller's own stays as
// it is while files are answered.
EnsureMetadataTask::EnsureMetadataTask(QHash<QString, Resource*>& resources, const QDir& indexDir, ModPlatform::ResourceProvider provider)
    : Task(true), m_resources(resources), m_indexDir(indexDir), m_provider(provider)
{
}

// The hash reaches m_resources through the hasher's signal, not through the return value. The
// connections hold the bare resource pointer, so the resource has to outlive the hashing.
Hashing::Hasher::Ptr EnsureMetadataTask::createNewHash(Resource* resource)
{
    if (!resource || !resource->valid() || resource->type() == ResourceType::FOLDER)
        return nullptr;
    auto hasher = Hashing::createHasher(resource->fileinfo().absoluteFilePath(), m_provider);
    if (!hasher)
        return nullptr;
    // A later file with the same contents takes the place of an earlier one.
    connect(hasher.get(), &Hashing::Hasher::resultsReady, this,
            [this, resource](const QString& hash) { m_resources.insert(hash, resource); });
    // A file whose hashing failed has not entered the map, hence Keep: there is no key to look for
    // or remove. Its answer comes during the hashing stage, before this task starts.
    connect(hasher.get(), &Task::failed, this, [this, resource] { emitFail(resource, {}, RemoveFromList::Keep); });
    return hasher;
}

// Searches the map by value, in linear time, and gives an empty text when the resource is not
// pending. Callers that know the hash pass it to emitReady() or emitFail() and spare this search.
QString EnsureMetadataTask::getExistingHash(Resource* resource) const
{
    for (auto it = m_resources.cbegin(); it != m_resources.cend(); ++it) {
        if (it.value() == resource)
            return it.key();
    }
    return {};
}

bool EnsureMetadataTask::abort()
{
    // Cuts the connections from this task's own signals before the job is stopped, so the answers
    // given while it winds down reach no listener. Connections from the job to this object stay,
    // and the local pointer below keeps the job alive while those steps reset m_currentTask.
    disconnect();
    // The aborted job's end runs the remaining steps, which let go of it.
    if (auto running = m_currentTask)
        return running->abort();
    return true;
}

QString EnsureMetadataTask::providerName() const
{
    return ModPlatform::ProviderCapabilities::readableName(m_provider);
}

void EnsureMetadataTask::executeTask()
{
    if (m_provider == ModPlatform::ResourceProvider::FLAME && !FlameAPI::hasKey()) {
        // Said at once, and nothing is sent.
        emitFailed(FlameAPI::missingKeyReason());
        return;
    }
    setStatus(tr("Checking if resources have metadata..."));
    // Answering a file removes it from m_resources, so the loop walks a copy; removing from the
    // map being iterated would invalidate the iterator.
    const auto pending = m_resources;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        Resource* resource = it.value();
        // A null resource is passed on too: report() sends no signal for it but takes its key out
        // of the map, so the later stages can use the map's pointers unchecked.
        if (!resource || !resource->valid()) {
            qDebug() << "Resource" << (resource ? resource->name() : QString()) << "is invalid!";
            emitFail(resource, it.key());
        } else if (resource->status() != ResourceStatus::NO_METADATA && resource->metadata() &&
                   resource->metadata()->provider == m_provider) {
            // Metadata from the other provider does not count: such a file fails the test above
            // and is looked up again on this one.
            qDebug() << "Resource" << resource->name() << "already has metadata!";
            emitReady(resource, it.key());
        } else if (resource->type() == ResourceType::FOLDER) {
            // createNewHash() refuses folders, so one can get here only through the constructor
            // that takes known hashes. It is answered as ready without a look-up.
            emitReady(resource, it.key());
        }
    }

    Task::Ptr versionTask = m_provider == ModPlatform::ResourceProvider::FLAME ? flameVersionsTask() : modrinthVersionsTask();
    // Connected to finished, not succeeded, so a failed version request goes on as well: with no
    // versions there are no projects to ask for, and finishUp() reports the pending files as
    // failed while the task itself succeeds. The answer must have been read on succeeded before
    // this slot runs.
    connect(versionTask.get(), &Task::finished, this, &EnsureMetadataTask::runProjectStage);
    if (m_resources.size() > 1)
        setStatus(tr("Requesting metadata information from %1...").arg(providerName()));
    else if (m_resources.size() == 1)
        setStatus(tr("Requesting metadata information from %1 for '%2'...").arg(providerName(), m_resources.cbegin().value()->name()));
    // Stored before start(): a job that ends at once runs the next stage inside start(), and
    // storing it afterwards would overwrite the job of that stage.
    m_currentTask = versionTask;
    versionTask->start();
}

Task::Ptr EnsureMetadataTask::modrinthVersionsTask()
{
    // The map's keys go out as they are, so they have to be SHA-512 hashes by now.
    auto [job, answer] = ModrinthAPI::currentVersions(m_resources.keys(), QStringLiteral("sha512"));
    connect(job.get(), &Task::succeeded, this, [this, answer] { readModrinthVersions(*answer); });
    return job;
}

void EnsureMetadataTask::readModrinthVersions(const QByteArray& answer)
{
    const auto versions = Json::requireObject(answer, QStringLiteral("Document"));
    if (!versions) {
        qWarning().noquote() << "Error while parsing JSON response from Modrinth::CurrentVersions:" << versions.error();
        qWarning().noquote() << answer;
        // The job's finished signal still leads to finishUp(), which reports the files as failed
        // and, since the task is no longer running, does not end it a second time.
        emitFailed(versions.error());
        return;
    }
    // A list of the keys taken beforehand, because emitFail() below removes entries from the map.
    const QStringList hashes = m_resources.keys();
    for (const QString& hash : hashes) {
        Resource* resource = m_resources.value(hash);
        setStatus(tr("Parsing API response from Modrinth for '%1'...").arg(resource->name()));
        qDebug() << "Getting version for" << resource->name() << "from Modrinth";
        // The answer is an object keyed by hash. A hash it does not contain gives an error here,
        // and that file is answered as failed at once instead of at the end.
        const auto object = Json::requireIsType<QJsonObject>(*versions, hash, hash);
        // modrinthProjectsTask() later uses the hash stored in the version as a key into
        // m_resources, so it has to be the same SHA-512 text the file is pending under.
        const auto version = object ? Modrinth::loadIndexedPackVersion(*object, QStringLiteral("sha512"), QString())
                                    : std::expected<ModPlatform::IndexedVersion, QString>(std::unexpected(object.error()));
        if (!version) {
            qDebug().noquote() << version.error();
            qDebug().noquote() << QJsonDocument(*versions).toJson(QJsonDocument::Compact);
            emitFail(resource, hash);
            continue;
        }
        m_tempVersions.insert(hash, *version);
    }
}

Task::Ptr EnsureMetadataTask::flameVersionsTask()
{
    QList<unsigned int> fingerprints;
    for (const QString& key : m_resources.keys()) {
        bool ok = false;
        const unsigned int fingerprint = key.toUInt(&ok, 10);
        // A key that is not a decimal number within the range of unsigned int is sent as 0. Such a
        // file gets no version, because matches are found again by their decimal text: "123" is
        // sent as 123 and found as "123", while "abc" is sent as 0 and a match would be looked up
        // as "0".
        fingerprints.append(ok ? fingerprint : 0);
    }
    auto [job, answer] = FlameAPI::matchFingerprints(fingerprints);
    connect(job.get(), &Task::succeeded, this, [this, answer] { readFlameVersions(*answer); });
    return job;
}

// The answer lists only matches, so unlike with Modrinth a file that was not found goes
// unmentioned here. It stays in m_resources without a version until finishUp() reports it.
void EnsureMetadataTask::readFlameVersions(const QByteArray& answer)
{
    const auto document = Json::requireObject(answer, QStringLiteral("Document"));
    if (!document) {
        qWarning().noquote() << "Error while parsing JSON response from Flame::CurrentVersions:" << document.error();
        qWarning().noquote() << answer;
        emitFailed(document.error());
        return;
    }
    const auto data = Json::requireIsType<QJsonObject>(*document, QStringLiteral("data"));
    const auto matches = data ? Json::requireIsType<QJsonArray>(*data, QStringLiteral("exactMatches"))
                              : Json::Result<QJsonArray>(std::unexpected(data.error()));
    // An answer that is valid JSON but lacks the expected members does not fail the task; it is
    // treated like one without matches.
    if (!matches) {
        qDebug().noquote() << matches.error();
        qDebug().noquote() << answer;
        return;
    }
    if (matches->isEmpty()) {
        qWarning() << "No matches found for fingerprint search!";
        return;
    }
    for (const QJsonValue& match : *matches) {
        const QJsonObject file = match.toObject().value(QStringLiteral("file")).toObject();
        if (match.toObject().isEmpty() || file.isEmpty()) {
            qWarning() << "Fingerprint match is empty!";
            return;
        }
        // Turns the number back into the map's key. It is read as a 64-bit integer because
        // fingerprints are unsigned: 3000000000 is above the 2147483647 a signed int can hold and
        // still gives "3000000000". A missing member reads as 0.
        const QString fingerprint = QString::number(file.value(QStringLiteral("fileFingerprint")).toInteger());
        Resource* resource = m_resources.value(fingerprint);
        if (!resource) {
            qWarning() << "Invalid fingerprint from the API response.";
            continue;
        }
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(resource->name()));
        auto version = FlameMod::loadIndexedPackVersion(file, false);
        if (!version) {
            // The file stays pending; the end of the task reports it.
            qDebug().noquote() << version.error();
            qDebug().noquote() << answer;
            continue;
        }
        m_tempVersions.insert(fingerprint, *version);
    }
}

void EnsureMetadataTask::runProjectStage()
{
    Task::Ptr projectTask = m_provider == ModPlatform::ResourceProvider::FLAME ? flameProjectsTask() : modrinthProjectsTask();
    // Null means that no version named a project or that the API gave no job. There is nothing to
    // write then, so the remaining files are answered right away.
    if (!projectTask) {
        m_currentTask.reset();
        finishUp();
        return;
    }
    // The handlers for succeeded, connected in projectsTask(), have to run before this one: they
    // leave either a queued write or the raw answer for readProjects(). After a failure there is
    // neither, and the way leads through writeMetadata() to finishUp().
    connect(projectTask.get(), &Task::finished, this, [this] {
        m_currentTask.reset();
        readProjects();
    });
    // A failed job emits failed before finished, so the task has failed by the time the files are answered.
    connect(projectTask.get(), &Task::failed, this, &EnsureMetadataTask::emitFailed);
    m_currentTask = projectTask;
    projectTask->start();
}

// A project id holds one hash. Of two files from the same project the one inserted last remains,
// and the other is left for finishUp() to report.
Task::Ptr EnsureMetadataTask::modrinthProjectsTask()
{
    ProjectHashes hashes;
    for (const auto& version : std::as_const(m_tempVersions))
        hashes.insert(version.addonId.toString(), version.hash);
    return projectsTask(hashes);
}

Task::Ptr EnsureMetadataTask::flameProjectsTask()
{
    ProjectHashes hashes;
    // Walks the pending files and stores the map key, the fingerprint, rather than the hash inside
    // the version, because the project answer is matched to m_resources by that key. Files without
    // a version are skipped.
    for (auto it = m_resources.cbegin(); it != m_resources.cend(); ++it) {
        const auto version = m_tempVersions.constFind(it.key());
        if (version == m_tempVersions.cend())
            continue;
        const QString projectId = version->addonId.toString();
        if (!projectId.isEmpty())
            hashes.insert(projectId, it.key());
    }
    return projectsTask(hashes);
}

Task::Ptr EnsureMetadataTask::projectsTask(const ProjectHashes& hashes)
{
    if (hashes.isEmpty()) {
        qWarning() << "No addonId found!";
        return nullptr;
    }
    const ResourceAPI& api = ResourceAPI::forProvider(m_provider);
    // One project is asked for with a request that delivers a parsed pack, handled as soon as it
    // succeeds. Several come as one raw answer that is read later on the thread pool.
    if (hashes.size() == 1) {
        auto [job, pack] = api.getProjectTask(hashes.cbegin().key(), false, true);
        if (!job)
            return nullptr;
        connect(job.get(), &Task::succeeded, this, [this, pack, hashes] { projectReceived(*pack, hashes); });
        return job;
    }
    auto [job, answer] = api.getProjects(hashes.keys());
    if (!job)
        return nullptr;
    // Just stores the answer: the reading starts from readProjects() once the job has finished.
    // The asked projects are kept beside it because the answer names project ids, not files.
    connect(job.get(), &Task::succeeded, this, [this, answer, hashes] {
        m_projectsAnswer = *answer;
        m_askedProjects = hashes;
    });
    return job;
}

void EnsureMetadataTask::projectReceived(const ModPlatform::IndexedPack& received, const ProjectHashes& hashes)
{
    // A project that was not asked for is dropped without a message, and the file stays pending
    // until finishUp().
    const auto hash = hashes.constFind(received.addonId.toString());
    if (hash == hashes.cend())
        return;
    Resource* resource = m_resources.value(*hash);
    if (!resource) {
        qWarning() << "Invalid project id from the API response.";
        return;
    }
    setStatus(tr("Parsing API response from %1 for '%2'...").arg(providerName(), resource->name()));
    // updateMetadata() takes the pack by non-const reference, so it gets a copy of its own.
    ModPlatform::IndexedPack pack = received;
    updateMetadata(pack, m_tempVersions[*hash], resource);
}

// Runs on a pool thread and therefore works on its arguments alone, touching no member of the
// task. Errors are returned in the result and logged later by projectsRead() and the two readers
// it calls. A bad element becomes an entry with an error, and the ones after it are still read.
EnsureMetadataTask::ProjectsAnswer EnsureMetadataTask::readProjectsAnswer(const QByteArray& answer, ModPlatform::ResourceProvider provider)
{
    ProjectsAnswer read;
    read.raw = answer;
    const bool flame = provider == ModPlatform::ResourceProvider::FLAME;
    const auto projects = projectsOf(answer, flame);
    if (!projects) {
        read.error = projects.error();
        return read;
    }
    read.array = *projects;
    for (const QJsonValue& element : std::as_const(read.array)) {
        // The entry starts with an empty pack so that the loader below can fill it in place; on an
        // error the pack is replaced by the reason.
        ProjectsAnswer::Entry entry{QString(), ModPlatform::IndexedPack()};
        const auto object = Json::requireIsType<QJsonObject>(element, QStringLiteral("Value"));
        if (!object) {
            entry.pack = std::unexpected(object.error());
            read.entries.append(std::move(entry));
            continue;
        }
        // The id is read apart from the rest of the project, so a project that then fails to load
        // can still be traced to its file and reported at once.
        if (flame) {
            const auto id = Json::requireIsType<int>(*object, QStringLiteral("id"));
            if (!id) {
                entry.pack = std::unexpected(id.error());
                read.entries.append(std::move(entry));
                continue;
            }
            entry.id = QString::number(*id);
        }
        const auto loaded =
            flame ? Flame::Parse::loadIndexedPack(*entry.pack, *object) : Modrinth::Parse::loadIndexedPack(*entry.pack, *object);
        if (!loaded)
            entry.pack = std::unexpected(loaded.error());
        read.entries.append(std::move(entry));
    }
    return read;
}

void EnsureMetadataTask::readProjects()
{
    // No stored answer means that a single project was asked for, whose write is already queued,
    // or that the request failed and nothing is queued.
    if (!m_projectsAnswer) {
        writeMetadata();
        return;
    }
    const QByteArray answer = *std::exchange(m_projectsAnswer, std::nullopt);
    // Connected before setFuture(), so a reading that ends quickly is not missed. The watcher is a
    // member and outlives one run; the single-shot connection keeps a second run from calling the
    // slot twice.
    connect(&m_projectsRead, &QFutureWatcherBase::finished, this, &EnsureMetadataTask::projectsRead, Qt::SingleShotConnection);
    // The lambda captures the answer and the provider by value instead of this, so the pool thread
    // depends on nothing the task may change meanwhile.
    m_projectsRead.setFuture(QtConcurrent::run([answer, provider = m_provider] { return readProjectsAnswer(answer, provider); }));
}

void EnsureMetadataTask::projectsRead()
{
    const ProjectsAnswer answer = m_projectsRead.result();
    const ProjectHashes hashes = std::exchange(m_askedProjects, {});
    // An unreadable project answer is logged but does not fail the task. No write gets queued, and
    // the files are reported as failed by finishUp().
    if (!answer.error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Error while parsing JSON response from %1 projects task:")
                                    .arg(m_provider == ModPlatform::ResourceProvider::FLAME ? QStringLiteral("Flame")
                                                                                            : QStringLiteral("Modrinth"))
                             << answer.error;
        qWarning().noquote() << answer.raw;
    } else if (m_provider == ModPlatform::ResourceProvider::FLAME) {
        readFlameProjects(answer, hashes);
    } else {
        readModrinthProjects(answer, hashes);
    }
    // Called after an error too, since this is the way to finishUp() and the end of the task.
    writeMetadata();
}

void EnsureMetadataTask::readModrinthProjects(const ProjectsAnswer& answer, const ProjectHashes& hashes)
{
    const auto reportBad = [&answer](const QString& error) {
        qWarning().noquote() << error;
        qWarning().noquote() << QJsonDocument(answer.array).toJson(QJsonDocument::Compact);
    };
    for (const ProjectsAnswer::Entry& entry : answer.entries) {
        if (!entry.pack) {
            // Without a readable pack there is no project id on Modrinth, so the error cannot be
            // tied to a file here and the file waits for finishUp().
            reportBad(entry.pack.error());
            continue;
        }
        ModPlatform::IndexedPack pack = *entry.pack;
        const auto hash = hashes.constFind(pack.addonId.toString());
        if (hash == hashes.cend())
            continue;
        Resource* resource = m_resources.value(*hash);
        if (!resource) {
            reportBad(QStringLiteral("Invalid project id from the API response."));
            continue;
        }
        setStatus(tr("Parsing API response from Modrinth for '%1'...").arg(resource->name()));
        updateMetadata(pack, m_tempVersions[*hash], resource);
    }
}

void EnsureMetadataTask::readFlameProjects(const ProjectsAnswer& answer, const ProjectHashes& hashes)
{
    const auto reportBad = [&answer](const QString& error) {
        qDebug().noquote() << error;
        qDebug().noquote() << QJsonDocument(answer.array).toJson(QJsonDocument::Compact);
    };
    for (const ProjectsAnswer::Entry& entry : answer.entries) {
        if (entry.id.isEmpty()) {
            reportBad(entry.pack ? QString() : entry.pack.error());
            continue;
        }
        const auto hash = hashes.constFind(entry.id);
        Resource* resource = hash == hashes.cend() ? nullptr : m_resources.value(*hash);
        if (!resource)
            continue;
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(resource->name()));
        if (!entry.pack) {
            reportBad(entry.pack.error());
            // The id told which file this is, so it is answered now. No hash is passed, and
            // report() finds it by searching the map.
            emitFail(resource);
            continue;
        }
        ModPlatform::IndexedPack pack = *entry.pack;
        updateMetadata(pack, m_tempVersions[*hash], resource);
    }
}

void EnsureMetadataTask::updateMetadata(ModPlatform::IndexedPack& pack, ModPlatform::IndexedVersion& version, Resource* resource)
{
    // A disabled file is recorded under its enabled name.
    version.fileName = resource->fileinfo().fileName();
    if (version.fileName.endsWith(DisabledSuffix))
        version.fileName.chop(DisabledSuffix.size());
    // The resource stays in m_resources until its write has been answered, so it is not lost if
    // the batch fails.
    m_writes.append({pack, version, resource});
}

void EnsureMetadataTask::writeMetadata()
{
    if (m_writes.isEmpty()) {
        finishUp();
        return;
    }
    QList<LocalResourceBatchUpdateTask::Entry> entries;
    entries.reserve(m_writes.size());
    // Entries are added in the order of m_writes, because metadataWritten() pairs results with
    // resources by position.
    for (const PendingWrite& write : std::as_const(m_writes))
        entries.append({write.pack, write.version});
    auto batch = makeShared<LocalResourceBatchUpdateTask>(m_indexDir, std::move(entries), m_updateLock);
    // The lambda holds a bare pointer: a shared one, stored in a connection of the job's own
    // signal, would make the job keep itself alive.
    connect(batch.get(), &Task::finished, this, [this, raw = batch.get()] { metadataWritten(*raw); });
    m_currentTask = batch;
    batch->start();
}

void EnsureMetadataTask::metadataWritten(const LocalResourceBatchUpdateTask& batch)
{
    // Takes the list out of the member first, so the queue is empty before listeners are told
    // about the results.
    const QList<PendingWrite> writes = std::exchange(m_writes, {});
    // A batch that did not run through (aborted, or its folder could not be made) leaves every file unwritten.
    const QString notWritten = batch.wasSuccessful() ? QString() : batch.failReason();
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const auto written = batch.wasSuccessful() ? batch.results().value(i) : std::unexpected(notWritten);
        updateMetadataCallback(writes.at(i).resource, written);
    }
    // Comes after the last use of batch, since this may drop the last reference to it.
    m_currentTask.reset();
    finishUp();
}

void EnsureMetadataTask::updateMetadataCallback(Resource* resource, const LocalResourceBatchUpdateTask::Result& written)
{
    if (!written) {
        qCritical().noquote() << "Failed to generate metadata at last step!" << written.error();
        emitFail(resource);
        return;
    }
    // Attached before the signal goes out, so a listener of metadataReady already finds the record
    // on the resource.
    resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(*written));
    emitReady(resource);
}

void EnsureMetadataTask::finishUp()
{
    // What is still in the map has had no answer: no version, no project, or an unusable reply.
    // Keep is passed because the whole map is cleared after the loop, and the copy stays stable
    // whatever a listener triggers.
    const auto pending = m_resources;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        emitFail(it.value(), it.key(), RemoveFromList::Keep);
    m_resources.clear();
    // A task that has failed already stays failed.
    if (isRunning())
        emitSucceeded();
}

void EnsureMetadataTask::emitReady(Resource* resource, QString key, RemoveFromList remove)
{
    report(resource, std::move(key), remove, true);
}

void EnsureMetadataTask::emitFail(Resource* resource, QString key, RemoveFromList remove)
{
    report(resource, std::move(key), remove, false);
}

// The common end of emitReady() and emitFail(): tells the listeners, then takes the file out of
// the map so that finishUp() does not answer it again. With Keep the map is left alone, for files
// that were not in it or callers that clear it themselves.
void EnsureMetadataTask::report(Resource* resource, QString key, RemoveFromList remove, bool ready)
{
    if (!resource) {
        qCritical().noquote() << QStringLiteral("Tried to mark a null resource as %1.").arg(ready ? "ready" : "failed");
        // Nobody can be told about a null resource, but its entry still has to go, and with no
        // resource to search for it can be removed only by a key the caller passed.
        if (!key.isEmpty())
            m_resources.remove(key);
        return;
    }
    qDebug() << (ready ? "Generated metadata for" : "Failed to generate metadata for") << resource->name();
    if (ready)
        Q_EMIT metadataReady(resource);
    else
        Q_EMIT metadataFailed(resource);
    if (remove == RemoveFromList::Keep)
        return;
    if (key.isEmpty())
        key = getExistingHash(resource);
    m_resources.remove(key);
}
