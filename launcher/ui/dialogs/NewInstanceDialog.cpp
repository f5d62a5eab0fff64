/*
 * Collects what a new instance needs, while the pages supply the task that will create it. A page
 * offers its task, name and icon through the setSuggested methods; the dialog keeps the task and
 * enables OK once there is a task and a name. Accepting checks the target folder and installs a
 * pending icon file. The caller then takes the task with extractTask, which writes the dialog's
 * choices into it. Name and icon each have a suggested and a chosen state, and the flags
 * m_nameEdited and m_iconFilePending tell them apart.
 */
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui_NewInstanceDialog.h"

#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "services/IconList.h"
#include "settings/SettingsObject.h"
#include "ui/creation/AtlPage.h"
#include "ui/creation/CustomPage.h"
#include "ui/creation/FlamePage.h"
#include "ui/creation/FtbPage.h"
#include "ui/creation/ImportFtbPage.h"
#include "ui/creation/ImportPage.h"
#include "ui/creation/LegacyFtbPage.h"
#include "ui/creation/ModrinthPage.h"
#include "ui/creation/TechnicPage.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/framework/PageContainer.h"
#include "utils/Json.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

IconList* icons()
{
    return launcherApplication()->icons();
}

QString settingText(const char* key)
{
    return settings()->get(QLatin1String(key)).toString();
}

// A name the icon folder can hold as it is.
bool isPlainFileName(const QString& name)
{
    // Comparing with fileName() refuses a path such as "a/b.png". The backslash has its own test
    // because it separates folders on Windows only, and a leading dot would make a hidden file or
    // a folder reference.
    return !name.isEmpty() && QFileInfo(name).fileName() == name && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('\\'));
}

// Whether anything below the folder, hidden entries included, is a symbolic link.
bool holdsSymbolicLink(const QString& folder)
{
    // Links are not followed, so a link that points back up the tree cannot make the walk endless.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.nextFileInfo().isSymLink())
            return true;
    }
    return false;
}

}  // namespace

NewInstanceDialog::NewInstanceDialog(const QString& group, const QString& url, const QMap<QString, QString>& extraInfo, QWidget* parent)
    : QDialog(parent), ui(new Ui::NewInstanceDialog)
{
    ui->setupUi(this);
    ui->instNameTextBox->installEventFilter(this);

    refreshInstDirBox();
    // The box's data holds canonical paths, so the stored folder is found only in that exact form;
    // anything else falls back to the first entry.
    const int lastUsed = ui->instDirBox->findData(settingText("LastUsedInstDirForNewInstance"), Qt::UserRole, Qt::MatchExactly);
    ui->instDirBox->setCurrentIndex(lastUsed >= 0 ? lastUsed : 0);

    setWindowIcon(QIcon::fromTheme(QStringLiteral("new")));
    ui->iconButton->setIcon(icons()->getIcon(m_iconKey));
    setupGroups(group);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Help | QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_container = new PageContainer(this, QString(), this);
    m_container->useSidebarStyle(false);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_container->layout()->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->insertWidget(2, m_container);

    setupTemplateBox();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_templateBox, 0, Qt::AlignRight);
    buttons->addWidget(m_buttons);
    m_container->addButtons(buttons);
    // A page change can change the offer, so the OK button is worked out again.
    connect(m_container, &PageContainer::selectedPageChanged, this, [this] { updateDialogState(); });

    QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
    ok->setText(tr("OK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &NewInstanceDialog::accept);
    QPushButton* cancel = m_buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(tr("Cancel"));
    cancel->setDefault(false);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &NewInstanceDialog::reject);
    QPushButton* help = m_buttons->button(QDialogButtonBox::Help);
    help->setText(tr("Help"));
    help->setDefault(false);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, m_container, &PageContainer::help);

    // The container must exist by now, since openOn selects one of its pages and uses
    // m_importPage, which getPages sets.
    if (!url.isEmpty())
        openOn(url, extraInfo);
    updateDialogState();
    restoreStoredGeometry();
    // Only now, so that the pages shown while the dialog is built carry no search text.
    connect(m_container, &PageContainer::selectedPageChanged, this, &NewInstanceDialog::selectedPageChanged);
}

NewInstanceDialog::~NewInstanceDialog()
{
    delete ui;
}

void NewInstanceDialog::setupGroups(const QString& group)
{
    QStringList groups = launcherApplication()->instances()->getGroups();
    // The empty entry stands for no group and comes first, so an empty group argument is found at
    // index 0.
    groups.prepend(QString());
    int current = int(groups.indexOf(group));
    // An unknown group is offered too, just below the empty entry: groups "", "A" with "B" asked
    // for become "", "B", "A", with index 1 current.
    if (current < 0) {
        groups.insert(1, group);
        current = 1;
    }
    ui->groupBox->addItems(groups);
    ui->groupBox->setCurrentIndex(current);
    ui->groupBox->lineEdit()->setPlaceholderText(tr("No group"));
}

void NewInstanceDialog::setupTemplateBox()
{
    m_templateBox = new QCheckBox(tr("Use instance template"), this);
    m_templateBox->setObjectName(QStringLiteral("templateBox"));
    const QString folder = settingText("TemplateDir");
    // Unchecked as well as disabled, because copyTemplateDir reads only the check mark.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_templateBox->setChecked(false);
        m_templateBox->setEnabled(false);
        m_templateBox->setToolTip(tr("Template directory does not exist."));
        return;
    }
    m_templateBox->setChecked(true);
    m_templateBox->setEnabled(true);
    // A hint only: the template stays usable and checked. The search reads the folder tree up to
    // the first link it meets.
    if (holdsSymbolicLink(folder)) {
        m_templateBox->setIcon(style()->standardIcon(QStyle::SP_VistaShield));
        m_templateBox->setToolTip(tr("On Windows, symbolic links may require admin permission to create."));
    }
}

void NewInstanceDialog::openOn(const QString& url, const QMap<QString, QString>& extraInfo)
{
    const QUrl link(url, QUrl::TolerantMode);
    const QString packId = extraInfo.value(QStringLiteral("pack_id"));
    // Both conditions are needed: a modrinth link without a pack id goes to the import page like
    // any other address.
    if (link.scheme().compare(QLatin1String("modrinth"), Qt::CaseInsensitive) == 0 && !packId.isEmpty()) {
        if (auto* page = dynamic_cast<ModrinthPage*>(m_container->getPage(QStringLiteral("modrinth")))) {
            // The id is passed as a search term, so "abc" becomes "#abc". It is stored in
            // m_searchTerm as well as given to the page, because the handler that shares terms
            // between pages is not connected yet during construction.
            m_searchTerm = QLatin1Char('#') + packId;
            page->setSearchTerm(m_searchTerm);
            m_container->selectPage(QStringLiteral("modrinth"));
        }
        return;
    }
    m_container->selectPage(QStringLiteral("import"));
    // The address goes on as it was given; the parsed link serves only to read the scheme.
    m_importPage->setUrl(url);
    m_importPage->setExtraInfo(extraInfo);
}

void NewInstanceDialog::restoreStoredGeometry()
{
    const QString stored = settingText("NewInstanceGeometry");
    if (!stored.isEmpty()) {
        // Stored as Base64 text because the geometry is binary and the setting is read as a
        // string.
        restoreGeometry(QByteArray::fromBase64(stored.toUtf8()));
        return;
    }
    // The parent's screen is preferred, as the dialog is expected to open over it. With 1080
    // pixels available the height is 710; with 720 it is 670, which leaves 50 free. Without a
    // screen, 760 gives 710.
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    const int available = shown ? shown->availableGeometry().height() : 760;
    resize(width(), qMin(710, available - 50));
}

void NewInstanceDialog::storeGeometry()
{
    settings()->set(QStringLiteral("NewInstanceGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
}

QString NewInstanceDialog::dialogTitle()
{
    return tr("New Instance");
}

QList<BasePage*> NewInstanceDialog::getPages()
{
    // Kept in a member because openOn later hands it the address and the extra information.
    m_importPage = new ImportPage(this);
    QList<BasePage*> pages{new CustomPage(this), m_importPage, new AtlPage(this)};
    // This page is added only when the application reports the capability.
    if (launcherApplication()->capabilities().testFlag(Application::SupportsFlame))
        pages.append(new FlamePage(this));
    pages.append({new FtbPage(this), new LegacyFTB::Page(this), new FTBImportAPP::ImportFTBPage(this), new ModrinthPage(this),
                  new TechnicPage(this)});
    return pages;
}

QString NewInstanceDialog::instName() const
{
    const QString typed = ui->instNameTextBox->text().trimmed();
    // An empty or blank field falls back to the suggestion, so clearing the name does not disable
    // OK while a page has suggested one.
    return typed.isEmpty() ? m_suggestedName.trimmed() : typed;
}

QString NewInstanceDialog::instGroup() const
{
    return ui->groupBox->currentText();
}

QString NewInstanceDialog::instDir() const
{
    return ui->instDirBox->currentData(Qt::UserRole).toString();
}

QString NewInstanceDialog::iconKey() const
{
    return m_iconKey;
}

bool NewInstanceDialog::copyTemplateDir() const
{
    return m_templateBox->isChecked();
}

std::unique_ptr<InstanceTask> NewInstanceDialog::extractTask()
{
    // Null when no page has an offer, and also on a second call, since the first one moves the
    // task out.
    if (!m_task)
        return nullptr;
    // The typed text goes in without the fallback of instName(); the suggestion travels separately
    // as the original name, together with its version.
    m_task->setName(ui->instNameTextBox->text().trimmed());
    m_task->setOriginalName(m_suggestedName.trimmed(), m_suggestedVersion);
    m_task->setGroup(instGroup());
    m_task->setIconKey(m_iconKey);
    m_task->setTargetRoot(instDir());
    m_task->setUseTemplate(copyTemplateDir());
    return std::move(m_task);
}

void NewInstanceDialog::setSuggestedPack(const QString& name, std::unique_ptr<InstanceTask> task)
{
    setSuggestedPack(name, QString(), std::move(task));
}

void NewInstanceDialog::setSuggestedPack(const QString& name, const QString& version, std::unique_ptr<InstanceTask> task)
{
    // Replaces and destroys any earlier offer. The name is updated after the task is stored
    // because the OK button depends on both.
    m_task = std::move(task);
    m_suggestedName = name;
    m_suggestedVersion = version;
    updateName();
    if (m_task) {
        // updateName returns early once the user has edited the name, so the button needs its own
        // update here.
        updateOkButton();
        return;
    }
    // The page withdrew its offer, and with it any icon it brought.
    showIconOfKey(m_iconKey);
    dropPendingIcon();
    if (m_buttons)
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
}

void NewInstanceDialog::updateName()
{
    // A name the user has edited is never overwritten by a suggestion, even after the field has
    // been cleared.
    if (m_nameEdited)
        return;
    // Without the blocker, the text change would reach on_instNameTextBox_textChanged and count as
    // an edit by the user, which would stop all later suggestions.
    const QSignalBlocker blocker(ui->instNameTextBox);
    ui->instNameTextBox->setText(m_suggestedName);
    updateOkButton();
    // The new text is to be selected again at the next focus, so that typing replaces it.
    m_nameSelected = false;
}

void NewInstanceDialog::setSuggestedIcon(const QString& key)
{
    dropPendingIcon();
    // "default" means no icon of the page's own, so the user's current choice is shown. Only the
    // button changes; m_iconKey keeps its value.
    showIconOfKey(key == QLatin1String("default") ? m_iconKey : key);
}

void NewInstanceDialog::setSuggestedIconFromFile(const QString& path, const QString& name)
{
    // Only shown for now. The file enters the icon list in importIconNow, so browsing through
    // packs does not install an icon for each.
    m_iconFilePending = true;
    m_iconFilePath = path;
    m_iconFileName = name;
    ui->iconButton->setIcon(QIcon(path));
}

void NewInstanceDialog::importIconNow()
{
    if (m_iconFilePending) {
        // A name that is no plain file name is refused by the icon list, and changes nothing here.
        if (isPlainFileName(m_iconFileName)) {
            icons()->installIcon(m_iconFilePath, m_iconFileName);
            // The key is the name without its last extension: "my.pack.png" gives "my.pack", and
            // "pack" stays as it is.
            m_iconKey = m_iconFileName.contains(QLatin1Char('.')) ? m_iconFileName.section(QLatin1Char('.'), 0, -2) : m_iconFileName;
        }
        // Cleared after a refused name too, so one offer is handled once.
        m_iconFilePending = false;
    }
    storeGeometry();
}

void NewInstanceDialog::dropPendingIcon()
{
    m_iconFilePending = false;
}

void NewInstanceDialog::showIconOfKey(const QString& key)
{
    ui->iconButton->setIcon(icons()->getIcon(key));
}

void NewInstanceDialog::refreshInstDirBox()
{
    // Read before clear(), which would lose the selection; it is looked up again once the box is
    // refilled.
    const QString previous = ui->instDirBox->currentData(Qt::UserRole).toString();
    ui->instDirBox->clear();
    const QString instanceDir = settingText("InstanceDir");
    if (!instanceDir.isEmpty()) {
        // The canonical path is empty for a folder that does not exist, so such folders are not
        // offered. The user sees the configured path, while the data holds the resolved one.
        const QString canonical = QFileInfo(instanceDir).canonicalFilePath();
        if (!canonical.isEmpty())
            ui->instDirBox->addItem(tr("Default (%1)").arg(instanceDir), canonical);
    }
    for (const QString& folder : Json::toStringList(settingText("AdditionalInstanceDirs"))) {
        const QString canonical = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            ui->instDirBox->addItem(canonical, canonical);
    }
    const int again = ui->instDirBox->findData(previous, Qt::UserRole, Qt::MatchExactly);
    // With no usable folder the box stays empty and instDir() returns an empty string, which
    // accept() turns down.
    ui->instDirBox->setCurrentIndex(again >= 0 ? again : 0);
}

void NewInstanceDialog::updateDialogState()
{
    updateOkButton();
}

void NewInstanceDialog::updateOkButton()
{
    // The buttons may not exist yet when this is called. The name test uses instName(), so a
    // suggestion is enough.
    if (m_buttons)
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_task && !instName().isEmpty());
}

void NewInstanceDialog::on_instNameTextBox_textChanged(const QString&)
{
    m_nameEdited = true;
    updateOkButton();
}

bool NewInstanceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Selects the whole name on the first focus after a suggestion; later focus changes leave the
    // cursor where the user puts it.
    if (watched == ui->instNameTextBox && event->type() == QEvent::FocusIn && !m_nameSelected) {
        m_nameSelected = true;
        // Deferred to the event loop, because a mouse press that gives the focus is handled after
        // this event and would clear the selection.
        QTimer::singleShot(0, ui->instNameTextBox, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

void NewInstanceDialog::on_iconButton_clicked()
{
    // A pending file is installed first, so that m_iconKey names it and the picker can open on it.
    // It stays installed and chosen when the picker is cancelled.
    importIconNow();
    IconPickerDialog picker(this);
    if (picker.execWithSelection(m_iconKey) != QDialog::Accepted)
        return;
    m_iconKey = picker.selectedIconKey;
    showIconOfKey(m_iconKey);
    // A page could offer another file while the picker runs its event loop; dropping it keeps
    // importIconNow from replacing the user's pick.
    dropPendingIcon();
}

void NewInstanceDialog::selectedPageChanged(BasePage* previous, BasePage* selected)
{
    // The cast gives null for pages without a search, and for no page. The term then stays as it
    // was, so passing through the import page does not lose it.
    if (auto* catalogue = dynamic_cast<ModpackProviderBasePage*>(previous))
        m_searchTerm = catalogue->getSerachTerm();
    if (auto* catalogue = dynamic_cast<ModpackProviderBasePage*>(selected))
        catalogue->setSearchTerm(m_searchTerm);
}

void NewInstanceDialog::accept()
{
    const QString folder = instDir();
    // The folder may have vanished since the box was filled. The dialog then stays open with a
    // refreshed list, and neither the task nor the icon has been touched.
    if (!QFileInfo(folder).isDir()) {
        QMessageBox* box = CustomMessageBox::selectable(
            this, tr("Directory unavailable"),
            tr("The instance directory \"%1\" is no longer accessible. Please choose another location.").arg(folder), QMessageBox::Warning,
            QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText);
        box->exec();
        refreshInstDirBox();
        return;
    }
    storeGeometry();
    // Must come before the caller uses extractTask, which copies m_iconKey into the task.
    importIconNow();
    m_container->prepareToClose();
    QDialog::accept();
}

void NewInstanceDialog::reject()
{
    // The size is remembered on cancel too, but a pending icon file is not installed.
    storeGeometry();
    m_container->prepareToClose();
    QDialog::reject();
}
