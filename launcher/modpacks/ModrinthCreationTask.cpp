#include "modpacks/ModrinthCreationTask.h"

#include "modpacks/StandInCreation.h"

ModrinthCreationTask::ModrinthCreationTask(const QString& stagingPath,
                                           bool trustedSource,
                                           SettingsObject* globalSettings,
                                           QWidget* parent,
                                           QString packId,
                                           QString packVersionId,
                                           QString originalInstanceId)
    : InstanceTask(true),
      m_parent(parent),
      m_trustedSource(trustedSource),
      m_managedPackId(std::move(packId)),
      m_managedPackVersionId(std::move(packVersionId))
{
    setStagingPath(stagingPath);
    setGlobalSettings(globalSettings);
    setOverride(false, originalInstanceId);
}

void ModrinthCreationTask::executeTask()
{
    StandInCreation::logHandOver(*this, "Modrinth", m_managedPackId, m_managedPackVersionId, m_trustedSource);
    emitFailed(tr("Modrinth modpacks cannot be imported yet."));
}
