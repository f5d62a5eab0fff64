/*
 * Builds requests to the CurseForge API, reads their answers and picks the newest suitable file
 * from a list of versions. Some methods return a job that has not been started, together with the
 * byte array its reply lands in; others return a request description paired with the parser for
 * its bytes, or just an address. Addresses start from the base that the current environment holds
 * at the moment they are built. Fetching a changelog is the exception to this pattern: it runs its
 * own job and waits for the end.
 */
#include "platforms/FlameAPI.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>

#include <algorithm>
#include <array>
#include <utility>

#include "net/Environment.h"
#include "platforms/FlameProjectReader.h"
#include "platforms/FlameVersionReader.h"
#include "utils/Json.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;
using ModPlatform::IndexedVersionType;
using ModPlatform::ResourceType;

namespace {

// Applies to the project search only; the file lists spell out their own page size of 10000.
constexpr int pageSize = 25;

// Searched in both directions with the first match winning, so neither a kind nor a class id may
// appear twice. MODPACK gives 4471 for a query, and 4471 in a reply gives MODPACK again.
const std::array<std::pair<ResourceType, int>, 6> g_classIDMappings = {{
    {ResourceType::MOD, 6},
    {ResourceType::RESOURCE_PACK, 12},
    {ResourceType::WORLD, 17},
    {ResourceType::SHADER_PACK, 6552},
    {ResourceType::MODPACK, 4471},
    {ResourceType::DATA_PACK, 6945},
}};

// Without an environment the base is empty, and an address built from it has no host. Callers add
// the slash that follows the base.
QString apiBase()
{
    auto* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses().flameApiBaseUrl : QString();
}

// A value from outside as exactly one path segment.
QString segment(const QString& value)
{
    // A slash is encoded too, so "a/b" becomes "a%2Fb" and stays one segment. Because the result
    // contains percent signs, insert it with the arg() overload that takes several strings and
    // fills them in one pass; with chained calls the next one would take the "%2" in "%2F" for a
    // place marker.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// 0 for a kind CurseForge has no class for.
int classIdOf(ResourceType type)
{
    for (const auto& [known, classId] : g_classIDMappings) {
        if (known == type)
            return classId;
    }
    return 0;
}

// 0 for a loader CurseForge has no id for.
int loaderIdOf(ModLoaderType loader)
{
    switch (loader.value()) {
        case ModLoaderType::NeoForge:
            return 6;
        case ModLoaderType::Forge:
            return 1;
        case ModLoaderType::Fabric:
            return 4;
        case ModLoaderType::Quilt:
            return 5;
        default:
            return 0;
    }
}

// "&modLoaderType=<id>" when the set names exactly one loader that is not left out.
QString singleLoaderParameter(const QSet<ModLoaderType>& loaders, std::optional<ModLoaderType> leftOut)
{
    // The size is checked first because begin() of an empty set must not be read. An empty leftOut
    // equals no loader. With DataPack left out, {Forge} gives "&modLoaderType=1", while {Forge,
    // Fabric} and {DataPack} give nothing, so the list is not narrowed by loader.
    if (loaders.size() != 1 || *loaders.begin() == leftOut)
        return {};
    return QStringLiteral("&modLoaderType=%1").arg(loaderIdOf(*loaders.begin()));
}

// A JSON object with one member, an array of the values as strings, in the indented form.
QByteArray listBody(const char* key, const QStringList& values)
{
    return QJsonDocument(QJsonObject{{QLatin1String(key), QJsonArray::fromStringList(values)}}).toJson();
}

// The byte array belongs to the request's sink, so the pointer is good only while the request
// lives. The path is appended as it stands: it starts with a slash, and text from outside must
// already be encoded.
std::pair<Net::Request::Ptr, QByteArray*> postRequest(const QString& path, const QByteArray& body)
{
    return Net::Request::makeByteArray(QUrl(apiBase() + path), body, Net::Request::Option::ApiHeaders);
}

std::pair<Net::Request::Ptr, QByteArray*> getRequest(const QString& path)
{
    return Net::Request::makeByteArray(QUrl(apiBase() + path), Net::Request::Option::ApiHeaders);
}

Net::Request::Spec getSpec(const QUrl& url)
{
    return Net::Request::Spec{Net::Request::Method::GET, url, {}, {}, {}};
}

void logFailure(const NetJob::Ptr& job, const QString& text)
{
    // The connection captures only the text. Capturing the job's shared pointer in a connection
    // that the job itself owns would keep the job alive for good.
    QObject::connect(job.get(), &Task::failed, job.get(), [text] { qDebug().noquote() << text; });
}

bool isNewer(const IndexedVersion& candidate, const IndexedVersion& held)
{
    // Strictly newer: on equal dates the file already held stays, so the earlier one in the list
    // wins.
    return candidate.date > held.date;
}

QList<ModLoaderType> ascending(const QSet<ModLoaderType>& loaders)
{
    // The iteration order of a QSet can differ between runs; sorting makes the loader that is
    // tried first the same each time.
    QList<ModLoaderType> sorted(loaders.begin(), loaders.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

}  // namespace

const FlameAPI& FlameAPI::get()
{
    static const FlameAPI s_instance;
    return s_instance;
}

bool FlameAPI::hasKey()
{
    // Without a current environment this reports no key instead of failing.
    const Net::Environment* environment = Net::Environment::current();
    return environment && environment->hasFlameAPIKey();
}

QString FlameAPI::missingKeyReason()
{
    return QCoreApplication::translate("FlameAPI", "CurseForge needs an API key: enter one in Settings, Services, under API Keys.");
}

QList<ResourceAPI::SortingMethod> FlameAPI::getSortingMethods() const
{
    // searchProjectsURL sends the chosen entry's index as sortField, so these numbers are part of
    // the request and must not be renumbered when entries are moved or added.
    return {
        {1, QStringLiteral("Featured"), QObject::tr("Sort by Featured")},
        {2, QStringLiteral("Popularity"), QObject::tr("Sort by Popularity")},
        {3, QStringLiteral("LastUpdated"), QObject::tr("Sort by Last Updated")},
        {4, QStringLiteral("Name"), QObject::tr("Sort by Name")},
        {5, QStringLiteral("Author"), QObject::tr("Sort by Author")},
        {6, QStringLiteral("TotalDownloads"), QObject::tr("Sort by Downloads")},
        {7, QStringLiteral("Category"), QObject::tr("Sort by Category")},
        {8, QStringLiteral("GameVersion"), QObject::tr("Sort by Game Version")},
    };
}

bool FlameAPI::supportsModLoader(ModLoaderType loader) const
{
    // DataPack has no id and therefore counts as unsupported here, although searchProjectsURL
    // accepts it and drops it from the loader filter.
    return loaderIdOf(loader) != 0;
}

ResourceAPI::JobAndReply FlameAPI::getProjects(QList<QString> ids) const
{
    const QByteArray body = listBody("modIds", ids);
    auto job = singleRequestJob(QStringLiteral("Flame::GetProjects"), postRequest(QStringLiteral("/mods"), body));
    logFailure(job.first, QString::fromUtf8(body));
    return job;
}

ResourceAPI::Call<IndexedPack> FlameAPI::getProject(const QString& addonId) const
{
    const QUrl url(QStringLiteral("%1/mods/%2").arg(apiBase(), segment(addonId)));
    // Runs after this method has returned, hence the copy of the id. The first step that fails
    // ends the parse with its own error, so a partly filled pack is not handed out.
    auto parse = [addonId](const QByteArray& bytes) -> std::expected<IndexedPack, QString> {
        IndexedPack pack;
        pack.addonId = addonId;
        const auto object = Json::requireObject(bytes, QStringLiteral("Document"));
        if (!object)
            return std::unexpected(object.error());
        const auto data = Json::requireIsType<QJsonObject>(*object, QStringLiteral("data"));
        if (!data)
            return std::unexpected(data.error());
        if (auto read = Flame::Parse::loadIndexedPack(pack, *data); !read)
            return std::unexpected(read.error());
        return pack;
    };
    return {getSpec(url), parse};
}

std::optional<ResourceAPI::Call<bool>> FlameAPI::getProjectExtra(IndexedPack& pack) const
{
    const QUrl url(QStringLiteral("%1/mods/%2/description").arg(apiBase(), segment(pack.addonId.toString())));
    // Holds a pointer to the caller's pack, which must stay alive and in place until the reply has
    // been parsed.
    auto parse = [record = &pack](const QByteArray& bytes) -> std::expected<bool, QString> {
        const auto document = Json::requireDocument(bytes, QStringLiteral("Flame::ModDescription"));
        if (!document)
            return std::unexpected(document.error());
        // A missing or non-text "data" turns into an empty body and is not an error.
        record->body = document->object().value(QLatin1String("data")).toString();
        // The links may have been filled in earlier. One link or a body is enough to mark the
        // extra data as loaded; when all four are empty the flag is left as it was, though the
        // call still succeeds.
        if (!record->issuesUrl.isEmpty() || !record->sourceUrl.isEmpty() || !record->wikiUrl.isEmpty() || !record->body.isEmpty())
            record->extraDataLoaded = true;
        return true;
    };
    return Call<bool>{getSpec(url), parse};
}

ResourceAPI::Call<QList<IndexedPack>> FlameAPI::searchProjects(const SearchArgs& args) const
{
    return {getSpec(searchProjectsURL(args)), [](const QByteArray& bytes) {
                return readSearchPage(bytes, QStringLiteral("Flame project search"), QStringLiteral("data"), Flame::Parse::loadIndexedPack);
            }};
}

QUrl FlameAPI::searchProjectsURL(const SearchArgs& args)
{
    QStringList parameters{QStringLiteral("classId=%1").arg(classIdOf(args.type)), QStringLiteral("index=%1").arg(args.offset),
                           QStringLiteral("pageSize=%1").arg(pageSize)};
    // Encoded as one value: "&" or "#" in the text must not add a parameter or cut the query off.
    if (args.search)
        parameters.append(QStringLiteral("searchFilter=") + QString::fromLatin1(QUrl::toPercentEncoding(*args.search)));
    if (args.sorting)
        parameters.append(QStringLiteral("sortField=%1").arg(args.sorting->index));
    parameters.append(QStringLiteral("sortOrder=desc"));
    QSet<ModLoaderType> loaders = args.loaders;
    // Removed before the test for emptiness, so a search for data packs alone sends no loader
    // filter at all. {Fabric, Quilt, DataPack} gives the ids 4 and 5, in no fixed order.
    loaders.remove(ModLoaderType::DataPack);
    if (!loaders.isEmpty()) {
        QStringList ids;
        for (ModLoaderType loader : std::as_const(loaders)) {
            // A loader without an id is skipped, since 0 stands for "none" in this code and is not
            // a value to search for.
            if (const int id = loaderIdOf(loader))
                ids.append(QString::number(id));
        }
        parameters.append(QStringLiteral("modLoaderTypes=[%1]").arg(ids.join(QLatin1Char(','))));
    }
    if (args.categoryIds && !args.categoryIds->isEmpty())
        parameters.append(QStringLiteral("categoryIds=[%1]").arg(args.categoryIds->join(QLatin1Char(','))));
    // Only the first of the requested game versions is sent; the others do not affect the search.
    if (args.versions && !args.versions->empty())
        parameters.append(QStringLiteral("gameVersion=") + args.versions->front().toString());
    return QUrl(QStringLiteral("%1/mods/search?gameId=432&%2").arg(apiBase(), parameters.join(QLatin1Char('&'))), QUrl::TolerantMode);
}

std::optional<QString> FlameAPI::getVersionsURL(const VersionSearchArgs& args) const
{
    const QString addonId = args.pack ? args.pack->addonId.toString() : QString();
    QString url = QStringLiteral("%1/mods/%2/files?pageSize=10000").arg(apiBase(), segment(addonId));
    // As in the search, only the first game version narrows the list, and without one the files of
    // all game versions are asked for.
    if (args.mcVersions && !args.mcVersions->empty())
        url += QStringLiteral("&gameVersion=") + args.mcVersions->front().toString();
    return url + singleLoaderParameter(args.loaders, ModLoaderType::DataPack);
}

std::optional<QString> FlameAPI::getDependencyURL(const DependencySearchArgs& args) const
{
    // Unlike getVersionsURL, this always names a game version and leaves no loader out of the
    // filter.
    return QStringLiteral("%1/mods/%2/files?pageSize=10000&gameVersion=%3")
               .arg(apiBase(), segment(args.dependency.addonId.toString()), args.mcVersion.toString()) +
           singleLoaderParameter(args.loaders, std::nullopt);
}

std::expected<IndexedVersion, QString> FlameAPI::loadIndexedPackVersion(const QJsonObject& obj, ResourceType type) const
{
    auto version = FlameMod::loadIndexedPackVersion(obj);
    // A parse error passes through unchanged for each type; the check below concerns texture packs
    // only.
    if (!version || type != ResourceType::TEXTURE_PACK)
        return version;
    // Texture packs stopped working with 1.6, when resource packs replaced them.
    const Version lastTexturePackVersion(QStringLiteral("1.6"));
    // One old game version is enough: a file for 1.5.2 and 1.12 passes, a file for 1.12 alone does
    // not. A file that lists no game version does not pass either.
    const bool forOldGame = std::any_of(version->mcVersion.cbegin(), version->mcVersion.cend(),
                                        [&](const QString& gameVersion) { return Version(gameVersion) <= lastTexturePackVersion; });
    // A rejected file comes back as a default-constructed version, not as an error, so the caller
    // has to recognise the empty record.
    return forOldGame ? version : IndexedVersion();
}

ResourceAPI::JobAndReply FlameAPI::getModCategories() const
{
    return getCategories(ResourceType::MOD);
}

QList<ModPlatform::Category> FlameAPI::loadModCategories(const QByteArray& response) const
{
    QList<ModPlatform::Category> categories;
    // Returns a copy of what has been read so far: if the third entry is malformed, the caller
    // gets the first two. An error in the outer document gives an empty list, and only the log
    // tells that apart from a reply without categories.
    auto failed = [&](const QString& error) {
        qCritical().noquote() << "Failed to parse response from categories:" << error;
        qDebug().noquote() << replyForLog(response);
        return categories;
    };
    const auto object = Json::requireObject(response, QStringLiteral("Document"));
    if (!object)
        return failed(object.error());
    const auto data = Json::requireIsType<QJsonArray>(*object, QStringLiteral("data"));
    if (!data)
        return failed(data.error());
    for (const QJsonValue& value : *data) {
        const auto entry = Json::requireIsType<QJsonObject>(value, QStringLiteral("Value"));
        if (!entry)
            return failed(entry.error());
        const auto id = Json::requireIsType<int>(*entry, QStringLiteral("id"));
        if (!id)
            return failed(id.error());
        const auto name = Json::requireIsType<QString>(*entry, QStringLiteral("name"));
        if (!name)
            return failed(name.error());
        // The number is stored as decimal text because a search joins category ids as strings.
        categories.append({*name, QString::number(*id)});
    }
    return categories;
}

ResourceAPI::JobAndReply FlameAPI::getCategories(ResourceType type)
{
    auto job = singleRequestJob(QStringLiteral("Flame::GetCategories"),
                                getRequest(QStringLiteral("/categories?gameId=432&classId=%1").arg(classIdOf(type))));
    QObject::connect(job.first.get(), &Task::failed, job.first.get(),
                     [](const QString& reason) { qDebug().noquote() << "Flame failed to get categories:" << reason; });
    return job;
}

ResourceType FlameAPI::getResourceType(int classId)
{
    for (const auto& [type, known] : g_classIDMappings) {
        if (known == classId)
            return type;
    }
    // A class id missing from the table is reported as UNKNOWN, so callers must expect that value.
    return ResourceType::UNKNOWN;
}

ResourceAPI::JobAndReply FlameAPI::getFiles(const QList<QString>& fileIds)
{
    const QByteArray body = listBody("fileIds", fileIds);
    auto job = singleRequestJob(QStringLiteral("Flame::GetFiles"), postRequest(QStringLiteral("/mods/files"), body));
    logFailure(job.first, QString::fromUtf8(body));
    return job;
}

ResourceAPI::JobAndReply FlameAPI::getFile(const QString& addonId, const QString& fileId)
{
    auto job = singleRequestJob(QStringLiteral("Flame::GetFile"),
                                getRequest(QStringLiteral("/mods/%1/files/%2").arg(segment(addonId), segment(fileId))));
    logFailure(job.first, QStringLiteral("Flame API file failure %1 %2").arg(addonId, fileId));
    return job;
}

ResourceAPI::JobAndReply FlameAPI::matchFingerprints(const QList<unsigned int>& fingerprints)
{
    // listBody writes strings only, so 123 is sent as "123" inside the array.
    QStringList values;
    values.reserve(fingerprints.size());
    for (unsigned int fingerprint : fingerprints)
        values.append(QString::number(fingerprint));
    return singleRequestJob(QStringLiteral("Flame::MatchFingerprints"),
                            postRequest(QStringLiteral("/fingerprints"), listBody("fingerprints", values)));
}

// Blocks the caller, but events are still handled meanwhile, so other code can run before this
// returns. A failed request or an unreadable reply gives an empty text, the same as an empty
// changelog.
QString FlameAPI::getModFileChangelog(int modId, int fileId)
{
    auto [job, reply] = singleRequestJob(QStringLiteral("Flame::FileChangelog"),
                                         getRequest(QStringLiteral("/mods/%1/files/%2/changelog").arg(modId).arg(fileId)));
    QString changelog;
    // The loop is the context of both connections, so nothing reaches this frame once it has returned.
    QEventLoop loop;
    // The reply pointer is copied into the lambda; it stays valid because the local job keeps the
    // request, and with it the sink, alive until this method returns.
    QObject::connect(job.get(), &Task::succeeded, &loop, [&changelog, reply = reply] {
        const auto document = Json::requireDocument(*reply, QStringLiteral("Flame::FileChangelog"));
        if (!document) {
            qWarning().noquote() << "Error while parsing JSON response from Flame::FileChangelog:" << document.error();
            qWarning().noquote() << replyForLog(*reply);
            return;
        }
        changelog = document->object().value(QLatin1String("data")).toString();
    });
    QObject::connect(job.get(), &Task::finished, &loop, &QEventLoop::quit);
    job->start();
    // The job may finish inside start(). Its quit() then came before the loop was running and had
    // no effect, so entering the loop would wait for a signal that is already past.
    if (!job->isFinished())
        loop.exec();
    // The loop also ends when the program quits; the job must not go on without its receiver.
    if (job->isRunning())
        job->abort();
    return changelog;
}

std::optional<IndexedVersion> FlameAPI::getLatestVersion(const QList<IndexedVersion>& versions,
                                                         const QSet<ModLoaderType>& preferredLoaders,
                                                         const QSet<ModLoaderType>& recordedLoaders,
                                                         bool checkLoaders,
                                                         std::vector<IndexedVersionType> allowedTypes)
{
    auto allowed = [&allowedTypes](const IndexedVersion& version) {
        // An empty list of types allows every type.
        return allowedTypes.empty() || std::find(allowedTypes.begin(), allowedTypes.end(), version.versionType) != allowedTypes.end();
    };
    auto offer = [](const IndexedVersion*& held, const IndexedVersion& candidate) {
        if (!held || isNewer(candidate, *held))
            held = &candidate;
    };

    // Without the loader check the newest allowed file wins, whatever loaders it names.
    if (!checkLoaders) {
        const IndexedVersion* newest = nullptr;
        for (const IndexedVersion& version : versions) {
            if (allowed(version))
                offer(newest, version);
        }
        return newest ? std::optional(*newest) : std::nullopt;
    }

    // The newest file per loader; key 0 holds the newest file that names no loader.
    constexpr int noLoader = 0;
    // Holds pointers into versions, so nothing is copied until the result is returned. A file that
    // names several loaders is offered to each of them, and one file can therefore fill several
    // places.
    std::array<const IndexedVersion*, 256> newestFor{};
    for (const IndexedVersion& version : versions) {
        if (!allowed(version))
            continue;
        if (version.loaders.isEmpty())
            offer(newestFor[noLoader], version);
        for (ModLoaderType loader : version.loaders)
            offer(newestFor[loader.value()], version);
    }
    // Counts all loaders that have a file, including those in neither set, as well as the place
    // for files without a loader.
    const auto keysHeld = std::count_if(newestFor.begin(), newestFor.end(), [](const IndexedVersion* held) { return held != nullptr; });

    QList<int> order;
    // Preferred loaders come before recorded ones, and files without a loader come last. A loader
    // in both sets is merely looked up again. Files that name only other loaders are never chosen,
    // so the result can be empty although allowed files exist.
    for (const auto& loaders : {preferredLoaders, recordedLoaders}) {
        for (ModLoaderType loader : ascending(loaders))
            order.append(loader.value());
    }
    order.append(noLoader);
    for (int key : std::as_const(order)) {
        const IndexedVersion* chosen = newestFor[key];
        if (!chosen)
            continue;
        // A file without loader information beats an older one of the only loader the project has files for.
        const IndexedVersion* loaderless = newestFor[noLoader];
        // Exactly two places held means this loader and the loaderless one. With a Fabric file
        // from 1 May and a loaderless file from 3 May, the loaderless one is returned; if a Forge
        // file exists as well, the count is 3 and the Fabric file stays the choice.
        if (key != noLoader && loaderless && keysHeld == 2 && isNewer(*loaderless, *chosen))
            return *loaderless;
        return *chosen;
    }
    return std::nullopt;
}
