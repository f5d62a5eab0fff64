/*
 * Shows both versions and the release notes, converted from Markdown to HTML, and ends with a
 * result code that tells the caller which of the three buttons was pressed. It neither downloads
 * nor stores anything itself.
 */
#include "ui/dialogs/UpdateAvailableDialog.h"

#include "buildconfig/BuildConfig.h"
#include "platforms/Markdown.h"
#include "ui/framework/WebLinks.h"
#include "ui_UpdateAvailableDialog.h"
#include "utils/StringUtils.h"

#include <QIcon>
#include <QPushButton>

UpdateAvailableDialog::UpdateAvailableDialog(const QString& runningVersion,
                                             const QString& offeredVersion,
                                             const QString& notes,
                                             QWidget* parent)
    : QDialog(parent), ui(new Ui::UpdateAvailableDialog)
{
    ui->setupUi(this);
    ui->headerLabel->setText(tr("A new version of %1 is available!").arg(BuildConfig.launcherDisplayName));
    // Both versions are filled in by one arg() call, so a "%2" inside the first would not be
    // replaced.
    ui->versionAvailableLabel->setText(
        tr("Version %1 is now available - you have %2 . Would you like to download it now?").arg(offeredVersion, runningVersion));
    ui->icon->setPixmap(QIcon::fromTheme(QStringLiteral("checkupdate")).pixmap(64, 64));

    // Release notes may carry any link: only web pages open.
    ui->releaseNotes->setHtml(StringUtils::htmlListPatch(markdownToHTML(notes)));
    WebLinks::guard(ui->releaseNotes);

    const std::pair<QPushButton*, UpdateOfferResult> choices[] = {
        {ui->installButton, InstallNow},
        {ui->delayButton, RemindLater},
        {ui->skipButton, SkipVersion},
    };
    // done() closes the dialog and makes the code the return value of exec(). Closing the window
    // instead gives QDialog::Rejected.
    for (const auto& [button, code] : choices)
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
}

UpdateAvailableDialog::~UpdateAvailableDialog()
{
    delete ui;
}
