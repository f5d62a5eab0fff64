/*
 * Puts a LanguageSelectionWidget on a settings page; the widget switches the language by itself,
 * and apply() stores the key of its current row as "Language".
 */
#include "ui/settingspages/LanguagePage.h"

#include "app/Application.h"
#include "settings/SettingsObject.h"
#include "ui/settingspages/LanguageSelectionWidget.h"

#include <QVBoxLayout>

LanguagePage::LanguagePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("languagePage"));
    auto* layout = new QVBoxLayout(this);
    m_languageWidget = new LanguageSelectionWidget(this);
    layout->addWidget(m_languageWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    // The widget's constructor sets no texts, so the page fills them once here.
    m_languageWidget->retranslate();
}

bool LanguagePage::apply()
{
    applySettings();
    return true;
}

void LanguagePage::retranslate()
{
    m_languageWidget->retranslate();
}

void LanguagePage::applySettings()
{
    launcherApplication()->settings()->set(QStringLiteral("Language"), m_languageWidget->getSelectedLanguageKey());
}
