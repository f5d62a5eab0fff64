/*
 * Fills the about dialog once, in its constructor, from a Config and from documents compiled into
 * the program as resources. The credits template takes its names through placeholders, the licence
 * text is turned from Markdown into HTML, and both pass through htmlListPatch before they are set.
 * Build facts are shown line by line, and those the build leaves empty are hidden.
 */
#include "ui/dialogs/AboutDialog.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "platforms/Markdown.h"
#include "ui/framework/WebLinks.h"
#include "ui_AboutDialog.h"
#include "utils/StringUtils.h"

#include <QDebug>
#include <QFile>

namespace {

// The compiled-in document, or empty (and logged) when it cannot be read.
QString readDocument(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file" << fileName << "for reading:" << file.errorString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString credits(const QString& displayName)
{
    const QString document = readDocument(QStringLiteral(":/documents/credits.html"));
    // An unreadable document has been logged already; it leaves the credits empty instead of
    // stopping the dialog.
    if (document.isEmpty())
        return {};
    // One pass, so that a placeholder inside the name stays as it is.
    return document.arg(QObject::tr("%1 Developers").arg(displayName), QObject::tr("Tarvoss Developers"),
                        QObject::tr("With special thanks to"));
}

QString licenses()
{
    return markdownToHTML(readDocument(QStringLiteral(":/documents/COPYING.md")));
}

QPixmap banner()
{
    // A missing resource loads as a null pixmap, for which the launcher's own icon stands in.
    const QPixmap picture(QStringLiteral(":/quor_logo_banner.png"));
    if (picture.isNull())
        return Application::logo().pixmap(64, 64);
    return picture.scaledToHeight(72, Qt::SmoothTransformation);
}

// Visibility hangs on the bare value, since the text holds its label either way: an empty
// gitCommit would otherwise leave "Commit: " with nothing behind it.
void showLine(QLabel* label, const QString& text, const QString& value)
{
    label->setText(text);
    label->setVisible(!value.isEmpty());
}

}  // namespace

// Delegates with the global BuildConfig, so both constructors fill the dialog by the same code.
AboutDialog::AboutDialog(QWidget* parent) : AboutDialog(BuildConfig, parent) {}

AboutDialog::AboutDialog(const Config& build, QWidget* parent) : QDialog(parent), ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("About %1").arg(build.launcherDisplayName));

    ui->creditsText->setHtml(StringUtils::htmlListPatch(credits(build.launcherDisplayName)));
    ui->licenseText->setHtml(StringUtils::htmlListPatch(licenses()));
    WebLinks::guard(ui->creditsText);
    WebLinks::guard(ui->urlLabel);

    ui->icon->setPixmap(banner());
    ui->title->setText(build.launcherDisplayName);
    ui->versionLabel->setText(build.printableVersionString());
    showBuildFacts(build);
    ui->urlLabel->setText(QStringLiteral("<html><head/><body><p><a href=\"%1\">%1</a></p></body></html>").arg(build.launcherSourceUrl));
    ui->copyLabel->setText(build.launcherCopyright);

    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->aboutQt, &QPushButton::clicked, this, [] { QApplication::aboutQt(); });
}

AboutDialog::~AboutDialog()
{
    // The generated ui object is no QObject, so no parent deletes it; the widgets it points to
    // belong to the dialog.
    delete ui;
}

void AboutDialog::showBuildFacts(const Config& build)
{
    showLine(ui->platformLabel, tr("Platform") + QStringLiteral(": ") + build.buildPlatform, build.buildPlatform);
    showLine(ui->commitLabel, tr("Commit: %1").arg(build.gitCommit), build.gitCommit);
    showLine(ui->buildDateLabel, tr("Build date: %1").arg(build.buildDate), build.buildDate);
    showLine(ui->channelLabel, tr("Channel") + QStringLiteral(": ") + build.versionChannel, build.versionChannel);
}
