/*
 * Works out from the settings which questions are open, then runs a modal wizard with a page for
 * each. showWhenNeeded() evaluates the conditions first, returns early when none holds, and
 * replaces unknown theme names before it creates the wizard. While the wizard runs, a page change
 * goes through pageChanged(), which rebuilds the button row, and a language change through
 * changeEvent(), which renews the wizard's own texts.
 */
#include "app/SetupWizard.h"

#include "app/AutoJavaWizardPage.h"
#include "app/BaseWizardPage.h"
#include "app/JavaWizardPage.h"
#include "app/LanguageWizardPage.h"
#include "app/PasteWizardPage.h"
#include "app/ThemeWizardPage.h"
#include "buildconfig/BuildConfig.h"
#include "filesystem/Paths.h"
#include "settings/SettingsObject.h"
#include "themes/ThemeManager.h"

#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QHostInfo>

SetupWizard::SetupWizard(QWidget* parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("SetupWizard"));
    resize(620, 660);
    setMinimumSize(300, 400);
    setWizardStyle(QWizard::ClassicStyle);
    // With IndependentPages, going back keeps a page's input, and initializePage() runs only the
    // first time a page is shown.
    setOptions(QWizard::IndependentPages | QWizard::NoCancelButton | QWizard::HaveCustomButton1);
    retranslate();
    // Connected once: a click refreshes whichever page is current then.
    connect(button(QWizard::CustomButton1), &QAbstractButton::clicked, this, [this] {
        if (BaseWizardPage* page = getCurrentBasePage())
            page->refresh();
    });
    // Connected before exec() shows the first page, so that page gets its button row too.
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
    // QWizard uses -1 for "no current page".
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
    // Refresh comes before the stretch and so stands apart from the other buttons; a page that
    // does not want it gets a row without it.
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

bool SetupWizard::showWhenNeeded(SettingsObject* s, ThemeManager* themes)
{
    // Needs both a build that can download Java and the setting; when both hold, neither Java page
    // is shown.
    const bool automaticDownload = BuildConfig.javaDownloaderEnabled && s->get(QStringLiteral("AutomaticJavaDownload")).toBool();
    bool javaRequired = false;
    if (!automaticDownload && !s->get(QStringLiteral("IgnoreJavaWizard")).toBool()) {
        const QString hostName = QHostInfo::localHostName();
        // Another machine may have its Java elsewhere; the new name is kept whatever the user answers.
        if (hostName != s->get(QStringLiteral("LastHostname")).toString()) {
            s->set(QStringLiteral("LastHostname"), hostName);
            javaRequired = true;
        } else {
            // On the same machine Java is asked about only when the stored path does not resolve
            // to an executable.
            javaRequired = FS::ResolveExecutable(s->get(QStringLiteral("JavaPath")).toString()).isEmpty();
        }
    }
    // Requires !javaRequired, so one run shows at most one of the two Java pages.
    const bool askAboutAutomaticJava = !javaRequired && BuildConfig.javaDownloaderEnabled && !automaticDownload &&
                                       !s->get(QStringLiteral("AutomaticJavaSwitch")).toBool() &&
                                       !s->get(QStringLiteral("UserAskedAboutAutomaticJavaDownload")).toBool();
    const bool languageRequired = s->get(QStringLiteral("Language")).toString().isEmpty();
    const bool pasteRequired = !s->get(QStringLiteral("PastebinURL")).toString().isEmpty();
    const bool validIcons = themes->isValidIconTheme(s->get(QStringLiteral("IconTheme")).toString());
    const bool validWidgets = themes->isValidApplicationTheme(s->get(QStringLiteral("ApplicationTheme")).toString());
    // Fixed before the fallback names are stored below, so the theme page still appears although
    // the settings have been replaced by then.
    const bool themeRequired = !validIcons || !validWidgets;
    if (!javaRequired && !askAboutAutomaticJava && !languageRequired && !pasteRequired && !themeRequired)
        return false;

    // The wizard itself shows in a theme that exists.
    if (!validIcons)
        s->set(QStringLiteral("IconTheme"), QStringLiteral("sv_colored"));
    if (!validWidgets)
        s->set(QStringLiteral("ApplicationTheme"), QStringLiteral("vitrel_quor"));
    themes->applyCurrentlySelectedTheme(true);

    SetupWizard wizard(nullptr);
    // Pages appear in the order they are added: with languageRequired and javaRequired both true,
    // the language page comes first and the Java page second.
    if (languageRequired)
        wizard.addPage(new LanguageWizardPage(&wizard));
    if (javaRequired)
        wizard.addPage(new JavaWizardPage(&wizard));
    else if (askAboutAutomaticJava)
        wizard.addPage(new AutoJavaWizardPage(&wizard));
    if (pasteRequired)
        wizard.addPage(new PasteWizardPage(&wizard));
    if (themeRequired)
        wizard.addPage(new ThemeWizardPage(&wizard));
    // Closing the wizard early undoes nothing, and the result is still true, because it tells that
    // the wizard was shown and not that it was completed.
    if (wizard.exec() != QDialog::Accepted)
        qWarning() << "Setup wizard was not completed; continuing with the current settings";
    return true;
}
