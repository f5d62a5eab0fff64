/*
 * Supplies a debug line and a failure text to pack installers that cannot install yet. Both
 * functions only read what they are given and leave the task unchanged.
 */
#include "modpacks/StandInCreation.h"

#include "instances/InstanceTask.h"

#include <QCoreApplication>
#include <QDebug>

namespace StandInCreation {

void logHandOver(const InstanceTask& task, const char* platform, const QString& packId, const QString& packVersionId, bool trusted)
{
    // nospace() turns off the blanks QDebug puts between values, so the separators are spelled out
    // in the literals.
    qDebug().nospace() << platform << " pack import: pack id " << packId << ", version id " << packVersionId << ", instance to update "
                       << task.originalInstanceID() << ", name " << task.name() << ", folder name " << task.modifiedName() << ", icon "
                       << task.iconKey() << ", group " << task.group() << ", confirm update " << task.shouldConfirmUpdate() << ", trusted "
                       << trusted << ", staging " << task.stagingPath();
}

QString notSupportedYet(const QString& platform)
{
    return QCoreApplication::translate("InstanceTask", "Installing %1 packs is not supported yet.").arg(platform);
}

}  // namespace StandInCreation
