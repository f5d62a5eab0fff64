#include "modpacks/legacyftb/PackInstallTask.h"

#include "modpacks/StandInCreation.h"

#include <QDebug>

namespace LegacyFTB {

PackInstallTask::PackInstallTask(QNetworkAccessManager* network, Modpack pack, QString version)
    : m_network(network), m_pack(std::move(pack)), m_version(std::move(version))
{
}

void PackInstallTask::executeTask()
{
    qDebug().nospace() << "Legacy FTB pack install: pack " << m_pack.name << ", version " << m_version << ", name " << name() << ", icon "
                       << iconKey() << ", staging " << stagingPath();
    emitFailed(StandInCreation::notSupportedYet(QStringLiteral("legacy FTB")));
}

}  // namespace LegacyFTB
