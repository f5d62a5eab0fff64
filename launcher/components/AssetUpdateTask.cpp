/*
 * Runs two downloads one after the other: first the asset index the launch profile names, then the
 * objects which that index lists and the store lacks. The first job's success handler reads the
 * index back from disk and starts the second job. The index id is checked in both steps, since
 * each step takes it from the profile afresh. Each step either hands over to a job or ends the
 * task with success or failure.
 */
#include "components/AssetUpdateTask.h"

#include "buildconfig/BuildConfig.h"
#include "components/AssetsUtils.h"
#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "net/ChecksumValidator.h"
#include "net/HttpMetaCache.h"
#include "versionfiles/LaunchProfile.h"

#include <QDebug>
#include <QUrl>

namespace {

const QString cacheBase = QStringLiteral("asset_indexes");

}  // namespace

AssetUpdateTask::AssetUpdateTask(GameInstance* instance) : GameFilesTask(instance) {}

QString AssetUpdateTask::resourceUrl()
{
    return AssetsUtils::resourceBaseUrl();
}

QString AssetUpdateTask::checkedIndexId()
{
    const QString id = m_inst->getPackProfile()->getProfile()->getMinecraftAssets()->id;
    // The id comes from a version file and becomes "<id>.json" in the store.
    if (!AssetsUtils::isValidIndexId(id)) {
        emitFailed(tr("The asset index id \"%1\" cannot name a file of the asset store.").arg(id));
        // The failure is already reported here, so callers just return on an empty id and must not
        // report it again.
        return QString();
    }
    return id;
}

void AssetUpdateTask::executeTask()
{
    setStatus(tr("Updating assets index..."));
    const auto assets = m_inst->getPackProfile()->getProfile()->getMinecraftAssets();
    const QString id = checkedIndexId();
    if (id.isEmpty())
        return;
    HttpMetaCache* cache = metacache();
    if (!cache) {
        emitFailed(tr("Cannot download the assets index: there is no download cache."));
        return;
    }
    auto job = makeJob(tr("Asset index for %1").arg(m_inst->name()));
    auto entry = cache->resolveEntry(cacheBase, id + QStringLiteral(".json"));
    // Asked again on every run; a cached copy makes it a conditional request.
    entry->stale = true;
    qDebug() << "Asset index SHA1:" << assets->sha1;
    auto request = Net::Request::makeCached(QUrl(assets->url), entry, Net::Request::Option::ApiHeaders);
    // The expected hash comes from the profile, so an index that differs from what the version
    // file promises does not pass.
    request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, assets->sha1));
    job->addNetAction(request);
    qDebug().noquote() << "Starting asset index download for" << m_inst->name();
    startJob(
        job, [this] { assetIndexFinished(); }, [this](const QString& reason) { assetIndexFailed(reason); });
}

void AssetUpdateTask::assetIndexFinished()
{
    qDebug().noquote() << "Finished asset index download for" << m_inst->name();
    const QString id = checkedIndexId();
    if (id.isEmpty())
        return;
    AssetsIndex index;
    if (!AssetsUtils::loadAssetsIndexJson(id, QStringLiteral("assets/indexes/") + id + QStringLiteral(".json"), index)) {
        // Forget the cached copy of an index that cannot be read, so that the next run does not
        // rely on it.
        if (HttpMetaCache* cache = metacache())
            cache->evictEntry(cache->resolveEntry(cacheBase, id + QStringLiteral(".json")));
        emitFailed(tr("Failed to read the assets index!"));
        return;
    }
    const NetJob::Ptr job = index.getDownloadJob();
    // No job means that the store already holds all the objects, so the task is done.
    if (!job) {
        emitSucceeded();
        return;
    }
    const QString base = resourceUrl();
    // A server set by the override is shown by its host alone, without scheme, port or path.
    const QString source = base == BuildConfig.resourceBaseUrl ? tr("Mojang") : QUrl(base).host(QUrl::FullyDecoded);
    setStatus(tr("Getting the asset files from %1...").arg(source));
    startJob(
        job, [this] { emitSucceeded(); }, [this](const QString& reason) { assetsFailed(reason); });
}

void AssetUpdateTask::assetIndexFailed(const QString& reason)
{
    qDebug().noquote() << m_inst->name() << ": Failed asset index download";
    emitFailed(tr("Failed to download the assets index:\n%1").arg(reason));
}

void AssetUpdateTask::assetsFailed(const QString& reason)
{
    emitFailed(tr("Failed to download assets:\n%1").arg(reason));
}
