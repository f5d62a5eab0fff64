#include "resources/LocalModParseTask.h"

#include "resources/Mod.h"
#include "resources/ModUtils.h"

LocalModParseTask::LocalModParseTask(int token, ResourceType type, const QFileInfo& modFile)
    : Task(false), m_token(token), m_type(type), m_modFile(modFile)
{
}

bool LocalModParseTask::abort()
{
    m_aborted = true;
    return true;
}

void LocalModParseTask::executeTask()
{
    m_job.start([this](QPromise<PoolJob::Result>&) -> PoolJob::Result {
        // A mod of its own, so the model's record is only ever written on the model's thread.
        Mod mod(m_modFile);
        ModUtils::process(mod);
        m_result->details = mod.details();
        return {};
    });
}

void LocalModParseTask::finish()
{
    if (m_aborted)
        emitAborted();
    else
        emitSucceeded();
}
