/*
 * Fills in a pack's file and project records through a chain of up to three web requests:
 * CurseForge files, Modrinth copies for files without a usable address, and CurseForge projects.
 * The handler of one answer stores its findings in m_manifest and starts the next request, so the
 * order matters: the Modrinth step needs the hashes from the file records. A bad answer to the
 * first request fails the task, while trouble at Modrinth only leaves addresses as they were.
 * m_job holds the latest request so that abort() can stop it.
 */
#include "modpacks/flame/FileResolvingTask.h"

#include <QDebug>
#include <QUrl>

#include "instances/InstanceEnvironment.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "net/NetUtils.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlameProjectReader.h"
#include "platforms/FlameVersionReader.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthVersionReader.h"
#include "settings/SettingsObject.h"
#include "utils/Json.h"

namespace Flame {

namespace {

const QString sha1 = QStringLiteral("sha1");

// Modrinth is queried by SHA-1 here, so a file with another hash type or an empty hash cannot be
// looked up there.
bool hasSha1(const ModPlatform::IndexedVersion& version)
{
    return version.hashType == sha1 && !version.hash.isEmpty();
}

// The fallback counts as allowed when there is no environment, no settings object or no valid
// value; only a stored value that converts to false turns it off.
bool fallbackAllowed()
{
    const InstanceEnvironment* environment = InstanceEnvironment::current();
    SettingsObject* settings = environment ? environment->settings() : nullptr;
    const QVariant value = settings ? settings->get(QStringLiteral("FallbackMRBlockedMods")) : QVariant();
    return value.isValid() ? value.toBool() : true;
}

// A Modrinth copy is taken only from the Modrinth file server, and only where nobody can change it on the way.
bool isModrinthFileAddress(const QString& address)
{
    const Net::Environment* environment = Net::Environment::current();
    const QUrl url(address, QUrl::StrictMode);
    // The host must equal the configured one as a whole, so a longer name that merely ends in it
    // is refused. Plain http passes only if Net::isSafeForSecrets() accepts the address.
    return environment && url.isValid() && !url.host().isEmpty() &&
           url.host(QUrl::FullyDecoded) == environment->serviceAddresses().modrinthCdnHost &&
           (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && Net::isSafeForSecrets(url)));
}

// Mods, modpacks and unknown kinds keep the folder they have.
QString folderOf(ModPlatform::ResourceType type, const QString& current)
{
    // folderFor() does name a folder for mods, but it is passed over here so that a mod stays
    // where the manifest's creator put it. A resource pack, by contrast, moves from the default
    // "mods" to "resourcepacks".
    const QString folder = type == ModPlatform::ResourceType::MOD ? QString() : folderFor(type);
    return folder.isEmpty() ? current : folder;
}

}  // namespace

FileResolvingTask::FileResolvingTask(const Manifest& manifest) : Task(true), m_manifest(manifest) {}

bool FileResolvingTask::isDownloadable(const ModPlatform::IndexedVersion& version)
{
    // An empty address is not a valid URL, so a file that came without one counts as not
    // downloadable, as does one with another scheme such as ftp.
    const QUrl url(version.downloadUrl, QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool FileResolvingTask::abort()
{
    // If the running request refuses to stop, the task goes on and the caller gets false.
    if (m_job && m_job->isRunning() && !m_job->abort())
        return false;
    // A task that is not running has no end to report, so the signal is left out and the abort
    // still counts as done.
    if (isRunning())
        emitAborted();
    return true;
}

// Must be called before the job is started, so that its progress is connected from the beginning.
// Replacing m_job also makes abort() act on the new request rather than the finished one.
void FileResolvingTask::runJob(const Task::Ptr& job)
{
    m_job = job;
    relayAsStep(job.get());
    connect(job.get(), &Task::progress, this,
            [](qint64 current, qint64 total) { qDebug() << "Resolve slug progress" << current << total; });
}

void FileResolvingTask::executeTask()
{
    // With no files there is nothing to ask for, and the task succeeds without a request.
    if (m_manifest.files.isEmpty()) {
        emitSucceeded();
        return;
    }
    setStatus(tr("Resolving mod IDs..."));
    // The three steps are the requests: 1 is set when the file records arrive and 2 when the
    // projects are asked for, even if the Modrinth step was left out.
    setProgress(0, 3);

    QList<QString> fileIds;
    for (const File& file : std::as_const(m_manifest.files))
        fileIds.append(QString::number(file.fileId));
    const auto [job, response] = FlameAPI::getFiles(fileIds);
    runJob(job);
    connect(job.get(), &Task::succeeded, this, [this, response] { netJobFinished(response); });
    connect(job.get(), &Task::failed, this, &FileResolvingTask::emitFailed);
    job->start();
}

void FileResolvingTask::netJobFinished(QByteArray* response)
{
    setProgress(1, 3);
    const auto document = Json::requireObject(*response, QStringLiteral("Document"));
    // A document that failed to parse hands its error on to data, so the one check below covers
    // both cases.
    const auto data = document ? Json::requireIsType<QJsonArray>(document->value(QLatin1String("data")), QStringLiteral("Value"))
                               : Json::Result<QJsonArray>(std::unexpected(document.error()));
    if (!data) {
        qCritical() << "Failed to parse CurseForge files response";
        qCritical() << "Parse error:" << data.error();
        emitFailed(tr("Invalid data returned from the API."));
        return;
    }

    QStringList hashes;
    for (const QJsonValue& element : *data) {
        const auto object = Json::requireIsType<QJsonObject>(element, QStringLiteral("Value"));
        const auto version = object ? FlameMod::loadIndexedPackVersion(*object, false)
                                    : std::expected<ModPlatform::IndexedVersion, QString>(std::unexpected(object.error()));
        // One unreadable entry fails the whole task, because the file records are what the later
        // steps and the install build on.
        if (!version) {
            qCritical() << "Failed to parse CurseForge file entry";
            qCritical() << "Parse error:" << version.error();
            emitFailed(tr("Invalid data returned from the API."));
            return;
        }
        const int fileId = version->fileId.toInt();
        File& file = m_manifest.files[fileId];
        file.version = *version;
        // Only files that lack a usable address and have a SHA-1 go to Modrinth. The others keep
        // the record they have just been given.
        if (!isDownloadable(file.version) && hasSha1(file.version))
            hashes.append(file.version.hash);
    }

    if (hashes.isEmpty())
        getFlameProjects();
    else
        lookUpOnModrinth(hashes);
}

void FileResolvingTask::lookUpOnModrinth(const QStringList& hashes)
{
    // Asked whatever the setting says; it is read when the answer comes.
    const auto [job, response] = ModrinthAPI::currentVersions(hashes, sha1);
    job->setAskRetry(false);
    runJob(job);
    connect(job.get(), &Task::succeeded, this, [this, response] { modrinthAnswered(*response); });
    // A failed lookup does not fail the task: it goes on to the projects, and the files concerned
    // keep the addresses they had.
    connect(job.get(), &Task::failed, this, &FileResolvingTask::getFlameProjects);
    job->start();
}

// All ways out of this method lead to getFlameProjects(), which has to be called exactly once, as
// it starts the last request.
void FileResolvingTask::modrinthAnswered(const QByteArray& response)
{
    const auto answer = Json::requireObject(response, QStringLiteral("Document"));
    if (!answer) {
        qWarning() << "Error while parsing JSON response from Modrinth::CurrentVersions:" << answer.error();
        qWarning() << response;
        getFlameProjects();
        return;
    }
    if (!fallbackAllowed()) {
        getFlameProjects();
        return;
    }
    for (File& file : m_manifest.files) {
        // The same test as in netJobFinished(), so only files whose hashes were sent are looked up
        // in the answer.
        if (isDownloadable(file.version) || !hasSha1(file.version))
            continue;
        // The answer is an object keyed by the hash that was asked for. An entry that cannot be
        // read is skipped and the next file is tried.
        const auto object = Json::requireIsType<QJsonObject>(*answer, file.version.hash);
        const auto found = object ? Modrinth::loadIndexedPackVersion(*object, QStringLiteral("sha512"), QString())
                                  : std::expected<ModPlatform::IndexedVersion, QString>(std::unexpected(object.error()));
        if (!found) {
            qDebug() << found.error();
            qDebug() << *answer;
            continue;
        }
        if (!isModrinthFileAddress(found->downloadUrl)) {
            qDebug() << "Not taking the Modrinth address" << found->downloadUrl << "of" << file.version.fileName
                     << ": it is not on the Modrinth file server";
            continue;
        }
        // Only the address is taken over. Name, hash and ids remain those of the CurseForge
        // record.
        file.version.downloadUrl = found->downloadUrl;
        qDebug() << "Found alternative on modrinth" << file.version.fileName;
    }
    getFlameProjects();
}

void FileResolvingTask::getFlameProjects()
{
    setProgress(2, 3);
    QList<QString> projectIds;
    for (const File& file : std::as_const(m_manifest.files))
        projectIds.append(QString::number(file.projectId));
    const auto [job, response] = FlameAPI::get().getProjects(projectIds);
    runJob(job);
    connect(job.get(), &Task::succeeded, this, [this, response] { projectsAnswered(*response); });
    connect(job.get(), &Task::failed, this, &FileResolvingTask::emitFailed);
    job->start();
}

// Unlike an unreadable file answer, an unreadable project answer lets the task succeed: the files
// are resolved by then and keep the target folders they had.
void FileResolvingTask::projectsAnswered(const QByteArray& response)
{
    const auto answer = Json::requireObject(response, QStringLiteral("Document"));
    const auto data = answer ? Json::requireIsType<QJsonArray>(*answer, QStringLiteral("data"))
                             : Json::Result<QJsonArray>(std::unexpected(answer.error()));
    if (!data) {
        qWarning() << "Error while parsing CurseForge projects response:" << data.error();
        qWarning() << response;
        emitSucceeded();
        return;
    }
    for (const QJsonValue& element : *data) {
        const auto object = Json::requireIsType<QJsonObject>(element, QStringLiteral("Value"));
        const auto id =
            object ? Json::requireIsType<int>(*object, QStringLiteral("id")) : Json::Result<int>(std::unexpected(object.error()));
        if (!id) {
            qDebug() << id.error();
            qDebug() << *data;
            // Leaves the loop but not the method: entries handled so far keep their project record
            // and folder, later ones are not looked at, and the task still succeeds.
            break;
        }
        const auto entry =
            std::find_if(m_manifest.files.begin(), m_manifest.files.end(), [&id](const File& file) { return file.projectId == *id; });
        // A project that matches no file of the manifest is passed over.
        if (entry == m_manifest.files.end())
            continue;
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(entry->version.fileName));
        if (auto read = Flame::Parse::loadIndexedPack(entry->pack, *object); !read) {
            qDebug() << read.error();
            qDebug() << *data;
            break;
        }
        // Has to follow loadIndexedPack(), which fills the pack record that the resource type is
        // read from.
        entry->targetFolder = folderOf(entry->pack.resourceType, entry->targetFolder);
    }
    emitSucceeded();
}

QString folderFor(ModPlatform::ResourceType type)
{
    switch (type) {
        case ModPlatform::ResourceType::MOD:
            return QStringLiteral("mods");
        case ModPlatform::ResourceType::RESOURCE_PACK:
            return QStringLiteral("resourcepacks");
        case ModPlatform::ResourceType::SHADER_PACK:
            return QStringLiteral("shaderpacks");
        case ModPlatform::ResourceType::DATA_PACK:
            return QStringLiteral("datapacks");
        case ModPlatform::ResourceType::WORLD:
            return QStringLiteral("saves");
        case ModPlatform::ResourceType::TEXTURE_PACK:
            return QStringLiteral("texturepacks");
        // The empty string tells folderOf() to keep the current folder, so a new kind with a
        // folder of its own needs a case above.
        default:
            return QString();
    }
}

}  // namespace Flame
