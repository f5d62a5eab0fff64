#include "modpacks/technic/SingleZipPackInstallTask.h"

#include "modpacks/StandInCreation.h"

#include <QDebug>

namespace Technic {

SingleZipPackInstallTask::SingleZipPackInstallTask(const QUrl& sourceUrl, const QString& minecraftVersion)
    : m_sourceUrl(sourceUrl), m_minecraftVersion(minecraftVersion)
{
}

void SingleZipPackInstallTask::executeTask()
{
    qDebug().nospace() << "Technic pack install: archive " << m_sourceUrl.toString() << ", game version " << m_minecraftVersion << ", name "
                       << name() << ", icon " << iconKey() << ", staging " << stagingPath();
    emitFailed(StandInCreation::notSupportedYet(QStringLiteral("Technic")));
}

}  // namespace Technic
