/*
 * Lets the user pick the interface language and shows a notice when the language list cannot be
 * downloaded. A refresh only asks the shared translations model for a new index; the result comes
 * back through that model's signals, which show or hide the notice. The choice reaches the
 * settings when the page is validated.
 */
#include "app/LanguageWizardPage.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "services/TranslationsModel.h"
#include "settings/SettingsObject.h"
#include "ui/settingspages/LanguageSelectionWidget.h"

#include <QLabel>
#include <QVBoxLayout>

LanguageWizardPage::LanguageWizardPage(QWidget* parent) : BaseWizardPage(parent)
{
    setObjectName(QStringLiteral("languagePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_languageWidget = new LanguageSelectionWidget(this);
    layout->addWidget(m_languageWidget);
    m_fetchFailure = new QLabel(this);
    m_fetchFailure->setObjectName(QStringLiteral("fetchFailure"));
    m_fetchFailure->setWordWrap(true);
    // The reason is put into the label's text, so plain text keeps markup in it from being
    // rendered.
    m_fetchFailure->setTextFormat(Qt::PlainText);
    m_fetchFailure->hide();
    layout->addWidget(m_fetchFailure);
    TranslationsModel* translations = launcherApplication()->translations();
    // The label is the connection's context object: Qt drops the connection when the label is
    // destroyed along with the page, so a later signal does not run the lambda on a page that is
    // gone.
    connect(translations, &TranslationsModel::indexFetchFailed, m_fetchFailure, [this](const QString& reason) {
        m_fetchFailure->setText(tr("The list of languages could not be downloaded: %1\nThe languages shown are the ones already here; "
                                   "Refresh tries again.")
                                    .arg(reason));
        m_fetchFailure->show();
    });
    connect(translations, &TranslationsModel::indexFetched, m_fetchFailure, &QWidget::hide);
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
