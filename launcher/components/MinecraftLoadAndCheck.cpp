/*
 * Reloads the instance's component list and ends with the outcome of its resolution. executeTask()
 * may first move the game to another version, then reloads the list, then attaches itself to the
 * resolution if one is still running. The list and this task share that resolution, whose progress
 * and outcome are passed on and to which an abort is handed.
 */
#include "components/MinecraftLoadAndCheck.h"

#include "components/ComponentUpdateTask.h"
#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "settings/SettingsObject.h"

MinecraftLoadAndCheck::MinecraftLoadAndCheck(GameInstance* instance, Net::Mode netmode) : m_inst(instance), m_netmode(netmode) {}

void MinecraftLoadAndCheck::executeTask()
{
    if (m_netmode == Net::Mode::Online && m_inst->settings()->get(QStringLiteral("UseLatestMinecraftVersion")).toBool())
        updateToLatestGame();

    PackProfile* components = m_inst->getPackProfile();
    if (auto reloaded = components->reload(m_netmode); !reloaded) {
        emitFailed(reloaded.error());
        return;
    }
    // No task here means that the resolution ended inside reload(). Its failure would have come
    // back as the reload's error, so only success is left.
    m_task = components->getCurrentTask();
    if (!m_task) {
        emitSucceeded();
        return;
    }
    connect(m_task.get(), &Task::succeeded, this, &MinecraftLoadAndCheck::emitSucceeded);
    connect(m_task.get(), &Task::failed, this, &MinecraftLoadAndCheck::emitFailed);
    connect(m_task.get(), &Task::aborted, this, &MinecraftLoadAndCheck::emitAborted);
    propagateFromOther(m_task.get());
}

void MinecraftLoadAndCheck::updateToLatestGame()
{
    PackProfile* components = m_inst->getPackProfile();
    // A list nobody has read yet has no game component to move; a list that cannot be read fails the reload.
    if (!components->isLoaded() && !components->load())
        return;
    const bool releaseOnly =
        m_inst->settings()->get(QStringLiteral("UseLatestMinecraftVersionType")).toString() == QLatin1String("release");
    // The version change starts an online resolution. If it is still running, the reload in
    // executeTask() keeps it and this task waits for it.
    if (components->updateLatestMinecraft(releaseOnly))
        m_inst->dropJavaOverrideForAutomaticSwitch();
}

bool MinecraftLoadAndCheck::canAbort() const
{
    return m_task ? m_task->canAbort() : true;
}

bool MinecraftLoadAndCheck::abort()
{
    if (m_task && m_task->canAbort())
        return m_task->abort();
    return Task::abort();
}
