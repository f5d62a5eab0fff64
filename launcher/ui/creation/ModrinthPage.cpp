/*
 * Carries a chosen pack from the search list to the new-instance dialog. A selection first
 * withdraws the previous offer, then asks for the pack's details and versions. The version picked
 * in the box is remembered by its id, and the matching version of the current pack is offered for
 * import. A term of "#" and an id also selects its lone result once the search has ended. These
 * steps share the current pack, the remembered version and whether the page is open.
 */
#include "ui/creation/ModrinthPage.h"
#include "ui_ModrinthPage.h"

#include <QDebug>

#include "platforms/Markdown.h"
#include "platforms/ModrinthAPI.h"
#include "ui/creation/ModrinthModpackListModel.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ModFilterWidget.h"

ModrinthPage::ModrinthPage(NewInstanceDialog* dialog, QWidget* parent)
    : ModpackSearchPage(dialog, ModrinthAPI::get(), {"modrinth", "", "modrinth", "Modrinth-platform"}, parent),
      ui(new Ui::ModrinthPage),
      m_model(new Modrinth::ModpackListModel(this))
{
    // Creates the widgets that setUpForm() is handed next, so it has to come first.
    ui->setupUi(this);
    // The sort texts stand in the order of the list model's sort keys, since the box's index picks
    // the key: index 1 is both "Sort by Total Downloads" and "downloads".
    setUpForm(
        {ui->verticalLayout, 1, ui->filterButton, ui->searchEdit, ui->splitter, ui->packView, ui->packDescription, ui->sortByBox,
         ui->versionSelectionBox, ui->catalogueNotice},
        m_model,
        {tr("Sort by Relevance"), tr("Sort by Total Downloads"), tr("Sort by Follows"), tr("Sort by Newest"), tr("Sort by Last Updated")},
        QStringLiteral("ModrinthModpacks"));
    createFilterWidget(true, {ModrinthAPI::get().getModCategories(),
                              [](const QByteArray& answer) { return ModrinthAPI::loadCategories(answer, QStringLiteral("modpack")); }});
}

ModrinthPage::~ModrinthPage()
{
    delete ui;
}

void ModrinthPage::retranslate()
{
    ui->retranslateUi(this);
}

void ModrinthPage::searchTriggered(const QString& term)
{
    if (!term.startsWith(QLatin1Char('#')) || term.mid(1).trimmed().isEmpty())
        return;
    // While a search is under way its row is still to come, so the selection waits for the job to
    // end; the single-shot connection drops itself after that one call.
    if (Task* search = m_model->runningSearch())
        connect(
            search, &Task::finished, this, [this, term] { selectLoneResult(term); }, Qt::SingleShotConnection);
    else
        selectLoneResult(term);
}

void ModrinthPage::selectLoneResult(const QString& term)
{
    // The user may have typed on while the search ran, and a text search after a missed lookup can
    // bring several rows; neither may move the selection.
    if (ui->searchEdit->text() != term || m_model->rowCount() != 1)
        return;
    const QModelIndex only = m_model->index(0, 0);
    ui->packView->setCurrentIndex(only);
    ui->packView->scrollTo(only);
}

void ModrinthPage::onSelectionChanged(const QModelIndex& current)
{
    // Emptied before the early return, so that a cleared selection does not leave the previous
    // pack's versions to choose from.
    ui->versionSelectionBox->clear();
    // Until this pack's versions are in, OK must not install the pack chosen before.
    withdrawSuggestion();
    if (!current.isValid() || !takeCurrent(current))
        return;
    if (m_current->extraDataLoaded) {
        updateUi();
    } else {
        loadDetails(
            QStringLiteral("Loading modrinth modpack information"),
            [](ModPlatform::IndexedPack& pack, ModPlatform::IndexedPack fetched) {
                // The search's authors stay: a project record names its team, not its author.
                fetched.versions = std::move(pack.versions);
                // The flag travels with the versions moved above: the fetched record replaces the
                // pack, and versions that arrived first would otherwise count as not loaded.
                fetched.versionsLoaded = pack.versionsLoaded;
                fetched.authors = std::move(pack.authors);
                pack = std::move(fetched);
            },
            [this] {
                storeCurrent("Failed to cache extra info for the current pack!");
                // A version may have been picked while the details were loading, so the offer is
                // made again with the completed pack.
                suggestCurrent();
                updateUi();
            },
            [this](const QString& reason) { showError(reason); });
    }
    showVersions(QStringLiteral("Loading modrinth modpack versions"));
}

void ModrinthPage::onVersionSelectionChanged(int index)
{
    if (index == -1) {
        m_selectedVersion.clear();
        return;
    }
    m_selectedVersion = ui->versionSelectionBox->itemData(index).toString();
    suggestCurrent();
}

QVariant ModrinthPage::versionData(const ModPlatform::IndexedVersion& version) const
{
    return version.fileId;
}

void ModrinthPage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    if (m_selectedVersion.isEmpty()) {
        withdrawSuggestion();
        return;
    }
    for (const ModPlatform::IndexedVersion& version : std::as_const(m_current->versions)) {
        if (version.fileId != QVariant(m_selectedVersion))
            continue;
        suggestImport(version, version.version, QStringLiteral("modrinth_"));
        return;
    }
}

void ModrinthPage::updateUi()
{
    const ModPlatform::IndexedPack& pack = *m_current;
    QString html = nameAndAuthors(pack);
    // Until the details are in, the page makes do with the names and the texts the pack already
    // has.
    if (pack.extraDataLoaded) {
        if (pack.status == QLatin1String("archived")) {
            html += QStringLiteral("<br><br>") +
                    tr("<b>This project has been archived. It will not receive any further updates unless the author decides to unarchive "
                       "the project.</b>");
        }
        if (!pack.donate.isEmpty()) {
            QStringList links;
            for (const ModPlatform::DonationData& donation : pack.donate)
                links.append(link(donation.url, donation.platform));
            html += QStringLiteral("<br><br>") + tr("Donate information: ") + links.join(QStringLiteral(", "));
        }
        html += externalLinks({{tr("Issues: %1"), pack.issuesUrl},
                               {tr("Wiki: %1"), pack.wikiUrl},
                               {tr("Source code: %1"), pack.sourceUrl},
                               {tr("Discord: %1"), pack.discordUrl}});
    }
    if (!pack.body.isEmpty())
        html += QStringLiteral("<hr>") + markdownToHTML(pack.body);
    showDescription(html + pack.description);
}
