/*
 * Lets the user pick one of two radio buttons and, when the page is left, clears the old paste
 * address from the settings, either dropping it or carrying it over as the custom base of type 0.
 */
#include "app/PasteWizardPage.h"

#include "app/Application.h"
#include "services/PasteUpload.h"
#include "settings/SettingsObject.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

PasteWizardPage::PasteWizardPage(QWidget* parent) : BaseWizardPage(parent)
{
    setObjectName(QStringLiteral("PasteWizardPage"));
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_explanation = new QLabel(this);
    m_explanation->setObjectName(QStringLiteral("label"));
    m_explanation->setWordWrap(true);
    layout->addWidget(m_explanation);
    m_choice = WizardChoice::addTo(this, layout);
    retranslate();
}

bool PasteWizardPage::validatePage()
{
    SettingsObject* settings = launcherApplication()->settings();
    // Has to be read before the reset, which discards it.
    const QString previousUrl = settings->get(QStringLiteral("PastebinURL")).toString();
    // SetupWizard asks for this page while PastebinURL is non-empty, so it is reset whichever
    // answer was chosen.
    settings->reset(QStringLiteral("PastebinURL"));
    if (m_choice.previousSettings->isChecked()) {
        const PasteUpload::Type first(0);
        settings->set(QStringLiteral("PastebinType"), int(first));
        // An address equal to the type's own default base needs no custom entry;
        // PastebinCustomAPIBase is then left untouched.
        if (previousUrl != first.defaultBase())
            settings->set(QStringLiteral("PastebinCustomAPIBase"), previousUrl);
    }
    return true;
}

void PasteWizardPage::retranslate()
{
    setWindowTitle(tr("Form"));
    const PasteUpload::Type defaultType;
    m_explanation->setText(tr("The default paste service has changed to %1. Please choose what you want to do with your settings.")
                               .arg(defaultType.displayName()));
    m_choice.defaultSettings->setText(tr("Use new default service"));
    m_choice.previousSettings->setText(tr("Keep previous settings"));
}
