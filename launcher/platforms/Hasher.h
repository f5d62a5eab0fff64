#pragma once

#include <QString>

#include "platforms/ResourceProvider.h"
#include "tasks/PoolJob.h"
#include "tasks/Task.h"
#include "utils/Hashing.h"

namespace Hashing {

// Hashes one file on the global thread pool and reports the digest on its own thread: resultsReady, then
// success. A file that cannot be read to its end fails the task with "Empty hash!"; an abort ends it as
// aborted and drops the digest.
class Hasher : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<Hasher>;

    Hasher(QString path, QString algorithm);
    Hasher(QString path, Algorithm algorithm);

    // The digest once the task succeeded; empty before.
    QString getResult() const { return m_result; }
    QString getPath() const { return m_path; }

public Q_SLOTS:
    bool abort() override;

Q_SIGNALS:
    void resultsReady(QString hash);

protected:
    void executeTask() override;

private:
    void jobFinished();

    QString m_result;
    QString m_path;
    Algorithm m_algorithm;
    // Written by the job, read once it has ended.
    QString m_digest;
    // Last: destroying it cancels the job and waits for it, so that no read of the file outlives the task.
    PoolJob m_job{this, [this] { jobFinished(); }};
};

// The hasher for a platform's lookups: SHA-512 for Modrinth, the fingerprint (murmur2) for CurseForge;
// null for any other value.
Hasher::Ptr createHasher(QString path, ModPlatform::ResourceProvider provider);
Hasher::Ptr createHasher(QString path, QString algorithm);

}  // namespace Hashing
