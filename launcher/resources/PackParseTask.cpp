#include "resources/PackParseTask.h"

PackParseTask::PackParseTask(int token, Kind kind) : Task(false), m_token(token), m_kind(std::move(kind)) {}

bool PackParseTask::abort()
{
    if (!m_kind.abortable)
        return false;
    m_aborted = true;
    return true;
}

void PackParseTask::executeTask()
{
    if (!m_kind.read()) {
        emitFailed(m_kind.failureReason);
        return;
    }
    if (m_aborted)
        emitAborted();
    else
        emitSucceeded();
}
