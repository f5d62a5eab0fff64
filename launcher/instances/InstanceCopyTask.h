#pragma once

#include "instances/InstanceCopyPrefs.h"
#include "instances/InstanceTask.h"
#include "tasks/PoolJob.h"
#include "utils/Filters.h"

class BaseInstance;

// Makes a new instance from an existing one in the staging folder, on the thread pool: a plain copy,
// a copy-on-write clone, or symbolic or hard links to the source's files, leaving out what the
// preferences exclude. The new instance gets its name, icon and a UUID of its own.
class InstanceCopyTask : public InstanceTask {
    Q_OBJECT

public:
    InstanceCopyTask(BaseInstance* origInstance, const InstanceCopyPrefs& prefs);
    ~InstanceCopyTask() override;

public Q_SLOTS:
    // Stops a running copy; the task ends once the copy has stopped writing.
    bool abort() override;

protected:
    void executeTask() override;

private:
    using Result = PoolJob::Result;

    Result copyFiles(QPromise<Result>& promise);
    bool cloneMode(const Filters::Filter& excluded);
    bool linkMode(const Filters::Filter& excluded);
    bool copyMode(const Filters::Filter& excluded);
    // Counts one handled entry towards the progress.
    void stepDone();
    void copyFinished();
    void copyAborted();
    void allowSourceLinks(BaseInstance& instance);

    BaseInstance* m_origInstance;
    // Read on the pool thread; fixed before the copy starts.
    QString m_sourceRoot;
    QString m_sourceGameRoot;
    Filters::Filter m_matcher;
    bool m_keepPlaytime;
    bool m_useLinks;
    bool m_useHardLinks;
    bool m_copySaves;
    bool m_linkRecursively;
    bool m_useClone;
    qint64 m_done = 0;
    qint64 m_total = 0;
    // Last: its work uses the fields above, so it ends before they go.
    PoolJob m_job{this, [this] { copyFinished(); }};
};
