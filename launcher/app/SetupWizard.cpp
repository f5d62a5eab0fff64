#include "app/SetupWizard.h"

#include "app/BaseWizardPage.h"
#include "app/buildconfig/BuildConfig.h"

#include <QAbstractButton>
#include <QEvent>

SetupWizard::SetupWizard(QWidget* parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("SetupWizard"));
    resize(620, 660);
    setMinimumSize(300, 400);
    setWizardStyle(QWizard::ClassicStyle);
    setOptions(QWizard::IndependentPages | QWizard::NoCancelButton | QWizard::HaveCustomButton1);
    retranslate();
    // Connected once: a click refreshes whichever page is current then.
    connect(button(QWizard::CustomButton1), &QAbstractButton::clicked, this, [this] {
        if (BaseWizardPage* page = getCurrentBasePage())
            page->refresh();
    });
    connect(this, &QWizard::currentIdChanged, this, &SetupWizard::pageChanged);
}

void SetupWizard::retranslate()
{
    setButtonText(QWizard::NextButton, tr("&Next >"));
    setButtonText(QWizard::BackButton, tr("< &Back"));
    setButtonText(QWizard::FinishButton, tr("&Finish"));
    setButtonText(QWizard::CustomButton1, tr("&Refresh"));
    setWindowTitle(tr("%1 Quick Setup").arg(BuildConfig.launcherDisplayName));
}

BaseWizardPage* SetupWizard::getBasePage(int id)
{
    if (id == -1)
        return nullptr;
    return qobject_cast<BaseWizardPage*>(page(id));
}

BaseWizardPage* SetupWizard::getCurrentBasePage()
{
    return qobject_cast<BaseWizardPage*>(currentPage());
}

void SetupWizard::pageChanged(int id)
{
    BaseWizardPage* basePage = getBasePage(id);
    if (!basePage)
        return;
    QList<QWizard::WizardButton> layout;
    if (basePage->wantsRefreshButton())
        layout << QWizard::CustomButton1;
    layout << QWizard::Stretch << QWizard::BackButton << QWizard::NextButton << QWizard::FinishButton;
    setButtonLayout(layout);
}

void SetupWizard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizard::changeEvent(event);
}
