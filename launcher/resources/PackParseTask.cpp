/*
 * Runs the reader to its end and only then looks at the abort flag, so a failed read reports its
 * reason even after an abort.
 */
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
    if (auto read = m_kind.read(); !read) {
        emitFailed(read.error());
        return;
    }
    if (m_aborted)
        emitAborted();
    else
        emitSucceeded();
}
