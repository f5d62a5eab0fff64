/*
 * Ties the shared Minecraft settings form to one instance and keeps it in step with the global
 * settings dialog, with the file writes of a save held back until it ends.
 */
#include "ui/settingspages/InstanceSettingsPage.h"

#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"

#include <QScopeGuard>

InstanceSettingsPage::InstanceSettingsPage(MinecraftInstance* instance) : MinecraftSettingsWidget(instance, nullptr)
{
    connect(launcherApplication(), &Application::globalSettingsAboutToOpen, this, [this] { apply(); });
    connect(launcherApplication(), &Application::globalSettingsApplied, this, [this] { loadSettings(); });
}

bool InstanceSettingsPage::apply()
{
    SettingsObject* settings = instance()->settings();
    settings->suspendSave();
    // Saving resumes on whatever way the function is left, an exception included.
    const auto resume = qScopeGuard([settings] { settings->resumeSave(); });
    saveSettings();
    return true;
}
