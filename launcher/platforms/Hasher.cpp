#include "platforms/Hasher.h"

#include <QDebug>
#include <QPromise>
#include <QtConcurrent>

#include "platforms/ProviderCapabilities.h"

namespace Hashing {

Hasher::Hasher(QString path, QString algorithm) : Hasher(std::move(path), algorithmFromString(algorithm)) {}

Hasher::Hasher(QString path, Algorithm algorithm) : Task(true), m_path(std::move(path)), m_algorithm(algorithm)
{
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &Hasher::jobFinished);
}

Hasher::~Hasher()
{
    m_watcher.disconnect(this);
    m_future.cancel();
    m_future.waitForFinished();
}

void Hasher::executeTask()
{
    m_result.clear();
    // The job gets copies: it never touches the task, which may be gone by the time a cancelled job ends.
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [path = m_path, algorithm = m_algorithm](QPromise<QString>& promise) {
        promise.addResult(hash(path, algorithm, [&promise] { return promise.isCanceled(); }));
    });
    m_watcher.setFuture(m_future);
}

bool Hasher::abort()
{
    if (!m_future.isRunning())
        return false;
    m_future.cancel();
    return true;
}

void Hasher::jobFinished()
{
    if (m_future.isCanceled()) {
        emitAborted();
        return;
    }
    m_result = m_future.resultCount() > 0 ? m_future.result() : QString();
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
