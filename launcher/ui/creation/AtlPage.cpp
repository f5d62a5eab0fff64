#include "ui/creation/AtlPage.h"
#include "ui_AtlPage.h"

#include "modpacks/atlauncher/PackInstallTask.h"
#include "ui/creation/AtlFilterModel.h"
#include "ui/creation/AtlListModel.h"
#include "ui/creation/AtlUserInteractionSupportImpl.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ProjectItemDelegate.h"
#include "ui/framework/WebLinks.h"
#include "utils/StringUtils.h"

#include <QAbstractItemView>
#include <QHeaderView>

AtlPage::AtlPage(NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent),
      ui(new Ui::AtlPage),
      m_dialog(dialog),
      m_listModel(new Atl::ListModel(this)),
      m_filterModel(new Atl::FilterModel(this))
{
    ui->setupUi(this);
    WebLinks::guard(ui->packDescription);
    m_filterModel->setSourceModel(m_listModel);
    ui->packView->setModel(m_filterModel);
    // The comparisons are written for the descending order that the hidden header starts with.
    ui->packView->setSortingEnabled(true);
    ui->packView->header()->hide();
    ui->packView->setIndentation(0);
    ui->packView->setItemDelegate(new ProjectItemDelegate(this));

    ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->versionSelectionBox->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    for (auto sorting = m_filterModel->getAvailableSortings().cbegin(); sorting != m_filterModel->getAvailableSortings().cend(); ++sorting)
        ui->sortByBox->addItem(sorting.key());
    ui->sortByBox->setCurrentText(m_filterModel->translateCurrentSorting());

    ui->catalogueNotice->setPlatform(displayName());
    connect(m_listModel, &Atl::ListModel::listFailed, ui->catalogueNotice, &CatalogueNotice::showFailure);
    connect(ui->catalogueNotice, &CatalogueNotice::retryRequested, m_listModel, &Atl::ListModel::request);

    connect(ui->searchEdit, &QLineEdit::textChanged, this, &AtlPage::triggerSearch);
    connect(ui->sortByBox, &QComboBox::currentTextChanged, this, &AtlPage::onSortingSelectionChanged);
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &AtlPage::onSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &AtlPage::onVersionSelectionChanged);
}

AtlPage::~AtlPage()
{
    delete ui;
}

void AtlPage::openedImpl()
{
    if (!m_initialized) {
        m_listModel->request();
        m_initialized = true;
    }
    suggestCurrent();
}

void AtlPage::retranslate()
{
    ui->label_2->setText(
        tr("Warning: This is still a work in progress. If you run into issues with the imported modpack, it may be a bug."));
    ui->searchEdit->setPlaceholderText(tr("Search and filter..."));
    ui->label->setText(tr("Version selected:"));
}

void AtlPage::setSearchTerm(QString term)
{
    ui->searchEdit->setText(term);
}

QString AtlPage::getSerachTerm() const
{
    return ui->searchEdit->text();
}

void AtlPage::triggerSearch()
{
    m_filterModel->setSearchTerm(ui->searchEdit->text());
}

void AtlPage::onSortingSelectionChanged(const QString& text)
{
    m_filterModel->setSorting(m_filterModel->getAvailableSortings().value(text, Atl::FilterModel::ByPopularity));
}

void AtlPage::onSelectionChanged(const QModelIndex& current, const QModelIndex&)
{
    ui->versionSelectionBox->clear();
    if (!current.isValid()) {
        if (m_isOpened)
            m_dialog->setSuggestedPack(QString(), nullptr);
        return;
    }
    m_selected = m_filterModel->data(current, Qt::UserRole).value<ATLauncher::IndexedPack>();
    // The index's descriptions are text.
    const QString shown = m_selected.description.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    m_selected.description.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    ui->packDescription->setHtml(StringUtils::htmlListPatch(shown));
    for (const ATLauncher::IndexedVersion& version : m_selected.versions)
        ui->versionSelectionBox->addItem(version.version);
    suggestCurrent();
}

void AtlPage::onVersionSelectionChanged(const QString& text)
{
    m_selectedVersion = text;
    if (!text.isEmpty())
        suggestCurrent();
}

void AtlPage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    if (m_selectedVersion.isEmpty()) {
        m_dialog->setSuggestedPack(QString(), nullptr);
        return;
    }
    auto* support = new AtlUserInteractionSupportImpl(this);
    m_dialog->setSuggestedPack(
        m_selected.name, m_selectedVersion,
        std::make_unique<ATLauncher::PackInstallTask>(support, m_selected.name, m_selectedVersion, ATLauncher::InstallMode::Install));
    const QString safeName = m_selected.safeName;
    m_listModel->getLogo(safeName, Atl::ListModel::logoUrlOf(safeName), [this, safeName](const QString& path) {
        // The logo may arrive after another pack was chosen.
        if (m_isOpened && m_selected.safeName == safeName)
            m_dialog->setSuggestedIconFromFile(path, QStringLiteral("atl_") + safeName);
    });
}
