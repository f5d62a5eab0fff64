/*
 * Lists instances the FTB application has installed and offers the chosen one to the dialog as an
 * import. The first opening scans the folders; picking another folder stores it and scans again. A
 * row change copies the pack out of the filter model into m_selected, and suggestCurrent() builds
 * the install task and the icon from that copy, not from the row. It offers nothing while the page
 * is closed, which is why opening the page calls it again.
 */
#include "ui/creation/ImportFtbPage.h"
#include "ui_ImportFtbPage.h"

#include "filesystem/Paths.h"
#include "modpacks/ftb/AppPackInstallTask.h"
#include "ui/creation/ImportFtbFilterModel.h"
#include "ui/creation/ImportFtbListModel.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ProjectItemDelegate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace FTBImportAPP {

ImportFTBPage::ImportFTBPage(NewInstanceDialog* dialog, QWidget* parent)
    : PackCataloguePage(dialog, {"import_ftb", "", "ftb_logo", "FTB-import"}, parent),
      ui(new Ui::ImportFTBPage),
      m_listModel(new ListModel(this)),
      m_filterModel(new FilterModel(this))
{
    ui->setupUi(this);
    setSearchEdit(ui->searchEdit);
    m_filterModel->setSourceModel(m_listModel);
    showSorted(ui->modpackList, m_filterModel);
    ui->modpackList->setIconSize(QSize(42, 42));
    offerSortings<FilterModel>(ui->sortByBox, {m_filterModel}, FilterModel::ByName);

    // Tied to the selection model the view has now; setting another model on the view would leave
    // this connection behind.
    connect(ui->modpackList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onPublicPackSelectionChanged(current); });
    filterAsTyped(m_filterModel);
    connect(ui->browseButton, &QPushButton::clicked, this, &ImportFTBPage::browse);

    ui->modpackList->setItemDelegate(new ProjectItemDelegate(this));
    ui->modpackList->selectionModel()->reset();
}

ImportFTBPage::~ImportFTBPage()
{
    delete ui;
}

void ImportFTBPage::openedImpl()
{
    // Later openings keep the list of the first scan or of the last folder picked.
    if (!m_initialized) {
        m_listModel->update();
        m_initialized = true;
    }
    suggestCurrent();
}

void ImportFTBPage::retranslate()
{
    ui->label->setText(
        tr("Note: Many recent FTB modpacks are also available from CurseForge! Also, if your FTB instances are not in the default "
           "location, select it using the button next to search."));
    ui->searchEdit->setPlaceholderText(tr("Search and filter..."));
    ui->browseButton->setToolTip(tr("Select FTBApp instances directory"));
    ui->browseButton->setText(QString());
}

void ImportFTBPage::browse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Select FTBApp instances directory"), m_listModel->getUserPath(),
                                                             QFileDialog::ShowDirsOnly);
    // Cancelling yields an empty string and keeps the current folder.
    if (!folder.isEmpty())
        m_listModel->setPath(folder);
}

void ImportFTBPage::onPublicPackSelectionChanged(const QModelIndex& current)
{
    if (!current.isValid()) {
        withdrawSuggestion();
        return;
    }
    m_selected = m_filterModel->data(current, Qt::UserRole).value<Modpack>();
    suggestCurrent();
}

void ImportFTBPage::onPackSelectionChanged(Modpack* pack)
{
    if (!pack) {
        withdrawSuggestion();
        return;
    }
    // Copied, so the caller's object may go once the slot returns.
    m_selected = *pack;
    suggestCurrent();
}

QString ImportFTBPage::iconKeyOf(const Modpack& pack)
{
    // Names come from the application's files; a "/" would make the icon list refuse the key.
    return QStringLiteral("ftb_%1_%2").arg(pack.id).arg(FS::RemoveInvalidFilenameChars(pack.name));
}

void ImportFTBPage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    // An empty path stands for no choice: m_selected starts out that way.
    if (m_selected.path.isEmpty()) {
        withdrawSuggestion();
        return;
    }
    m_dialog->setSuggestedPack(m_selected.name, std::make_unique<PackInstallTask>(m_selected));
    const QString folderImage = QDir(m_selected.path).filePath(QStringLiteral("folder.jpg"));
    // A folder.jpg in the instance wins over the pack's own icon, which must first be written to a
    // temporary file because the dialog takes a path. If neither gives an existing file, no icon
    // is suggested from here.
    const QString iconFile = QFileInfo::exists(folderImage) ? folderImage : saveIconToTempFile(m_selected.icon);
    if (!iconFile.isEmpty() && QFileInfo::exists(iconFile))
        m_dialog->setSuggestedIconFromFile(iconFile, iconKeyOf(m_selected) + QStringLiteral(".jpg"));
}

}  // namespace FTBImportAPP
