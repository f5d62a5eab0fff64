#pragma once

#include "tasks/Task.h"
#include "utils/QObjectPtr.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

#include <optional>

class World;
class WorldList;
namespace TVSZip {
class ExtractZipTask;
}

// Imports a world archive into the saves folder: its level data is read on the thread pool, then the
// folder holding its "level.dat" is extracted into a new folder named after the world.
class InstallWorldTask : public Task {
    Q_OBJECT
public:
    struct Args {
        QPointer<WorldList> worlds;
        QFileInfo source;
        QString targetFolder;
    };

    explicit InstallWorldTask(Args args);
    ~InstallWorldTask() override;

protected:
    void executeTask() override;

private:
    void extract(const std::optional<World>& world);

    QPointer<WorldList> m_worlds;
    QFileInfo m_source;
    QString m_targetFolder;
    shared_qobject_ptr<TVSZip::ExtractZipTask> m_extraction;
};
