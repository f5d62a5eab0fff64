#include "components/ComponentUpdateTask.h"

#include "components/ComponentLogging.h"

#include <QTimer>

ComponentUpdateTask::ComponentUpdateTask(Mode mode, Net::Mode netmode, PackProfile* list)
    : Task(true), m_mode(mode), m_netmode(netmode), m_list(list)
{
}

Net::Mode ComponentUpdateTask::netMode() const
{
    return m_netmode;
}

void ComponentUpdateTask::executeTask()
{
    qCDebug(instanceProfileResolveC) << "Loading components";
    setStatus(tr("Loading components"));
    setAbortable(true);
    QTimer::singleShot(0, this, [this] {
        if (isRunning())
            emitSucceeded();
    });
}
