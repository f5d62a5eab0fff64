#pragma once

#include "ui/framework/BasePage.h"
#include "ui/settingspages/AppearanceWidget.h"

// The full appearance editor as a global settings page; its theme lists are filled when first opened.
class AppearancePage : public AppearanceWidget, public BasePage {
    Q_OBJECT

public:
    explicit AppearancePage(QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("appearance-settings"); }
    QString displayName() const override { return tr("Appearance"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("appearance")); }
    QString helpPage() const override { return QStringLiteral("Launcher-settings"); }
    void openedImpl() override { loadThemeSettings(); }
    bool apply() override;
    void retranslate() override { retranslateUi(); }
};
