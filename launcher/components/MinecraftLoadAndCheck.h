#pragma once

#include "net/Mode.h"
#include "tasks/Task.h"
#include "utils/QObjectPtr.h"

class ComponentUpdateTask;
class GameInstance;

// Reads an instance's component list again and waits for its resolution into a launch profile, ending
// as the resolution ends. Online, it first moves the game to its newest version when the instance asks
// for that. A launch runs it before anything else of the game's; so does the game-file download of a new
// instance.
class MinecraftLoadAndCheck : public Task {
    Q_OBJECT

public:
    // The instance is not owned; offline, no metadata is fetched.
    MinecraftLoadAndCheck(GameInstance* instance, Net::Mode netmode);

    bool canAbort() const override;

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    // Online with "UseLatestMinecraftVersion": the game to its newest version, and, when it changed and
    // Java follows the game automatically, the instance's own Java dropped.
    void updateToLatestGame();

    GameInstance* m_inst;
    shared_qobject_ptr<ComponentUpdateTask> m_task;
    Net::Mode m_netmode;
};
