/*
 * Answers the instance interface with fixed values: no mods folder, no traits, an empty launch
 * menu, and no to launching, editing and exporting.
 */
#include "instances/NullInstance.h"

#include "settings/SettingsObject.h"

NullInstance::NullInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir)
    : BaseInstance(globalSettings, std::move(settings), rootDir)
{
    setVersionBroken(true);
}

void NullInstance::saveNow() {}

QString NullInstance::modsRoot() const
{
    return QString();
}

QSet<QString> NullInstance::traits() const
{
    return {};
}

void NullInstance::loadSpecificSettings()
{
    // There are no specific settings to load, so the step is only marked as done.
    m_specificSettingsLoaded = true;
}

// The instance folder itself serves as the configuration folder.
QString NullInstance::instanceConfigFolder() const
{
    return instanceRoot();
}

bool NullInstance::canLaunch() const
{
    return false;
}

bool NullInstance::canEdit() const
{
    return false;
}

bool NullInstance::canExport() const
{
    return false;
}

QString NullInstance::getStatusbarDescription()
{
    return tr("Unknown instance type");
}

void NullInstance::populateLaunchMenu(QMenu*) {}
