/*
 * Puts the shared Java settings form on a page and, with the downloader, a second list of the
 * runtimes in the managed Java folder. Applying saves the form first and then checks the stored
 * JVM arguments. The three buttons work on the managed list, which is loaded anew after a download
 * or a removal, so that it shows what is on disk. A removal maps the selected Java back to its
 * folder entry before it asks and deletes.
 */
#include "ui/settingspages/JavaPage.h"
#include "ui_JavaPage.h"

#include "app/Application.h"
#include "filesystem/FileOps.h"
#include "java/JavaCommon.h"
#include "java/JavaInstall.h"
#include "java/JavaInstallList.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/java/InstallDialog.h"
#include "ui/settingspages/JavaSettingsWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QTabBar>

namespace {

// The entry of the managed folder that holds the runtime, found by where it really is; null when none does.
std::optional<QFileInfo> managedFolderOf(const QString& javaPath)
{
    const QDir managed(launcherApplication()->javaPath());
    for (const QFileInfo& entry : managed.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        // The added slash makes the match end at a folder boundary: the entry "jdk-17" must not
        // claim "jdk-17.0.2/bin/java".
        if (javaPath.startsWith(entry.canonicalFilePath() + QLatin1Char('/')))
            return entry;
    }
    return std::nullopt;
}

}  // namespace

JavaPage::JavaPage(QWidget* parent, bool javaDownloader) : QWidget(parent), ui(new Ui::JavaPage)
{
    ui->setupUi(this);
    m_javaSettings = new JavaSettingsWidget(nullptr, ui->scrollAreaWidgetContents, javaDownloader);
    m_javaSettings->setObjectName(QStringLiteral("javaSettings"));
    ui->verticalLayout_4->addWidget(m_javaSettings);
    // The managed list stays null and its view is never initialized here, so the tab bar that
    // would lead there is hidden.
    if (!javaDownloader) {
        ui->tabWidget->tabBar()->hide();
        return;
    }
    m_managedList = new JavaInstallList(this, true);
    ui->managedJavaList->initialize(m_managedList);
    ui->managedJavaList->setResizeOn(2);
    ui->managedJavaList->setEmptyString(tr("No managed Java versions are installed"));
    ui->managedJavaList->setEmptyErrorString(tr("Couldn't load the managed Java list!"));
}

JavaPage::~JavaPage()
{
    delete ui;
}

bool JavaPage::apply()
{
    // Must come first, since the check below reads the arguments from the settings and not from
    // the form.
    m_javaSettings->saveSettings();
    // The check only informs: the arguments are kept whatever it says.
    JavaCommon::checkJVMArgs(launcherApplication()->settings()->get(QStringLiteral("JvmArgs")).toString(), this);
    return true;
}

void JavaPage::retranslate()
{
    ui->retranslateUi(this);
}

void JavaPage::on_downloadJavaButton_clicked()
{
    Java::InstallDialog dialog(QString(), nullptr, this);
    dialog.exec();
    ui->managedJavaList->loadList();
}

void JavaPage::on_removeJavaButton_clicked()
{
    // Null when nothing is selected or the version is of another type.
    auto java = std::dynamic_pointer_cast<JavaInstall>(ui->managedJavaList->selectedVersion());
    if (!java)
        return;
    const std::optional<QFileInfo> folder = managedFolderOf(java->path);
    // A Java outside the managed folder has no entry here and is left alone.
    if (!folder)
        return;
    QMessageBox* box = CustomMessageBox::selectable(
        this, tr("Confirm Deletion"),
        tr("You are about to remove  the Java installation named \"%1\".\nAre you sure?").arg(folder->fileName()), QMessageBox::Warning,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    if (box->exec() != QMessageBox::Yes)
        return;
    // The entry itself, not where it leads: a link to a runtime elsewhere goes as a link.
    FS::deletePath(folder->absoluteFilePath());
    ui->managedJavaList->loadList();
}

void JavaPage::on_refreshJavaButton_clicked()
{
    ui->managedJavaList->loadList();
}
