/*
 * Shows the FTB catalogue as a searchable, sortable list and keeps the dialog's suggestion in step
 * with the chosen pack and version. The list model feeds the filter model, which feeds the view; a
 * change of row refills the version box, whose own signal sets m_selectedVersion, and both changes
 * lead to suggestCurrent(). Opening the page starts the fetch and closing it stops one still
 * running. m_selected is a copy, so the suggestion does not depend on the row staying in the list.
 */
#include "ui/creation/FtbPage.h"
#include "ui_FtbPage.h"

#include "modpacks/ftb/PackInstallTask.h"
#include "platforms/Markdown.h"
#include "ui/creation/FtbFilterModel.h"
#include "ui/creation/FtbListModel.h"
#include "ui/dialogs/NewInstanceDialog.h"

#include <QKeyEvent>

FtbPage::FtbPage(NewInstanceDialog* dialog, QWidget* parent)
    : PackCataloguePage(dialog, {"ftb", "FTB", "ftb_logo", "FTB-platform"}, parent),
      ui(new Ui::FtbPage),
      m_listModel(new Ftb::ListModel(this)),
      m_filterModel(new Ftb::FilterModel(this))
{
    ui->setupUi(this);
    setSearchEdit(ui->searchEdit);
    m_filterModel->setSourceModel(m_listModel);
    showSorted(ui->packView, m_filterModel);

    ui->searchEdit->installEventFilter(this);
    scrollByPixels(ui->versionSelectionBox);
    offerSortings<Ftb::FilterModel>(ui->sortByBox, {m_filterModel}, Ftb::FilterModel::ByPlays);

    ui->catalogueNotice->setPlatform(displayName());
    connect(m_listModel, &Ftb::ListModel::listFailed, ui->catalogueNotice, &CatalogueNotice::showFailure);
    connect(ui->catalogueNotice, &CatalogueNotice::retryRequested, m_listModel, &Ftb::ListModel::request);

    filterAsTyped(m_filterModel);
    // A view has no selection model until it has a model and gets a new one with each setModel(),
    // so this connection has to follow showSorted().
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onSelectionChanged(current); });
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &FtbPage::onVersionSelectionChanged);

    ui->packDescription->setMetaEntry(QStringLiteral("FTBPacks"));
}

FtbPage::~FtbPage()
{
    delete ui;
}

void FtbPage::openedImpl()
{
    // The catalogue is kept between openings and fetched anew only if the model reports an abort,
    // as after closing mid-fetch. A failed fetch is repeated through the notice's retry.
    if (!m_initialized || m_listModel->wasAborted()) {
        ui->catalogueNotice->hide();
        m_listModel->request();
        m_initialized = true;
    }
    suggestCurrent();
}

void FtbPage::closedImpl()
{
    if (m_listModel->isRunning())
        m_listModel->abortRequest();
}

void FtbPage::retranslate()
{
    ui->label_2->setText(tr("Note: Many recent FTB modpacks are also available from CurseForge!"));
    ui->searchEdit->setPlaceholderText(tr("Search and filter..."));
    ui->label->setText(tr("Version selected:"));
}

bool FtbPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->searchEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return) {
            m_filterModel->setSearchTerm(ui->searchEdit->text());
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FtbPage::onSelectionChanged(const QModelIndex& current)
{
    // Clearing first empties m_selectedVersion through the box's text signal, so no version of the
    // old pack is paired with the new one. The first item added below becomes current and sets the
    // new version the same way.
    ui->versionSelectionBox->clear();
    if (!current.isValid()) {
        withdrawSuggestion();
        return;
    }
    m_selected = m_filterModel->data(current, Qt::UserRole).value<FTB::Modpack>();
    ui->packDescription->setHtml(markdownToHTML(m_selected.description));
    ui->packDescription->flush();
    // The last listed version is the newest.
    for (auto version = m_selected.versions.crbegin(); version != m_selected.versions.crend(); ++version)
        ui->versionSelectionBox->addItem(version->name);
    suggestCurrent();
}

void FtbPage::onVersionSelectionChanged(const QString& text)
{
    m_selectedVersion = text;
    if (!text.isEmpty())
        suggestCurrent();
}

void FtbPage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    // Empty until a pack with a version is chosen, and again while the box is refilled.
    if (m_selectedVersion.isEmpty()) {
        withdrawSuggestion();
        return;
    }
    m_dialog->setSuggestedPack(m_selected.name, m_selectedVersion,
                               std::make_unique<FTB::PackInstallTask>(m_selected, m_selectedVersion, this));
    if (Ftb::ListModel::logoUrlOf(m_selected).isEmpty())
        return;
    const QString safeName = m_selected.safeName;
    m_listModel->getLogo(m_selected, [this, safeName](const QString& path) {
        // The logo may arrive after another pack was chosen.
        if (m_isOpened && m_selected.safeName == safeName)
            m_dialog->setSuggestedIconFromFile(path, QStringLiteral("ftb_") + safeName);
    });
}
