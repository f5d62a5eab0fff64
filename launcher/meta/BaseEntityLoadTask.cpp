/*
 * Loads one metadata document in two stages. executeTask() first tries the local file, hashing and
 * parsing it into the entity; needsDownload() then decides from status, digest, mode and force
 * flag whether the service is asked. A download is parsed into the same entity by a validator
 * while the job runs, and downloadSucceeded() only records the result. The entity may die before
 * the task, so forgetEntity() clears the pointer and the later callbacks check it.
 */
#include "meta/BaseEntityLoadTask.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/Request.h"
#include "net/Validator.h"
#include "utils/Hashing.h"
#include "utils/Json.h"

namespace Meta {

namespace {

// Parses the downloaded document into the entity while the download is validated, so a document that
// does not parse fails the download before it replaces the local copy.
class ParsingValidator : public Net::Validator {
public:
    explicit ParsingValidator(BaseEntityLoadTask* task) : m_task(task) {}

    // Emptied here and in abort(), so bytes of a broken-off transfer do not mix with those of the
    // next.
    void init() override { m_buffer.clear(); }
    void write(const QByteArray& data) override { m_buffer.append(data); }
    void abort() override { m_buffer.clear(); }
    std::expected<void, QString> validate() override
    {
        BaseEntity* entity = m_task ? m_task->entity() : nullptr;
        if (!entity)
            return std::unexpected(QStringLiteral("The metadata entity is gone"));
        auto object = Json::requireObject(m_buffer, entity->localFilename());
        if (!object)
            return std::unexpected(object.error());
        return entity->parse(*object);
    }

private:
    QByteArray m_buffer;
    // Becomes null when the task is destroyed, in case the validator outlives it; entity() covers
    // the case of the entity going first.
    QPointer<BaseEntityLoadTask> m_task;
};

}  // namespace

BaseEntityLoadTask::BaseEntityLoadTask(BaseEntity* entity, Net::Mode mode, bool forceReload)
    : Task(true), m_entity(entity), m_mode(mode), m_forceReload(forceReload)
{
}

bool BaseEntityLoadTask::canAbort() const
{
    return m_job && m_job->canAbort();
}

bool BaseEntityLoadTask::abort()
{
    if (canAbort() && isRunning())
        emitAborted();
    if (!m_job)
        return false;
    // This task has ended; what the job reports while it stops is no longer ours to tell.
    m_job->disconnect(this);
    return m_job->abort();
}

void BaseEntityLoadTask::forgetEntity()
{
    // Cleared before any signal goes out, as handlers of the failure may run while the entity is
    // being destroyed. The job is disconnected before it is aborted, so its own failure cannot end
    // this task a second time.
    m_entity = nullptr;
    if (isRunning()) {
        if (m_job)
            m_job->disconnect(this);
        emitFailed(tr("The metadata entity was destroyed while it loaded"));
        if (m_job)
            m_job->abort();
    }
}

std::expected<QString, QString> BaseEntityLoadTask::localPath(const QString& localFilename)
{
    // Both separators count on every system. Only a whole ".." segment is refused: "a/../b.json"
    // fails even though it would stay inside, while "a..b.json" passes.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const bool climbs = localFilename.split(separators).contains(QStringLiteral(".."));
    if (localFilename.isEmpty() || climbs || QDir::isAbsolutePath(localFilename) || localFilename.startsWith(QLatin1Char('\\')))
        return std::unexpected(tr("The metadata file name \"%1\" leads outside the metadata folder").arg(localFilename));
    // Cleaned as the download cache cleans it, so that a download writes exactly the file read here.
    return FS::PathCombine(QDir::current().absoluteFilePath(QStringLiteral("meta")), HttpMetaCache::cleanRelativePath(localFilename));
}

void BaseEntityLoadTask::executeTask()
{
    if (!m_entity) {
        emitFailed(tr("The metadata entity was destroyed"));
        return;
    }
    auto path = localPath(m_entity->localFilename());
    if (!path) {
        emitFailed(path.error());
        return;
    }

    bool matches = false;
    if (QFileInfo::exists(*path)) {
        if (auto local = loadLocal(*path, matches); !local) {
            const QString message = QStringLiteral("Unable to parse file %1: %2").arg(*path, local.error());
            qCritical().noquote() << message;
            FS::deletePath(*path);
            m_entity->m_loadStatus = BaseEntity::LoadStatus::NotLoaded;
            // What was deleted cannot count as the announced copy: the entity holds nothing from it.
            matches = false;
            if (m_mode == Net::Mode::Offline) {
                emitFailed(message);
                return;
            }
        }
    }

    if (!needsDownload(matches)) {
        emitSucceeded();
        return;
    }
    download();
}

// An entity that is already loaded and has a digest is not read again; only the digests are
// compared. If the parent has since announced a new digest, an online load returns an error, on
// which executeTask() deletes the file and downloads. Offline the same mismatch is accepted, and
// the old content stays in use.
std::expected<void, QString> BaseEntityLoadTask::loadLocal(const QString& path, bool& matches)
{
    QByteArray data;
    const bool read = m_entity->m_loadStatus == BaseEntity::LoadStatus::NotLoaded || m_entity->m_loadedSha256.isEmpty();
    if (read) {
        setStatus(tr("Loading local file"));
        auto content = FS::read(path);
        if (!content)
            return std::unexpected(content.error());
        data = std::move(*content);
        m_entity->m_loadedSha256 = Hashing::hash(data, Hashing::Algorithm::Sha256);
    }

    matches = m_entity->m_loadedSha256 == m_entity->m_expectedSha256;
    if (m_mode == Net::Mode::Online && !m_entity->m_expectedSha256.isEmpty() && !matches)
        return std::unexpected(
            QStringLiteral("Checksum mismatch, expected sha256: %1, got: %2").arg(m_entity->m_expectedSha256, m_entity->m_loadedSha256));

    // Past this point the entity was not loaded, which means the file was read above and data
    // holds its content.
    if (m_entity->m_loadStatus != BaseEntity::LoadStatus::NotLoaded)
        return {};
    auto object = Json::requireObject(data, path);
    if (!object)
        return std::unexpected(object.error());
    if (auto parsed = m_entity->parse(*object); !parsed)
        return parsed;
    m_entity->m_loadStatus = BaseEntity::LoadStatus::Local;
    return {};
}

bool BaseEntityLoadTask::needsDownload(bool matches) const
{
    // Offline, anything loaded will do, whatever its digest; with nothing loaded the rules below
    // still apply and can lead to a download.
    if (m_entity->m_loadStatus != BaseEntity::LoadStatus::NotLoaded && m_mode == Net::Mode::Offline)
        return false;
    // With no digest to compare, a document already fetched from the service is kept unless a
    // reload is forced.
    if (m_entity->m_expectedSha256.isEmpty())
        return m_entity->m_loadStatus != BaseEntity::LoadStatus::Remote || m_forceReload;
    // matches stays false when the local file is missing, so an announced document is then
    // downloaded even if the entity is loaded.
    return !matches || m_forceReload;
}

void BaseEntityLoadTask::download()
{
    Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    const QString name = m_entity->localFilename();
    if (!cache) {
        emitFailed(tr("Cannot download %1: there is no download cache").arg(name));
        return;
    }

    m_job = makeShared<NetJob>(tr("Download of meta file %1").arg(name), environment->network());
    MetaEntry::Ptr entry = cache->resolveEntry(QStringLiteral("meta"), name);
    // Without these two values the request has nothing to make it conditional, so the full
    // document is sent.
    if (m_forceReload) {
        entry->etag.clear();
        entry->remoteChangedTimestamp.clear();
    }
    // Always asked: without force the service may answer that the file has not changed.
    entry->stale = true;

    auto request = Net::Request::makeCached(m_entity->url(), entry, Net::Request::Option::ApiHeaders);
    if (!m_entity->m_expectedSha256.isEmpty())
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha256, m_entity->m_expectedSha256));
    request->addValidator(new ParsingValidator(this));
    m_job->addNetAction(request);
    m_job->setAskRetry(false);

    // Connected before start(), so an immediate end is not missed.
    connect(m_job.get(), &Task::failed, this, &BaseEntityLoadTask::emitFailed);
    connect(m_job.get(), &Task::succeeded, this, &BaseEntityLoadTask::downloadSucceeded);
    propagateFromOther(m_job.get());
    m_job->start();
}

void BaseEntityLoadTask::downloadSucceeded()
{
    // forgetEntity() has already ended the task in this case.
    if (!m_entity)
        return;
    m_entity->m_loadStatus = BaseEntity::LoadStatus::Remote;
    // With no announced digest this leaves an empty string, which makes the next loadLocal() hash
    // the file again.
    m_entity->m_loadedSha256 = m_entity->m_expectedSha256;
    emitSucceeded();
}

}  // namespace Meta
