/*
 * Runs a file hash as a task. executeTask starts the pool job, the job leaves its digest in
 * m_digest, and jobFinished then publishes it or ends the task as failed or aborted. The
 * createHasher functions choose the algorithm.
 */
#include "platforms/Hasher.h"

#include <QDebug>

#include "platforms/ProviderCapabilities.h"

namespace Hashing {

Hasher::Hasher(QString path, QString algorithm) : Hasher(std::move(path), algorithmFromString(algorithm)) {}

Hasher::Hasher(QString path, Algorithm algorithm) : Task(true), m_path(std::move(path)), m_algorithm(algorithm) {}

void Hasher::executeTask()
{
    m_result.clear();
    m_job.start([this](QPromise<PoolJob::Result>& promise) -> PoolJob::Result {
        // The hash function gets a cancel check to call while it works. The digest goes to
        // m_digest, so getResult never reads a string the pool thread is writing.
        m_digest = hash(m_path, m_algorithm, [&promise] { return promise.isCanceled(); });
        return {};
    });
}

bool Hasher::abort()
{
    // Only cancels the job; the aborted signal comes from jobFinished.
    return m_job.cancel();
}

void Hasher::jobFinished()
{
    // Tested before the digest, since a cancelled job may leave it empty and would otherwise be
    // reported as a failure.
    if (m_job.isCanceled()) {
        emitAborted();
        return;
    }
    m_result = m_digest;
    if (m_result.isEmpty()) {
        emitFailed(QStringLiteral("Empty hash!"));
        return;
    }
    Q_EMIT resultsReady(m_result);
    emitSucceeded();
}

Hasher::Ptr createHasher(QString path, ModPlatform::ResourceProvider provider)
{
    switch (provider) {
        case ModPlatform::ResourceProvider::MODRINTH:
            return makeShared<Hasher>(std::move(path), ModPlatform::ProviderCapabilities::hashType(provider).first());
        case ModPlatform::ResourceProvider::FLAME:
            // The fingerprint, not the platform's preferred digest: lookups go by fingerprint.
            return makeShared<Hasher>(std::move(path), Algorithm::Murmur2);
    }
    qCritical() << "[Hashing]"
                << "Unrecognized mod platform!";
    return nullptr;
}

Hasher::Ptr createHasher(QString path, QString algorithm)
{
    return makeShared<Hasher>(std::move(path), std::move(algorithm));
}

}  // namespace Hashing
