#pragma once

#include "tasks/Task.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

class WorldList;

// Deletes a world, to the trash when there is one, on the thread pool; a linked world goes as the link.
class DeleteWorldTask : public Task {
    Q_OBJECT
public:
    struct Args {
        QPointer<WorldList> worlds;
        QFileInfo source;
        QString levelName;
    };

    explicit DeleteWorldTask(Args args);

protected:
    void executeTask() override;

private:
    QPointer<WorldList> m_worlds;
    QFileInfo m_source;
    QString m_levelName;
};
