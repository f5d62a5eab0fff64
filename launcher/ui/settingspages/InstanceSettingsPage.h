#pragma once

#include "ui/framework/BasePage.h"
#include "ui/settingspages/MinecraftSettingsWidget.h"

// An instance's game settings, each group overriding the global ones, as the instance window's "Settings"
// page. Saved before the global settings dialog opens and reloaded once it was applied.
class InstanceSettingsPage : public MinecraftSettingsWidget, public BasePage {
    Q_OBJECT

public:
    explicit InstanceSettingsPage(MinecraftInstance* instance);

    QString displayName() const override { return tr("Settings"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("instance-settings")); }
    QString id() const override { return QStringLiteral("settings"); }
    QString helpPage() const override { return QStringLiteral("Instance-settings"); }
    // Writes the instance's settings file at most once.
    bool apply() override;
};
