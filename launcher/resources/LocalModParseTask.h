#pragma once

#include <QFileInfo>

#include <atomic>
#include <memory>

#include "resources/ModDetails.h"
#include "resources/Resource.h"
#include "tasks/PoolJob.h"
#include "tasks/Task.h"

// Reads one mod file's metadata on the global thread pool and ends on its own thread. It never fails: a
// file without metadata gives empty details. An abort does not interrupt the reading; the task then ends
// aborted.
class LocalModParseTask : public Task {
    Q_OBJECT
public:
    struct Result {
        ModDetails details;
    };
    using ResultPtr = std::shared_ptr<Result>;

    LocalModParseTask(int token, ResourceType type, const QFileInfo& modFile);

    bool canAbort() const override { return true; }
    bool abort() override;
    ResultPtr result() const { return m_result; }
    int token() const { return m_token; }

protected:
    void executeTask() override;

private:
    void finish();

    int m_token;
    ResourceType m_type;
    QFileInfo m_modFile;
    ResultPtr m_result = std::make_shared<Result>();
    std::atomic_bool m_aborted = false;
    // Last, so that it waits for the reading before the members the reading uses go.
    PoolJob m_job{this, [this] { finish(); }};
};
