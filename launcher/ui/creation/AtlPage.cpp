/*
 * Links the pack list, its filter and the version box to the install suggested in the new instance
 * dialog. Choosing a pack fills the version box, whose text signal stores the version and leads to
 * suggestCurrent(), the one place that hands over the install task and the logo. Nothing is
 * suggested while the page is not open, so openedImpl() suggests the current choice again.
 */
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

AtlPage::AtlPage(NewInstanceDialog* dialog, QWidget* parent)
    : PackCataloguePage(dialog, {"atl", "ATLauncher", "atlauncher", "ATL-platform"}, parent),
      ui(new Ui::AtlPage),
      m_listModel(new Atl::ListModel(this)),
      m_filterModel(new Atl::FilterModel(this))
{
    ui->setupUi(this);
    setSearchEdit(ui->searchEdit);
    WebLinks::guard(ui->packDescription);
    m_filterModel->setSourceModel(m_listModel);
    showSorted(ui->packView, m_filterModel);
    ui->packView->setItemDelegate(new ProjectItemDelegate(this));
    scrollByPixels(ui->versionSelectionBox);
    offerSortings<Atl::FilterModel>(ui->sortByBox, {m_filterModel}, Atl::FilterModel::ByPopularity);

    ui->catalogueNotice->setPlatform(displayName());
    // A failure shows in the notice, and the notice's retry starts the same request again, which
    // empties the list first.
    connect(m_listModel, &Atl::ListModel::listFailed, ui->catalogueNotice, &CatalogueNotice::showFailure);
    connect(ui->catalogueNotice, &CatalogueNotice::retryRequested, m_listModel, &Atl::ListModel::request);

    filterAsTyped(m_filterModel);
    // A view has a selection model only once a model is set, so this comes after showSorted().
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onSelectionChanged(current); });
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &AtlPage::onVersionSelectionChanged);
}

AtlPage::~AtlPage()
{
    delete ui;
}

void AtlPage::openedImpl()
{
    // The index is downloaded on the first opening, not with the construction of the page. The
    // flag stays set if that download fails; another attempt then comes from the notice.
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

// Relies on the signals of the version box. Clearing a filled box reports an empty text, which
// empties m_selectedVersion before m_selected changes, so an old version is not offered with the
// new pack. The description is escaped before its line breaks become tags, as the tags would be
// escaped too: "a < b", a line break and "c" give "a &lt; b<br>c".
void AtlPage::onSelectionChanged(const QModelIndex& current)
{
    ui->versionSelectionBox->clear();
    if (!current.isValid()) {
        withdrawSuggestion();
        return;
    }
    // The index belongs to the filter model, so the pack is read through it and not from the list
    // model, whose rows differ. It must be stored before the versions are added: the first
    // addItem() makes its version current and so already calls suggestCurrent().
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
    // An empty text comes from clearing the box; onSelectionChanged() then withdraws or renews the
    // suggestion itself.
    if (!text.isEmpty())
        suggestCurrent();
}

// Each call builds a new install task and gives its ownership to the dialog.
void AtlPage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    // No version means no pack is chosen, so an earlier suggestion is taken back.
    if (m_selectedVersion.isEmpty()) {
        withdrawSuggestion();
        return;
    }
    auto* support = new AtlUserInteractionSupportImpl(this);
    m_dialog->setSuggestedPack(
        m_selected.name, m_selectedVersion,
        std::make_unique<ATLauncher::PackInstallTask>(support, m_selected.name, m_selectedVersion, ATLauncher::InstallMode::Install));
    // The callback keeps the name by value, to compare it with whatever m_selected holds when the
    // logo arrives.
    const QString safeName = m_selected.safeName;
    m_listModel->getLogo(m_selected, [this, safeName](const QString& path) {
        // The logo may arrive after another pack was chosen.
        if (m_isOpened && m_selected.safeName == safeName)
            m_dialog->setSuggestedIconFromFile(path, QStringLiteral("atl_") + safeName);
    });
}
