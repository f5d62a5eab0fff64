#include "ui/settingspages/AppearanceWidget.h"

#include "app/Application.h"
#include "settings/SettingsObject.h"

#include <QLabel>
#include <QVBoxLayout>

AppearanceWidget::AppearanceWidget(bool, QWidget* parent) : QWidget(parent)
{
    m_themes = new QLabel(this);
    m_themes->setObjectName(QStringLiteral("themesLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_themes);
}

void AppearanceWidget::loadThemeSettings()
{
    retranslateUi();
}

void AppearanceWidget::retranslateUi()
{
    SettingsObject* settings = launcherApplication()->settings();
    m_themes->setText(
        tr("Theme: %1\nIcons: %2")
            .arg(settings->get(QStringLiteral("ApplicationTheme")).toString(), settings->get(QStringLiteral("IconTheme")).toString()));
}
