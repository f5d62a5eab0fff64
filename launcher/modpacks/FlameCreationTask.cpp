#include "modpacks/FlameCreationTask.h"

#include "modpacks/StandInCreation.h"

FlameCreationTask::FlameCreationTask(const QString& stagingPath,
                                     SettingsObject* globalSettings,
                                     QWidget* parent,
                                     QString packId,
                                     QString packVersionId,
                                     QString originalInstanceId)
    : InstanceTask(true), m_parent(parent), m_managedPackId(std::move(packId)), m_managedPackVersionId(std::move(packVersionId))
{
    setStagingPath(stagingPath);
    setGlobalSettings(globalSettings);
    setOverride(false, originalInstanceId);
}

void FlameCreationTask::executeTask()
{
    StandInCreation::logHandOver(*this, "CurseForge", m_managedPackId, m_managedPackVersionId, m_trustedSource);
    emitFailed(tr("CurseForge modpacks cannot be imported yet."));
}
