#pragma once

#include "tasks/Task.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

class WorldList;

// Copies a world into the saves folder under a new name, on the thread pool.
class CopyWorldTask : public Task {
    Q_OBJECT
public:
    struct Args {
        QPointer<WorldList> worlds;
        QFileInfo source;
        QString targetFolder;
        QString newName;
    };

    explicit CopyWorldTask(Args args);

protected:
    void executeTask() override;

private:
    QPointer<WorldList> m_worlds;
    QFileInfo m_source;
    QString m_targetFolder;
    QString m_newName;
};
