#include "modpacks/ftb/AppPackInstallTask.h"

#include "modpacks/StandInCreation.h"

#include <QDebug>

namespace FTBImportAPP {

PackInstallTask::PackInstallTask(Modpack pack) : m_pack(std::move(pack)) {}

void PackInstallTask::executeTask()
{
    qDebug().nospace() << "FTB App instance import: folder " << m_pack.path << ", name " << name() << ", icon " << iconKey() << ", staging "
                       << stagingPath();
    emitFailed(StandInCreation::notSupportedYet(QStringLiteral("FTB App")));
}

}  // namespace FTBImportAPP
