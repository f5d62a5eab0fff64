#include "instances/MinecraftInstance.h"

#include "settings/SettingsObject.h"

MinecraftInstance::MinecraftInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir)
    : BaseInstance(globalSettings, std::move(settings), rootDir)
{
    SettingsObject* own = BaseInstance::settings();
    own->registerSetting(QStringLiteral("Profiler"), QString());
    const auto consoleGate = own->registerSetting(QStringLiteral("OverrideConsole"), false);
    if (const auto autoClose = globalSettings ? globalSettings->getSetting(QStringLiteral("AutoCloseConsole")) : nullptr)
        own->registerOverride(autoClose, consoleGate);
    else
        own->registerSetting(QStringLiteral("AutoCloseConsole"), false);
}

bool MinecraftInstance::canEdit() const
{
    return true;
}
