/*
 * Shows CurseForge modpacks and suggests the chosen file of the chosen pack for import. Selecting
 * a pack withdraws the old suggestion, asks for its versions and, if needed, its details, and
 * draws the description. Selecting a version stores its row and calls suggestCurrent, which makes
 * the new suggestion.
 */
#include "ui/creation/FlamePage.h"
#include "ui_FlamePage.h"

#include <QDebug>

#include "platforms/FlameAPI.h"
#include "ui/creation/FlameListModel.h"
#include "ui/dialogs/NewInstanceDialog.h"

FlamePage::FlamePage(NewInstanceDialog* dialog, QWidget* parent)
    : ModpackSearchPage(dialog, FlameAPI::get(), {"flame", "CurseForge", "flame", "Flame-platform"}, parent),
      ui(new Ui::FlamePage),
      m_model(new Flame::ListModel(this))
{
    ui->setupUi(this);
    // The order of the sort texts matters: the model sends the box's index plus 1 as the sort
    // field, so "Sort by Popularity" at index 1 asks for field 2.
    setUpForm({ui->verticalLayout, 2, ui->filterButton, ui->searchEdit, ui->splitter, ui->packView, ui->packDescription, ui->sortByBox,
               ui->versionSelectionBox, ui->catalogueNotice},
              m_model,
              {tr("Sort by Featured"), tr("Sort by Popularity"), tr("Sort by Last Updated"), tr("Sort by Name"), tr("Sort by Author"),
               tr("Sort by Total Downloads")},
              QStringLiteral("FlamePacks"));
    setNoVersionItem(tr("No version is available!"));
    createFilterWidget(false, {FlameAPI::getCategories(ModPlatform::ResourceType::MODPACK),
                               [](const QByteArray& answer) { return FlameAPI::get().loadModCategories(answer); }});
}

FlamePage::~FlamePage()
{
    delete ui;
}

void FlamePage::retranslate()
{
    ui->retranslateUi(this);
}

void FlamePage::onSelectionChanged(const QModelIndex& current)
{
    ui->versionSelectionBox->clear();
    // Until this pack's files are in, OK must not install the pack chosen before.
    withdrawSuggestion();
    // m_current is dereferenced from here on, so takeCurrent has to succeed first.
    if (!current.isValid() || !takeCurrent(current))
        return;
    showVersions(QStringLiteral("Loading flame modpack versions"));
    if (!m_current->extraDataLoaded) {
        loadDetails(
            QStringLiteral("Loading flame modpack extra info"),
            [](ModPlatform::IndexedPack& pack, ModPlatform::IndexedPack fetched) {
                // The fetched record replaces the whole pack, so the versions already held, and
                // the mark that they are loaded, are carried over first. Otherwise a version list
                // that arrived before the details would be lost.
                fetched.versions = std::move(pack.versions);
                fetched.versionsLoaded = pack.versionsLoaded;
                pack = std::move(fetched);
            },
            [this] { updateUi(); },
            [](const QString& reason) { qWarning().noquote() << "Failed to load extra info for the current pack:" << reason; });
    }
    // Draws what is known now; the callback above draws again once the details are in.
    updateUi();
}

void FlamePage::onVersionSelectionChanged(int index)
{
    // The placeholder of a pack without files carries a number.
    const QVariant data = ui->versionSelectionBox->itemData(index);
    if (index == -1 || data.typeId() == QMetaType::Int) {
        // With -1 a later suggestCurrent withdraws the suggestion instead of reading a version.
        m_selectedVersionIndex = -1;
        return;
    }
    m_selectedVersionIndex = index;
    suggestCurrent();
}

QVariant FlamePage::versionData(const ModPlatform::IndexedVersion& version) const
{
    // The address is a string, which tells a real file's item from the numbered placeholder in
    // onVersionSelectionChanged.
    return version.downloadUrl;
}

void FlamePage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    // The box's row is used as the index into the pack's versions, so it is checked against that
    // list before use.
    if (m_selectedVersionIndex < 0 || m_selectedVersionIndex >= m_current->versions.size()) {
        withdrawSuggestion();
        return;
    }
    // No version text: a CurseForge file's name is its whole title.
    suggestImport(m_current->versions.at(m_selectedVersionIndex), QString(), QStringLiteral("curseforge_"));
}

void FlamePage::updateUi()
{
    const ModPlatform::IndexedPack& pack = *m_current;
    QString html = nameAndAuthors(pack);
    if (pack.extraDataLoaded) {
        html +=
            externalLinks({{tr("Issues: %1"), pack.issuesUrl}, {tr("Wiki: %1"), pack.wikiUrl}, {tr("Source code: %1"), pack.sourceUrl}});
        // CurseForge writes its descriptions in HTML.
        if (!pack.body.isEmpty())
            html += QStringLiteral("<hr>") + pack.body;
    }
    // Before the details arrive this is the names and the short description; afterwards the links
    // and the long text stand between them.
    showDescription(html + pack.description);
}
