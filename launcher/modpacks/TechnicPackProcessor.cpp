#include "modpacks/TechnicPackProcessor.h"

#include <QDebug>

namespace Technic {

void TechnicPackProcessor::run(SettingsObject*,
                               const QString& instanceName,
                               const QString& iconKey,
                               const QString& stagingPath,
                               const QString& gameVersion,
                               bool isSolder)
{
    qDebug().nospace() << "Technic pack processor: name " << instanceName << ", icon " << iconKey << ", staging " << stagingPath
                       << ", game version " << gameVersion << ", solder " << isSolder;
    emit failed(tr("Technic modpacks cannot be imported yet."));
}

}  // namespace Technic
