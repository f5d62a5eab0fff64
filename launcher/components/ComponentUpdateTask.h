#pragma once

#include "net/Mode.h"
#include "tasks/Task.h"

class PackProfile;

// Stand-in for the component update task that resolves a component list: it runs until the next turn
// of the event loop and then succeeds without changing the list. Loading the components' version
// files, the update actions and the dependency resolution come with the task itself.
class ComponentUpdateTask : public Task {
    Q_OBJECT

public:
    enum class Mode { CheckOnly = 0, Resolve = 1 };

    ComponentUpdateTask(Mode mode, Net::Mode netmode, PackProfile* list);

    Net::Mode netMode() const;

protected:
    void executeTask() override;

private:
    Mode m_mode;
    Net::Mode m_netmode;
    PackProfile* m_list;
};
