#pragma once

#include "tasks/Task.h"
#include "utils/MessageLevel.h"

#include <QString>
#include <QStringList>

class LaunchTask;

// One step of an instance's launch, run by its launch task one after another. A step reports console
// lines, may hold the launch until the user interface lets it go on (proceed), and undoes what it set up
// once the launch ends (finalize).
class LaunchStep : public Task {
    Q_OBJECT

public:
    // Reports go to the parent, which is not owned.
    explicit LaunchStep(LaunchTask* parent);

    // The user interface lets a waiting step continue.
    virtual void proceed() {}
    // The launch has ended; called on every step that was started.
    virtual void finalize() {}

Q_SIGNALS:
    void logLines(QStringList lines, MessageLevel level);
    void logLine(QString line, MessageLevel level);
    void readyForLaunch();
    void progressReportingRequest();

protected:
    LaunchTask* m_parent;
};
