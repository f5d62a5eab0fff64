#include "modpacks/ftb/PackInstallTask.h"

#include "modpacks/StandInCreation.h"

#include <QDebug>

namespace FTB {

PackInstallTask::PackInstallTask(Modpack pack, QString version, QWidget* parent)
    : m_pack(std::move(pack)), m_version(std::move(version)), m_parent(parent)
{
}

void PackInstallTask::executeTask()
{
    qDebug().nospace() << "FTB pack install: pack " << m_pack.id << ", version " << m_version << ", name " << name() << ", icon "
                       << iconKey() << ", staging " << stagingPath();
    emitFailed(StandInCreation::notSupportedYet(QStringLiteral("FTB")));
}

}  // namespace FTB
