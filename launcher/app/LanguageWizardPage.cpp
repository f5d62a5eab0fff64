#include "app/LanguageWizardPage.h"

#include "app/Application.h"
#include "app/buildconfig/BuildConfig.h"
#include "services/TranslationsModel.h"
#include "settings/SettingsObject.h"
#include "ui/settingspages/LanguageSelectionWidget.h"

#include <QVBoxLayout>

LanguageWizardPage::LanguageWizardPage(QWidget* parent) : BaseWizardPage(parent)
{
    setObjectName(QStringLiteral("languagePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_languageWidget = new LanguageSelectionWidget(this);
    layout->addWidget(m_languageWidget);
    retranslate();
}

void LanguageWizardPage::refresh()
{
    launcherApplication()->translations()->downloadIndex();
}

bool LanguageWizardPage::validatePage()
{
    launcherApplication()->settings()->set(QStringLiteral("Language"), m_languageWidget->getSelectedLanguageKey());
    return true;
}

void LanguageWizardPage::retranslate()
{
    setTitle(tr("Language"));
    setSubTitle(tr("Select the language to use in %1").arg(BuildConfig.launcherDisplayName));
    m_languageWidget->retranslate();
}
