/*
 * Builds a wizard page with one question and two radio buttons, and stores the answer in the
 * global settings. The constructor creates the widgets without text and retranslate() fills them
 * in, both then and on a later language change, while validatePage() writes the settings when the
 * user moves on with Next or Finish.
 */
#include "app/AutoJavaWizardPage.h"

#include "app/Application.h"
#include "settings/SettingsObject.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

AutoJavaWizardPage::AutoJavaWizardPage(QWidget* parent) : BaseWizardPage(parent)
{
    setObjectName(QStringLiteral("AutoJavaWizardPage"));
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("label"));
    m_heading->setTextFormat(Qt::RichText);
    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("label_2"));
    m_question->setWordWrap(true);
    layout->addWidget(m_heading);
    layout->addWidget(m_question);
    m_choice = WizardChoice::addTo(this, layout);
    // Must come last, as it writes to the labels and buttons created above.
    retranslate();
}

bool AutoJavaWizardPage::validatePage()
{
    SettingsObject* settings = launcherApplication()->settings();
    // Only this button's state is read: with it unchecked both switches go on, with it checked
    // they keep their earlier values.
    if (!m_choice.previousSettings->isChecked()) {
        settings->set(QStringLiteral("AutomaticJavaSwitch"), true);
        settings->set(QStringLiteral("AutomaticJavaDownload"), true);
    }
    settings->set(QStringLiteral("UserAskedAboutAutomaticJavaDownload"), true);
    return true;
}

void AutoJavaWizardPage::retranslate()
{
    setWindowTitle(tr("Form"));
    m_heading->setText(QStringLiteral("<span style=\"font-size:14pt; font-weight:700;\">%1</span>").arg(tr("New Feature Alert!")));
    m_question->setText(
        tr("We've added a feature to automatically download the correct Java version for each version of Minecraft (this can be changed "
           "in the Java Settings). Would you like to enable or disable this feature?"));
    m_choice.defaultSettings->setText(tr("Enable Auto-Download"));
    m_choice.previousSettings->setText(tr("Disable Auto-Download"));
}
