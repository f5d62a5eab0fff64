#include "modpacks/technic/SolderPackInstallTask.h"

#include "modpacks/StandInCreation.h"

#include <QDebug>
#include <QNetworkAccessManager>

namespace Technic {

SolderPackInstallTask::SolderPackInstallTask(QNetworkAccessManager* network,
                                             const QUrl& solderUrl,
                                             const QString& pack,
                                             const QString& build,
                                             const QString& minecraftVersion)
    : m_network(network), m_solderUrl(solderUrl), m_pack(pack), m_build(build), m_minecraftVersion(minecraftVersion)
{
}

void SolderPackInstallTask::executeTask()
{
    qDebug().nospace() << "Technic Solder pack install: server " << m_solderUrl.toString() << ", pack " << m_pack << ", build " << m_build
                       << ", game version " << m_minecraftVersion << ", name " << name() << ", icon " << iconKey() << ", staging "
                       << stagingPath();
    emitFailed(StandInCreation::notSupportedYet(QStringLiteral("Technic")));
}

}  // namespace Technic
