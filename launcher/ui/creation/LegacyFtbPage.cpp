/*
 * Fills three tabs with fetched packs and turns the chosen pack and version into an install task
 * for the dialog. A tab's packs go into its list model, through its filter model and into its
 * view; when a row becomes current, the page copies that pack into m_selectedPack and fills the
 * version box. The tabs share this copy and m_selectedVersion, and suggestCurrent reads both. The
 * selection and search handlers work on m_active, so it has to point to a tab before they run.
 */
#include "ui/creation/LegacyFtbPage.h"
#include "ui_LegacyFtbPage.h"

#include "modpacks/legacyftb/PackFetchTask.h"
#include "modpacks/legacyftb/PackInstallTask.h"
#include "net/Environment.h"
#include "ui/creation/CatalogueFailure.h"
#include "ui/creation/LegacyFtbFilterModel.h"
#include "ui/creation/LegacyFtbListModel.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ProjectItemDelegate.h"
#include "ui/framework/WebLinks.h"
#include "utils/StringUtils.h"

#include <QInputDialog>
#include <QMessageBox>

namespace LegacyFTB {

namespace {

// Null when there is no current environment; the fetch task and the install tasks get their
// network from here.
QNetworkAccessManager* network()
{
    const Net::Environment* environment = Net::Environment::current();
    return environment ? environment->network() : nullptr;
}

// The list's author and mod names are text; its description is HTML.
QString describe(const Modpack& pack)
{
    // Each name is escaped before the list markup is put around it, as escaping the joined text
    // would show the markup itself. "a;b" gives two list items, and an empty string gives one
    // empty item, since splitting it yields one empty part.
    QStringList mods;
    for (const QString& mod : pack.mods.split(QLatin1Char(';')))
        mods.append(mod.toHtmlEscaped());
    return QStringLiteral("Pack by <b>") + pack.author.toHtmlEscaped() + QStringLiteral("</b><br>Minecraft ") +
           pack.mcVersion.toHtmlEscaped() + QStringLiteral("<br><br>") + pack.description + QStringLiteral("<ul><li>") +
           mods.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
}

// The test ignores case but the logo keeps its spelling: "FTBLogo" stays as it is, while "atlas"
// becomes "ftb_atlas".
QString iconKeyOf(const QString& logo)
{
    return logo.toLower().startsWith(QLatin1String("ftb")) ? logo : QStringLiteral("ftb_") + logo;
}

}  // namespace

Page::Page(NewInstanceDialog* dialog, QWidget* parent)
    : PackCataloguePage(dialog, {"legacy_ftb", "FTB Legacy", "ftb_logo", "FTB-legacy"}, parent),
      ui(new Ui_Page),
      m_fetchTask(new PackFetchTask(network()))
{
    ui->setupUi(this);
    setSearchEdit(ui->searchEdit);
    m_public = {new ListModel(this), new FilterModel(this), ui->publicPackList, ui->publicPackDescription};
    m_thirdParty = {new ListModel(this), new FilterModel(this), ui->thirdPartyPackList, ui->thirdPartyPackDescription};
    m_private = {new ListModel(this), new FilterModel(this), ui->privatePackList, ui->privatePackDescription};
    for (Tab* tab : {&m_public, &m_thirdParty, &m_private})
        setUpTab(*tab);

    offerSortings<FilterModel>(ui->sortByBox, {m_public.filterModel, m_thirdParty.filterModel, m_private.filterModel}, FilterModel::ByName);
    scrollByPixels(ui->versionSelectionBox);

    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &Page::onVersionSelectionItemChanged);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &Page::onTabChanged);
    connect(ui->addPackBtn, &QPushButton::clicked, this, &Page::onAddPackClicked);
    connect(ui->removePackBtn, &QPushButton::clicked, this, &Page::onRemovePackClicked);
    connect(ui->searchEdit, &QLineEdit::textChanged, this, &Page::triggerSearch);
    ui->catalogueNotice->setPlatform(displayName());
    // A retry repeats the fetch of the two shared lists; the private codes are not asked for again
    // by it.
    connect(ui->catalogueNotice, &CatalogueNotice::retryRequested, m_fetchTask, &PackFetchTask::fetch);

    // Called by hand because m_active is still null here, and the selection and search handlers
    // dereference it.
    onTabChanged(ui->tabWidget->currentIndex());
}

Page::~Page()
{
    delete ui;
    // The task was created without a parent, so the page has to dispose of it. Deleting it from
    // the event loop also works when the page goes while the task is still emitting a signal.
    m_fetchTask->deleteLater();
}

void Page::setUpTab(Tab& tab)
{
    tab.filterModel->setSourceModel(tab.listModel);
    showSorted(tab.list, tab.filterModel);
    tab.list->setIconSize(QSize(42, 42));
    tab.list->setItemDelegate(new ProjectItemDelegate(this));
    // Every row is a logo and two lines: measuring one row spares measuring thousands on each keystroke.
    tab.list->setUniformRowHeights(true);
    WebLinks::guard(tab.description);
    // The handler keeps a reference to the tab, so setUpTab must be given a member of the page and
    // not a local. The pack it passes on is a local copy that lives for the call;
    // onPackSelectionChanged copies what it keeps.
    connect(tab.list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, &tab](const QModelIndex& current) {
        if (!current.isValid()) {
            onPackSelectionChanged(nullptr);
            return;
        }
        const Modpack pack = tab.filterModel->data(current, Qt::UserRole).value<Modpack>();
        onPackSelectionChanged(&pack);
    });
}

void Page::openedImpl()
{
    // The guard keeps a second opening from connecting the handlers twice, which would append each
    // private pack twice. The connections come before the fetches so that no answer is missed, and
    // the codes are loaded before they are listed.
    if (!m_firstOpenDone) {
        connect(m_fetchTask, &PackFetchTask::finished, this, &Page::ftbPackDataDownloadSuccessfully);
        connect(m_fetchTask, &PackFetchTask::failed, this, &Page::ftbPackDataDownloadFailed);
        connect(m_fetchTask, &PackFetchTask::privateFileDownloadFinished, this, &Page::ftbPrivatePackDataDownloadSuccessfully);
        connect(m_fetchTask, &PackFetchTask::privateFileDownloadFailed, this, &Page::ftbPrivatePackDataDownloadFailed);
        m_fetchTask->fetch();
        m_privatePacks.load();
        m_fetchTask->fetchPrivate(m_privatePacks.packCodeList());
        m_firstOpenDone = true;
    }
    // Runs at every opening, so a pack chosen earlier is offered again when the user returns to
    // the page.
    suggestCurrent();
}

void Page::retranslate()
{
    ui->retranslateUi(this);
}

void Page::ftbPackDataDownloadSuccessfully(ModpackList publicPacks, ModpackList thirdPartyPacks)
{
    m_public.listModel->fill(std::move(publicPacks));
    m_thirdParty.listModel->fill(std::move(thirdPartyPacks));
}

void Page::ftbPackDataDownloadFailed(QString reason)
{
    // A download that failed leaves its requests to tell how; lists that came but could not be read do not.
    const NetJob* job = m_fetchTask->listsJob();
    const bool downloadFailed = job && !job->getFailedActions().isEmpty();
    ui->catalogueNotice->showFailure(downloadFailed ? CatalogueFailure::of(job) : CatalogueFailure::failed(reason));
}

void Page::ftbPrivatePackDataDownloadSuccessfully(const Modpack& pack)
{
    // Private packs arrive one by one and are appended, while the two shared lists are replaced as
    // a whole.
    m_private.listModel->addPack(pack);
}

void Page::ftbPrivatePackDataDownloadFailed(QString, QString packCode)
{
    // Asked without a nested event loop: the failure arrives from a network reply, and the page may be
    // closed, or more replies arrive, while the question is open.
    auto* box = new QMessageBox(QMessageBox::Question, tr("FTB private packs"),
                                tr("Failed to download pack information for code %1.\nShould it be removed now?").arg(packCode),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The code is captured by value because the answer comes after this method has returned. With
    // the page as context, the handler is not called once the page is gone.
    connect(box, &QMessageBox::finished, this, [this, packCode](int answer) {
        if (answer == QMessageBox::Yes)
            m_privatePacks.remove(packCode);
    });
    box->open();
}

void Page::onVersionSelectionItemChanged(QString data)
{
    m_selectedVersion = data;
    // An empty text comes from clearing the box; it is stored, but what to offer is left to the
    // code that cleared it.
    if (!data.isEmpty())
        suggestCurrent();
}

void Page::onTabChanged(int index)
{
    // Index 1 is the third-party tab and 2 the private one; any other value, even -1 for no tab,
    // falls back to the public tab, so m_active is not null afterwards.
    m_active = index == 1 ? &m_thirdParty : index == 2 ? &m_private : &m_public;
    // Typing filters just the active tab, so a tab takes over the field's present text when it is
    // shown.
    m_active->filterModel->setSearchTerm(ui->searchEdit->text());
    // With the signals blocked, clearing does not run the selection handler. The explicit call
    // below does its work once, even when nothing was selected in this tab.
    const QSignalBlocker blocker(m_active->list->selectionModel());
    m_active->list->selectionModel()->clear();
    onPackSelectionChanged(nullptr);
}

void Page::onPackSelectionChanged(const Modpack* pack)
{
    // Clearing a filled box signals an empty text, which empties m_selectedVersion. Without a new
    // pack m_selectedPack keeps the old one, and the empty version is what makes a later
    // suggestCurrent withdraw.
    ui->versionSelectionBox->clear();
    if (!pack) {
        m_active->description->setHtml(QString());
        withdrawSuggestion();
        return;
    }
    m_active->description->setHtml(StringUtils::htmlListPatch(describe(*pack)));

    // describe splits the mods at semicolons, so it was given the untouched pack and not this
    // copy, whose semicolons are replaced.
    Modpack selected = *pack;
    selected.mods.replace(QLatin1Char(';'), QStringLiteral("</li><li>"));
    m_selectedPack = selected;
    // The box's first entry becomes the selected version as it is added; the pack must be chosen by then.
    const QSignalBlocker blocker(ui->versionSelectionBox);
    for (const QString& version : pack->oldVersions)
        ui->versionSelectionBox->addItem(version);
    // Old versions "1.0" and "1.1" with current "1.2" give three entries; with current "1.1" they
    // give two.
    if (!pack->oldVersions.contains(pack->currentVersion))
        ui->versionSelectionBox->addItem(pack->currentVersion);
    // The blocked box does not report its first entry, so the version is read here before the
    // offer is made.
    m_selectedVersion = ui->versionSelectionBox->currentText();
    suggestCurrent();
}

void Page::suggestCurrent()
{
    if (!m_isOpened)
        return;
    // A broken pack can be selected and read about, but it is not offered for install.
    if (m_selectedPack.broken || m_selectedVersion.isEmpty()) {
        withdrawSuggestion();
        return;
    }
    m_dialog->setSuggestedPack(m_selectedPack.name, m_selectedVersion,
                               std::make_unique<PackInstallTask>(network(), m_selectedPack, m_selectedVersion));
    // Copied for the callback, which may run after m_selectedPack has changed.
    const QString logo = m_selectedPack.logo;
    ListModel* model = listModelOf(m_selectedPack.type);
    // Only a logo already there is offered; one still arriving is offered when the pack is chosen again.
    if (!model->isLogoLoaded(m_selectedPack)) {
        model->requestLogo(m_selectedPack);
        return;
    }
    model->getLogo(m_selectedPack, [this, logo](const QString& path) { m_dialog->setSuggestedIconFromFile(path, iconKeyOf(logo)); });
}

ListModel* Page::listModelOf(PackType type) const
{
    // Public leaves the switch, so a value outside the enumeration also ends at the public list.
    switch (type) {
        case PackType::ThirdParty:
            return m_thirdParty.listModel;
        case PackType::Private:
            return m_private.listModel;
        case PackType::Public:
            break;
    }
    return m_public.listModel;
}

void Page::onAddPackClicked()
{
    bool ok = false;
    const QString code = QInputDialog::getText(this, tr("Add FTB pack"), tr("Enter pack code:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || code.isEmpty())
        return;
    // The code is stored before its pack is known to exist; if the fetch fails, the user is asked
    // whether to remove it.
    m_privatePacks.add(code);
    m_fetchTask->fetchPrivate({code});
}

void Page::onRemovePackClicked()
{
    const QModelIndex current = ui->privatePackList->currentIndex();
    if (!current.isValid())
        return;
    // The view's index belongs to the filter model: sorted by name, its row 0 may be row 5 of the
    // list. The row stays right while the question is open, as packs arriving meanwhile are
    // appended behind it.
    const int row = m_private.filterModel->mapToSource(current).row();
    const Modpack pack = m_private.listModel->at(row);
    const auto answer = QMessageBox::question(this, tr("Remove pack"), tr("Are you sure you want to remove pack %1?").arg(pack.name),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    m_privatePacks.remove(pack.packCode);
    m_private.listModel->remove(row);
    onPackSelectionChanged(nullptr);
}

void Page::triggerSearch()
{
    m_active->filterModel->setSearchTerm(ui->searchEdit->text());
}

}  // namespace LegacyFTB
