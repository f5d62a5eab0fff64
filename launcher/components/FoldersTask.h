#pragma once

#include "tasks/Task.h"

class GameInstance;

// Makes sure the instance's game folder exists.
class FoldersTask : public Task {
    Q_OBJECT

public:
    explicit FoldersTask(GameInstance* instance);

protected:
    void executeTask() override;

private:
    GameInstance* m_inst;
};
