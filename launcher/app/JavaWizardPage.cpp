/*
 * Shows one embedded Java settings widget as a wizard page and stores what the user chose there.
 * The widget is filled in initializePage(), and validatePage() later reads it back into the
 * application's settings, deciding whether the wizard may go on.
 */
#include "app/JavaWizardPage.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "settings/SettingsObject.h"
#include "ui/settingspages/JavaWizardWidget.h"

#include <QVBoxLayout>

JavaWizardPage::JavaWizardPage(QWidget* parent) : BaseWizardPage(parent)
{
    setObjectName(QStringLiteral("javaPage"));
    auto* layout = new QVBoxLayout(this);
    m_javaWidget = new JavaWizardWidget(this);
    layout->addWidget(m_javaWidget);
    retranslate();
}

void JavaWizardPage::refresh()
{
    m_javaWidget->refresh();
}

void JavaWizardPage::initializePage()
{
    m_javaWidget->initialize();
}

bool JavaWizardPage::validatePage()
{
    SettingsObject* settings = launcherApplication()->settings();
    const auto outcome = m_javaWidget->validate();
    // These choices are stored before the outcome is looked at, so they stay in the settings even
    // when the page then refuses to go on.
    settings->set(QStringLiteral("AutomaticJavaSwitch"), m_javaWidget->autoDetectJava());
    settings->set(QStringLiteral("AutomaticJavaDownload"), m_javaWidget->autoDownloadJava());
    settings->set(QStringLiteral("UserAskedAboutAutomaticJavaDownload"), true);
    if (outcome == JavaWizardWidget::Bad)
        return false;
    // An outcome that is neither Bad nor AllOK still lets the wizard go on and stores the memory
    // limits, but keeps the earlier JavaPath.
    if (outcome == JavaWizardWidget::AllOK)
        settings->set(QStringLiteral("JavaPath"), m_javaWidget->javaPath());
    settings->set(QStringLiteral("MinMemAlloc"), m_javaWidget->minHeapSize());
    settings->set(QStringLiteral("MaxMemAlloc"), m_javaWidget->maxHeapSize());
    return true;
}

void JavaWizardPage::retranslate()
{
    setTitle(tr("Java"));
    setSubTitle(tr("Please select how much memory to allocate to instances and if %1 should manage Java automatically or manually.")
                    .arg(BuildConfig.launcherDisplayName));
    m_javaWidget->retranslate();
}
