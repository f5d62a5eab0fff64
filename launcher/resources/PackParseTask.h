#pragma once

#include <QString>

#include <atomic>
#include <functional>

#include "resources/PackFiles.h"
#include "tasks/Task.h"

// Runs the reader of one pack record's kind for a folder model's worker thread: success when the reader
// accepts the pack (whether the record is then valid does not matter), failure with the reader's reason
// otherwise. The record is not owned; the model keeps it alive meanwhile.
class PackParseTask : public Task {
    Q_OBJECT
public:
    struct Kind {
        // Reads the archive or folder into the record; logs and refuses any other type. The reason is translated.
        std::function<PackFiles::ReadResult()> read;
        // An abort does not interrupt the reader; a successful read then ends aborted.
        bool abortable = true;
    };

    // The model's resolution number when the task was made.
    int token() const { return m_token; }

    bool canAbort() const override { return m_kind.abortable; }
    bool abort() override;

protected:
    PackParseTask(int token, Kind kind);

    void executeTask() override;

private:
    int m_token;
    Kind m_kind;
    std::atomic_bool m_aborted = false;
};
