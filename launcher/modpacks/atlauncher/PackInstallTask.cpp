#include "modpacks/atlauncher/PackInstallTask.h"

#include "modpacks/StandInCreation.h"

#include <QDebug>

namespace ATLauncher {

PackInstallTask::PackInstallTask(UserInteractionSupport* support, QString packName, QString version, InstallMode installMode)
    : m_support(support), m_packName(std::move(packName)), m_versionName(std::move(version)), m_installMode(installMode)
{
}

PackInstallTask::~PackInstallTask() = default;

void PackInstallTask::executeTask()
{
    qDebug().nospace() << "ATLauncher pack install: pack " << m_packName << ", version " << m_versionName << ", mode " << int(m_installMode)
                       << ", name " << name() << ", icon " << iconKey() << ", staging " << stagingPath();
    emitFailed(StandInCreation::notSupportedYet(QStringLiteral("ATLauncher")));
}

}  // namespace ATLauncher
