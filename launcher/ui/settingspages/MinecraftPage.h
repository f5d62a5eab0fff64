#pragma once

#include "ui/framework/BasePage.h"
#include "ui/settingspages/MinecraftSettingsWidget.h"

// The game settings of every instance, as the global settings dialog's "Minecraft" page.
class MinecraftPage : public MinecraftSettingsWidget, public BasePage {
    Q_OBJECT

public:
    MinecraftPage() : MinecraftSettingsWidget(nullptr, nullptr) {}

    QString displayName() const override { return tr("Minecraft"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("minecraft")); }
    QString id() const override { return QStringLiteral("minecraft-settings"); }
    QString helpPage() const override { return QStringLiteral("Minecraft-settings"); }
    // The dialog defers writing the settings file while it is open.
    bool apply() override
    {
        saveSettings();
        return true;
    }
};
