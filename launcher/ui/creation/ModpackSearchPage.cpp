/*
 * Runs the searches of a modpack platform and turns the selected pack and version into an import
 * for the dialog. Typing, the sort box, the filter panel and the opening of the page all lead to
 * triggerSearch, which empties the page and hands the search to the list model. A selected row's
 * pack becomes m_current, on which versions, details and offers work. Their answers come later, so
 * versions, details and logos are checked against the present pack, request or offer before use. A
 * subclass calls setUpForm, then createFilterWidget, before the first search, because m_form and
 * m_filterWidget are used without a check.
 */
#include "ui/creation/ModpackSearchPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include "modpacks/InstanceImportTask.h"
#include "ui/creation/CatalogueNotice.h"
#include "ui/creation/PagedPackListModel.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ModFilterWidget.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "ui/download/ProjectItemDelegate.h"
#include "ui/framework/ProgressWidget.h"
#include "utils/StringUtils.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;

namespace {

constexpr int searchDelayMs = 350;

}  // namespace

// The API is kept by reference, so it has to outlive the page. The progress bar gets its place in
// the layout in setUpForm.
ModpackSearchPage::ModpackSearchPage(NewInstanceDialog* dialog, const ResourceAPI& api, Identity identity, QWidget* parent)
    : PackCataloguePage(dialog, identity, parent), m_api(api), m_fetchProgress(new ProgressWidget(this, false))
{
}

// Defined here because the header only declares ModFilterWidget, and the unique_ptr needs the
// complete type to delete it.
ModpackSearchPage::~ModpackSearchPage() = default;

void ModpackSearchPage::setUpForm(const Form& form,
                                  PagedPackListModel* model,
                                  const QStringList& sortEntries,
                                  const QString& imageCacheBase)
{
    m_form = form;
    setSearchEdit(form.searchEdit);
    m_listModel = model;
    form.packView->setModel(model);
    scrollByPixels(form.versionSelectionBox);
    // A version's text starts with its name and number: too long for the list, it loses its end, not them.
    form.versionSelectionBox->view()->setTextElideMode(Qt::ElideRight);

    m_searchTimer.setObjectName(QStringLiteral("searchTimer"));
    m_searchTimer.setTimerType(Qt::CoarseTimer);
    // Each keystroke restarts the single shot: keys at 0, 200 and 400 ms lead to one search at
    // about 750 ms.
    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, &ModpackSearchPage::triggerSearch);
    // Only the user's edits: a text put in by the dialog searches when the page opens.
    connect(form.searchEdit, &QLineEdit::textEdited, this, [this] { m_searchTimer.start(searchDelayMs); });

    m_fetchProgress->hideIfInactive(true);
    m_fetchProgress->setFixedHeight(24);
    m_fetchProgress->progressFormat(QString());
    m_fetchProgress->hide();
    form.layout->insertWidget(form.progressPosition, m_fetchProgress);

    // Filled before it is connected, so that its first entry searches nothing yet.
    form.sortByBox->addItems(sortEntries);
    connect(form.sortByBox, &QComboBox::currentIndexChanged, this, &ModpackSearchPage::triggerSearch);
    connect(form.packView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onSelectionChanged(current); });
    connect(form.versionSelectionBox, &QComboBox::currentIndexChanged, this, [this](int index) { onVersionSelectionChanged(index); });
    form.packView->setItemDelegate(new ProjectItemDelegate(this));
    form.packDescription->setMetaEntry(imageCacheBase);

    form.notice->setPlatform(displayName());
    connect(model, &PagedPackListModel::listFailed, form.notice, &CatalogueNotice::showFailure);
    // The retry starts a new task in the model, so the progress bar has to be pointed at it
    // afterwards.
    connect(form.notice, &CatalogueNotice::retryRequested, this, [this] {
        m_listModel->retry();
        watchSearch();
    });
}

void ModpackSearchPage::createFilterWidget(bool extended, Categories categories)
{
    // Created without a parent; the splitter becomes its parent on replacement, yet the unique_ptr
    // still deletes it. That happens before the page's child widgets are destroyed, and a deleted
    // widget leaves its parent, so it is not deleted twice.
    m_filterWidget.reset(ModFilterWidget::create(nullptr, extended, &m_api));
    // Fetched before the swap, since index 0 is the filter panel afterwards. replaceWidget leaves
    // the old widget without a parent, so it is deleted by hand below.
    QWidget* placeholder = m_form.splitter->widget(0);
    m_form.splitter->replaceWidget(0, m_filterWidget.get());
    m_filterWidget->hide();
    placeholder->deleteLater();
    connect(m_form.filterButton, &QPushButton::clicked, this, [this] { m_filterWidget->setVisible(!m_filterWidget->isVisible()); });
    connect(m_filterWidget.get(), &ModFilterWidget::filterChanged, this, &ModpackSearchPage::triggerSearch);

    const auto [job, reply] = categories.request;
    if (!job)
        return;
    // Without them the filter only lacks its categories: no question about it stacks over the dialog.
    job->setAskRetry(false);
    connect(job.get(), &Task::succeeded, this,
            [this, reply, read = std::move(categories.read)] { m_filterWidget->setCategories(read(*reply)); });
    // The member keeps the job alive after the local pointer ends with this function.
    m_categoriesTask = job;
    job->start();
}

void ModpackSearchPage::openedImpl()
{
    suggestCurrent();
    triggerSearch();
}

void ModpackSearchPage::searchTriggered(const QString&) {}

void ModpackSearchPage::triggerSearch()
{
    // Dropping the current row first tells onSelectionChanged that no pack is selected, before the
    // list is filled with other packs.
    m_form.packView->selectionModel()->setCurrentIndex({}, QItemSelectionModel::ClearAndSelect);
    m_form.packView->clearSelection();
    m_form.packDescription->clear();
    m_form.versionSelectionBox->clear();
    const bool filterChanged = m_filterWidget->changed();
    const QString term = m_form.searchEdit->text();
    // The sorting is passed as a position in the box, so the order of the entries given to
    // setUpForm matters to the model.
    m_listModel->searchWithTerm(term, m_form.sortByBox->currentIndex(), m_filterWidget->getFilter(), filterChanged);
    watchSearch();
    searchTriggered(term);
}

void ModpackSearchPage::watchSearch()
{
    Task* search = m_listModel->runningSearch();
    // When the model started no search, the notice of an earlier failure stays, as nothing new is
    // known.
    if (!search)
        return;
    m_form.notice->hide();
    m_fetchProgress->watch(search);
}

bool ModpackSearchPage::takeCurrent(const QModelIndex& current)
{
    auto pack = current.data(PagedPackListModel::PackRole).value<IndexedPack::Ptr>();
    // On false m_current and m_currentRow still belong to the pack before, so the caller must not
    // go on as if the row had been taken.
    if (!pack)
        return false;
    m_current = std::move(pack);
    m_currentRow = current.row();
    return true;
}

void ModpackSearchPage::showVersions(const QString& logLine)
{
    // A changed filter needs a new request even for a loaded pack: versionsArrived keeps just the
    // versions that passed the old filter, so the dropped ones can't be brought back from
    // m_current.
    if (m_current->versionsLoaded && !m_filterWidget->changed()) {
        addVersionItems(false);
        suggestCurrent();
        return;
    }
    qDebug().noquote() << logLine;
    // Only the answer to the latest request is shown: an earlier one for the same pack would add its items again.
    const QPointer<ModpackSearchPage> self(this);
    // Both the pack and the number are needed. Selecting A, B and A again sends requests 1, 2 and
    // 3, and the first answer fits the pack but not the number. Going from A to a B whose versions
    // are loaded sends no request, so A's number is still the latest and the pack rejects it. The
    // pointer guards against an answer after the page is gone.
    auto answered = [self, pack = m_current] { return self && self->m_current == pack; };
    const quint64 request = ++m_versionRequest;
    const ResourceAPI::VersionSearchArgs args{m_current, std::nullopt, {}, ModPlatform::ResourceType::MODPACK, false};
    NetJob::Ptr job = m_api.getProjectVersions(args, {[self, answered, request](QList<IndexedVersion>& versions) {
                                                          if (answered() && self->m_versionRequest == request)
                                                              self->versionsArrived(versions);
                                                      },
                                                      [self](const QString& reason, int) {
                                                          if (self)
                                                              self->showError(reason);
                                                      },
                                                      {}});
    if (!job)
        return;
    m_versionsTask = job;
    job->start();
}

void ModpackSearchPage::versionsArrived(QList<IndexedVersion>& versions)
{
    // The answer is moved out of the caller's list, then filtered in place. The box is filled
    // before suggestCurrent runs, so that there is a version to offer, and storing the pack lets a
    // later selection use the loaded versions.
    m_current->versions = std::move(versions);
    m_current->versionsLoaded = true;
    const std::shared_ptr<ModFilterWidget::Filter> filter = m_filterWidget->getFilter();
    m_current->versions.removeIf([&filter](const IndexedVersion& version) { return !filter->checkModpackFilters(version); });
    addVersionItems(true);
    storeCurrent("Failed to cache versions for the current pack!");
    suggestCurrent();
}

void ModpackSearchPage::addVersionItems(bool loadedNow)
{
    QComboBox* box = m_form.versionSelectionBox;
    for (const IndexedVersion& version : std::as_const(m_current->versions)) {
        QString text = version.getVersionDisplayString();
        if (!loadedNow) {
            // "Summer" with number "1.2" becomes "Summer - 1.2", while "Pack 1.2" already contains
            // its number and stays. An empty number counts as contained, so no dangling dash
            // appears.
            text = version.version.contains(version.versionNumber) ? version.version
                                                                   : QStringLiteral("%1 - %2").arg(version.version, version.versionNumber);
        }
        box->addItem(text, versionData(version));
    }
    // The -1 marks an entry that is no version. Without a text set by setNoVersionItem the box
    // stays empty.
    if (box->count() == 0 && !m_noVersionItem.isEmpty())
        box->addItem(m_noVersionItem, -1);
}

void ModpackSearchPage::loadDetails(const QString& logLine,
                                    std::function<void(IndexedPack& current, IndexedPack fetched)> merge,
                                    std::function<void()> arrived,
                                    std::function<void(const QString& reason)> failed)
{
    qDebug().noquote() << logLine;
    auto [job, record] = m_api.getProjectTask(m_current->addonId.toString(), true, true);
    if (!job)
        return;
    // The ids are compared, not the pointers: the same pack may have come back as another object
    // after a new search. merge runs before arrived, so arrived can show what was merged.
    connect(job.get(), &Task::succeeded, this, [this, pack = m_current, record, merge = std::move(merge), arrived = std::move(arrived)] {
        // Details of a pack that is no longer selected are dropped.
        if (!m_current || m_current->addonId != pack->addonId)
            return;
        merge(*m_current, *record);
        arrived();
    });
    connect(job.get(), &Task::failed, this, std::move(failed));
    m_projectTask = job;
    job->start();
}

void ModpackSearchPage::storeCurrent(const char* failure)
{
    const QModelIndex index = m_listModel->index(m_currentRow, 0);
    // A row that no longer exists yields a null pack here and ends at the warning, as does a value
    // the model refuses. The page goes on with m_current either way.
    const auto held = index.data(PagedPackListModel::PackRole).value<IndexedPack::Ptr>();
    // After the list was filled again the row may hold another pack.
    if (held && held->addonId == m_current->addonId &&
        m_listModel->setData(index, QVariant::fromValue(m_current), PagedPackListModel::PackRole))
        return;
    qWarning() << failure;
}

void ModpackSearchPage::suggestImport(const IndexedVersion& version, const QString& versionText, const QString& iconPrefix)
{
    // A file whose author blocks other programs has no address; there is nothing to import then.
    if (version.downloadUrl.isEmpty()) {
        withdrawSuggestion();
        return;
    }
    const QMap<QString, QString> extraInfo{{QStringLiteral("pack_id"), m_current->addonId.toString()},
                                           {QStringLiteral("pack_version_id"), version.fileId.toString()}};
    // The import's questions come over the dialog's parent, which outlives this page.
    m_dialog->setSuggestedPack(
        m_current->name, versionText,
        std::make_unique<InstanceImportTask>(QUrl(version.downloadUrl, QUrl::TolerantMode), true, m_dialog->parentWidget(), extraInfo));
    const quint64 offer = ++m_offers;
    const QString iconName = iconPrefix + m_current->logoName;
    m_listModel->getLogo(m_current->logoName, m_current->logoUrl, [this, offer, iconName](const QString& path) {
        // A logo may arrive after the user has turned to another page, whose icon it must not
        // replace; the number alone would not tell, since leaving makes no new offer here.
        if (offer == m_offers && m_isOpened)
            m_dialog->setSuggestedIconFromFile(path, iconName);
    });
}

void ModpackSearchPage::withdrawSuggestion()
{
    // Counted although nothing is offered: a logo asked for under offer 4 then finds 5 and is
    // dropped.
    ++m_offers;
    PackCataloguePage::withdrawSuggestion();
}

void ModpackSearchPage::showDescription(const QString& html)
{
    m_form.packDescription->setHtml(StringUtils::htmlListPatch(html));
    m_form.packDescription->flush();
}

void ModpackSearchPage::showError(const QString& reason)
{
    // The reason may carry text from a server, so it is shown as plain text and markup in it is
    // not interpreted.
    CustomMessageBox::selectable(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr,
                                 Qt::PlainText)
        ->exec();
}

QString ModpackSearchPage::link(const QString& url, const QString& text)
{
    // Escaping also turns quotes into entities, so an address can't end the attribute early. Both
    // values go into one arg call: in chained calls the "%2" of an encoded slash, "%2F", in the
    // address would be taken for the second placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

QString ModpackSearchPage::nameAndAuthors(const IndexedPack& pack)
{
    // Without an address the name, like an author below, is escaped text and not a link to
    // nowhere.
    QString html = pack.websiteUrl.isEmpty() ? pack.name.toHtmlEscaped() : link(pack.websiteUrl, pack.name);
    if (pack.authors.isEmpty())
        return html;
    QStringList entries;
    for (const ModPlatform::ModpackAuthor& author : pack.authors)
        entries.append(author.url.isEmpty() ? author.name.toHtmlEscaped() : link(author.url, author.name));
    return html + QStringLiteral("<br>") + tr(" by ") + entries.join(QStringLiteral(", "));
}

QString ModpackSearchPage::externalLinks(const QList<std::pair<QString, QString>>& lines)
{
    QString html;
    for (const auto& [line, url] : lines) {
        if (!url.isEmpty())
            html += QStringLiteral("- ") + line.arg(link(url, url)) + QStringLiteral("<br>");
    }
    // The heading is added last, so it does not stand alone when every address is empty; of three
    // lines with one empty address, two appear under it.
    if (html.isEmpty())
        return html;
    return QStringLiteral("<br><br>") + tr("External links:") + QStringLiteral("<br>") + html;
}
