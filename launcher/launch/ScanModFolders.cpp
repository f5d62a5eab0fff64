/*
 * Asks three folder models to update and marks each as done in its own flag, from its finish
 * signal or directly when update() returns false. The last one to report ends the step through
 * checkDone().
 */
#include "launch/ScanModFolders.h"

#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "resources/ModFolderModel.h"

void ScanModFolders::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    const std::pair<ModFolderModel*, void (ScanModFolders::*)()> models[] = {
        {instance->loaderModList(), &ScanModFolders::modsDone},
        {instance->coreModList(), &ScanModFolders::coreModsDone},
        {instance->nilModList(), &ScanModFolders::nilModsDone},
    };
    for (const auto& [model, slot] : models) {
        // Connected before update(), so a scan that ends at once is not missed; single-shot, so
        // later rescans do not come back here.
        connect(model, &ResourceFolderModel::updateFinished, this, slot, Qt::SingleShotConnection);
        // A model already scanning only schedules another scan; the launch does not wait for it.
        if (!model->update())
            (this->*slot)();
    }
}

void ScanModFolders::modsDone()
{
    m_modsDone = true;
    checkDone();
}

void ScanModFolders::coreModsDone()
{
    m_coreModsDone = true;
    checkDone();
}

void ScanModFolders::nilModsDone()
{
    m_nilModsDone = true;
    checkDone();
}

void ScanModFolders::checkDone()
{
    // After a direct call the connection is still armed and can fire later; isRunning() stops that
    // from ending the step twice.
    if (m_modsDone && m_coreModsDone && m_nilModsDone && isRunning())
        emitSucceeded();
}
