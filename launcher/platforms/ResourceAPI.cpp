#include "platforms/ResourceAPI.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "platforms/FlameAPI.h"
#include "platforms/ModrinthAPI.h"
#include "utils/Json.h"

using ModPlatform::IndexedVersion;

namespace {

constexpr qsizetype maxLoggedReply = 4096;

QByteArray cutForLog(const QByteArray& reply)
{
    if (reply.size() <= maxLoggedReply)
        return reply;
    return reply.left(maxLoggedReply) + QByteArrayLiteral("... (%1 bytes in all)").replace("%1", QByteArray::number(reply.size()));
}

using FailHandler = std::function<void(const QString&, int)>;

// One GET of a version list or dependency answer in a job of its own.
struct VersionCall {
    NetJob::Ptr job;
    Net::Request::Ptr request;
    QByteArray* reply = nullptr;
};

VersionCall makeVersionCall(const QString& jobName, const QString& address)
{
    auto [request, reply] = Net::Request::makeByteArray(QUrl(address), Net::Request::Option::ApiHeaders);
    auto job = makeShared<NetJob>(jobName);
    job->addNetAction(request);
    return {job, request, reply};
}

bool hasHandlers(bool onSucceed, bool onFail, const char* driver)
{
    if (onSucceed && onFail)
        return true;
    qWarning().noquote() << driver << "called without an onSucceed or onFail handler; no job was made";
    return false;
}

// The job's reason, with the HTTP status of its first failed request (-1 when there is none).
void connectFailure(const NetJob::Ptr& job, const FailHandler& onFail)
{
    QObject::connect(job.get(), &Task::failed, job.get(), [onFail, weak = QPointer<NetJob>(job.get())](const QString& reason) {
        int status = -1;
        if (weak) {
            const auto failed = weak->getFailedActions();
            if (!failed.isEmpty() && failed.first())
                status = failed.first()->replyStatusCode();
        }
        onFail(reason, status);
    });
}

// A reply that is not JSON is logged and reported through onFail, so that whoever waits for the lookup
// learns that it ended.
void reportUnreadable(const VersionCall& call, const char* warning, const QString& error, const FailHandler& onFail)
{
    qWarning().noquote() << warning << error;
    qWarning().noquote() << cutForLog(*call.reply);
    onFail(error, call.request->replyStatusCode());
}

// The answer as JSON. The reply's bytes go once read: the document holds it all.
std::optional<QJsonDocument> readDocument(const VersionCall& call, const QString& what, const char* warning, const FailHandler& onFail)
{
    auto document = Json::requireDocument(*call.reply, what);
    if (!document) {
        reportUnreadable(call, warning, document.error(), onFail);
        return std::nullopt;
    }
    *call.reply = QByteArray();
    return std::move(*document);
}

// CurseForge wraps lists in "data"; Modrinth sends the array itself. The rest of the document goes
// with it, so that the array is all that is left of it.
QJsonArray takeList(std::optional<QJsonDocument>& document)
{
    const QJsonDocument taken = *std::exchange(document, std::nullopt);
    if (taken.isObject())
        return taken.object().value(QStringLiteral("data")).toArray();
    return taken.array();
}

// Which versions a lookup keeps; a missing project id is the requested one.
struct VersionFilter {
    const ResourceAPI& api;
    ModPlatform::ResourceType type;
    QVariant addonId;
    std::function<bool(const IndexedVersion&)> keep;
};

// A version object the platform's reader rejects is logged and skipped.
void addVersion(QList<IndexedVersion>& versions, const VersionFilter& filter, const QJsonObject& object)
{
    auto version = filter.api.loadIndexedPackVersion(object, filter.type);
    if (!version) {
        qWarning().noquote() << "Error while reading" << filter.api.debugName() << "resource version:" << version.error();
        return;
    }
    if (!version->addonId.isValid())
        version->addonId = filter.addonId;
    if (filter.keep(*version))
        versions.append(std::move(*version));
}

QList<IndexedVersion> newestFirst(QList<IndexedVersion> versions)
{
    // Sorted by position, so that each record moves once however long the list.
    std::vector<qsizetype> order(versions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&read = std::as_const(versions)](qsizetype a, qsizetype b) { return read[a].date > read[b].date; });
    QList<IndexedVersion> sorted;
    sorted.reserve(versions.size());
    for (qsizetype index : order)
        sorted.append(std::move(versions[index]));
    return sorted;
}

// The versions the filter keeps, newest first. Each object goes once read, so that the answer shrinks
// while the list grows.
QList<IndexedVersion> readVersions(QJsonArray candidates, const VersionFilter& filter)
{
    QList<IndexedVersion> versions;
    versions.reserve(candidates.size());
    while (!candidates.isEmpty())
        addVersion(versions, filter, candidates.takeAt(0).toObject());
    return newestFirst(std::move(versions));
}

// The versions the filter keeps of an answer of any length, newest first, without the parsed form of
// the whole answer beside the list (it takes several times the reply's size): an array, Modrinth's
// answer, is parsed element by element, anything else as one document that lets go of what was read.
std::optional<QList<IndexedVersion>> readVersionList(const VersionCall& call, const VersionFilter& filter, const FailHandler& onFail)
{
    const QString what = QStringLiteral("ResourceAPI::getProjectVersions");
    const char* warning = "Error while parsing JSON response for getting versions:";
    const auto elements = Json::arrayElements(*call.reply);
    if (!elements) {
        auto document = readDocument(call, what, warning, onFail);
        if (!document)
            return std::nullopt;
        return readVersions(takeList(document), filter);
    }
    QList<IndexedVersion> versions;
    versions.reserve(elements->size());
    for (const QByteArrayView element : *elements) {
        const auto value = Json::requireElement(*call.reply, element, what);
        if (!value) {
            reportUnreadable(call, warning, value.error(), onFail);
            return std::nullopt;
        }
        addVersion(versions, filter, value->toObject());
    }
    *call.reply = QByteArray();
    return newestFirst(std::move(versions));
}

}  // namespace

std::expected<QList<ModPlatform::IndexedPack>, QString> ResourceAPI::readSearchPage(const QByteArray& bytes,
                                                                                    const QString& documentName,
                                                                                    const QString& arrayKey,
                                                                                    PackReader readPack)
{
    const auto document = Json::requireDocument(bytes, documentName);
    if (!document)
        return std::unexpected(document.error());
    const auto object = Json::requireObject(*document, QStringLiteral("Document"));
    if (!object)
        return std::unexpected(object.error());
    const auto entries = Json::requireIsType<QJsonArray>(*object, arrayKey);
    if (!entries)
        return std::unexpected(entries.error());
    QList<ModPlatform::IndexedPack> packs;
    packs.reserve(entries->size());
    for (const QJsonValue& entry : *entries) {
        ModPlatform::IndexedPack pack;
        if (auto read = readPack(pack, entry.toObject()); !read)
            return std::unexpected(read.error());
        packs.append(std::move(pack));
    }
    return packs;
}

QByteArray ResourceAPI::replyForLog(const QByteArray& reply)
{
    return cutForLog(reply);
}

ResourceAPI::JobAndReply ResourceAPI::singleRequestJob(const QString& name, const std::pair<Net::Request::Ptr, QByteArray*>& request)
{
    auto job = makeShared<NetJob>(name);
    job->addNetAction(request.first);
    return {job, request.second};
}

const ResourceAPI& ResourceAPI::forProvider(ModPlatform::ResourceProvider provider)
{
    if (provider == ModPlatform::ResourceProvider::FLAME)
        return FlameAPI::get();
    return ModrinthAPI::get();
}

QString ResourceAPI::debugName() const
{
    return QStringLiteral("External resource API");
}

std::optional<ResourceAPI::Call<bool>> ResourceAPI::getProjectExtra(ModPlatform::IndexedPack&) const
{
    return std::nullopt;
}

std::pair<NetJob::Ptr, ModPlatform::IndexedPack*> ResourceAPI::getProjectTask(const QString& addonId,
                                                                              bool withExtraData,
                                                                              bool askRetry) const
{
    auto [request, pack] = Net::RPC::make<ModPlatform::IndexedPack>(getProject(addonId));
    if (!request) {
        qWarning().noquote() << debugName() << "cannot request the project" << addonId;
        return {nullptr, nullptr};
    }
    auto job = makeShared<NetJob>(QStringLiteral("%1::GetProject").arg(addonId));
    job->setAskRetry(askRetry);
    job->addNetAction(request);
    // The extra data request, if any, must run after the project request it completes.
    job->setMaxConcurrent(1);
    pack->addonId = addonId;
    if (withExtraData) {
        if (auto extra = getProjectExtra(*pack)) {
            if (auto extraRequest = Net::RPC::make<bool>(*extra).first)
                job->addNetAction(extraRequest);
        }
    }
    return {job, pack};
}

std::pair<NetJob::Ptr, QList<ModPlatform::IndexedPack>*> ResourceAPI::searchProjectsTask(const SearchArgs& args) const
{
    auto job = makeShared<NetJob>(QStringLiteral("%1::Search").arg(debugName()));
    auto [request, results] = Net::RPC::make<QList<ModPlatform::IndexedPack>>(searchProjects(args));
    if (request)
        job->addNetAction(request);
    return {job, results};
}

NetJob::Ptr ResourceAPI::getProjectVersions(const VersionSearchArgs& args, const Callback<QList<IndexedVersion>>& callbacks) const
{
    if (!hasHandlers(bool(callbacks.onSucceed), bool(callbacks.onFail), "getProjectVersions"))
        return {};
    if (!args.pack) {
        qWarning() << "getProjectVersions called without a project; no job was made";
        return {};
    }
    const auto address = getVersionsURL(args);
    if (!address)
        return {};

    const VersionCall call = makeVersionCall(QStringLiteral("%1::Versions").arg(args.pack->name), *address);
    connectFailure(call.job, callbacks.onFail);
    if (callbacks.onAbort)
        QObject::connect(call.job.get(), &Task::aborted, call.job.get(), callbacks.onAbort);
    QObject::connect(call.job.get(), &Task::succeeded, call.job.get(), [this, call, args, callbacks] {
        // Files whose download the platform withholds cannot be installed from a list.
        const VersionFilter filter{*this, args.resourceType, args.pack->addonId, [](const IndexedVersion& version) {
                                       return version.fileId.isValid() && !version.downloadUrl.isEmpty();
                                   }};
        auto versions = readVersionList(call, filter, callbacks.onFail);
        if (versions)
            callbacks.onSucceed(*versions);
    });
    return call.job;
}

NetJob::Ptr ResourceAPI::getDependencyVersion(const DependencySearchArgs& args, const Callback<IndexedVersion>& callbacks) const
{
    if (!hasHandlers(bool(callbacks.onSucceed), bool(callbacks.onFail), "getDependencyVersion"))
        return {};
    const auto address = getDependencyURL(args);
    if (!address)
        return {};

    const VersionCall call = makeVersionCall(QStringLiteral("%1::Dependency").arg(args.dependency.addonId.toString()), *address);
    connectFailure(call.job, callbacks.onFail);
    QObject::connect(call.job.get(), &Task::succeeded, call.job.get(), [this, call, args, callbacks] {
        auto document = readDocument(call, QStringLiteral("ResourceAPI::getDependencyVersions"),
                                     "Error while parsing JSON response for getting dependency version:", callbacks.onFail);
        if (!document)
            return;
        const bool singleVersion = !args.dependency.version.isEmpty() && document->isObject();
        QJsonArray candidates = singleVersion ? QJsonArray{document->object()} : takeList(document);
        const VersionFilter filter{*this, ModPlatform::ResourceType::MOD, args.dependency.addonId, [&args](const IndexedVersion& version) {
                                       return version.fileId.isValid() &&
                                              (version.loaders.isEmpty() || version.loaders.intersects(args.loaders));
                                   }};
        const auto versions = readVersions(std::move(candidates), filter);
        IndexedVersion newest = versions.isEmpty() ? IndexedVersion() : versions.first();
        callbacks.onSucceed(newest);
    });
    return call.job;
}
