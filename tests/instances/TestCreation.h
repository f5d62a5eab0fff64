#pragma once

#include "FileFixtures.h"
#include "instances/InstanceTask.h"

#include <QDir>

#include <memory>

// A creation task that writes an instance into its staging folder and then ends as told.
class TestCreation : public InstanceTask {
public:
    enum class End { Succeed, Fail, Abort, Hold };

    explicit TestCreation(End end = End::Succeed) : m_end(end) {}

    bool started = false;

    bool removeScheduled() { return removeScheduledFiles(); }

protected:
    void executeTask() override
    {
        started = true;
        TestSupport::writeFile(QDir(stagingPath()).filePath(QStringLiteral("instance.cfg")), "name=" + name().toUtf8() + "\n");
        TestSupport::writeFile(QDir(stagingPath()).filePath(QStringLiteral("minecraft/options.txt")), "new options");
        switch (m_end) {
            case End::Succeed:
                emitSucceeded();
                return;
            case End::Fail:
                emitFailed(QStringLiteral("no luck"));
                return;
            case End::Abort:
                emitAborted();
                return;
            case End::Hold:
                setAbortable(true);
                logWarning(QStringLiteral("child warning"));
                return;
        }
    }

private:
    End m_end;
};

// A creation task with the names a dialog or a pack would give it.
inline std::unique_ptr<TestCreation> creation(const QString& chosen, const QString& pack = QString(), const QString& version = QString())
{
    auto task = std::make_unique<TestCreation>();
    task->setName(chosen);
    task->setOriginalName(pack, version);
    return task;
}
