#pragma once

#include "ui/framework/BasePage.h"
#include "ui/settingspages/AppearanceWidget.h"

#include <QCoreApplication>
#include <QLayout>

// The full appearance editor as a global settings page.
class AppearancePage : public AppearanceWidget, public BasePage {
public:
    explicit AppearancePage(QWidget* parent = nullptr) : AppearanceWidget(false, parent)
    {
        layout()->setContentsMargins(0, 0, 6, 0);
        loadThemeSettings();
    }

    QString id() const override { return QStringLiteral("appearance-settings"); }
    QString displayName() const override { return QCoreApplication::translate("AppearancePage", "Appearance"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("appearance")); }
};
