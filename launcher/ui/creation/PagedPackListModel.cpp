/*
 * Keeps a list of packs that grows page by page as a view scrolls. A new search stores its term,
 * sorting and filter and refreshes: the rows are cleared and one request is sent, either a lookup
 * of one project or a text search from the next offset. One job runs at a time, and the handlers
 * of its success, failure or abort release it and then add rows or settle the search state. That
 * state decides whether more can be fetched, and RestartPending turns the failed or aborted end of
 * a job into the start of the next search.
 */
#include "ui/creation/PagedPackListModel.h"

#include <QDebug>
#include <QPointer>

#include "net/NetJob.h"
#include "ui/download/ProjectToolTip.h"

namespace {

const ModFilterWidget::Filter noFilter;

}  // namespace

PagedPackListModel::PagedPackListModel(const ResourceAPI& api, PackLogoLoader::Source logos, QObject* parent)
    : QAbstractListModel(parent), m_api(api)
{
    m_logos = new PackLogoLoader(std::move(logos), this, [this](int row) { return m_packs.at(row)->logoName; });
}

bool PagedPackListModel::isSortIndex(int index) const
{
    return index >= 0;
}

const ModFilterWidget::Filter& PagedPackListModel::currentFilter() const
{
    // The shared empty filter lets callers hold a reference even before a filter was given.
    return m_filter ? *m_filter : noFilter;
}

ResourceAPI::SearchArgs PagedPackListModel::commonSearchArgs() const
{
    const ModFilterWidget::Filter& filter = currentFilter();
    ResourceAPI::SearchArgs args;
    args.type = ModPlatform::ResourceType::MODPACK;
    args.offset = m_nextOffset;
    // Always sent, also when empty.
    args.search = currentTerm();
    args.loaders = filter.loaders;
    args.versions = filter.versions;
    args.categoryIds = filter.categoryIds;
    args.openSource = filter.openSource;
    return args;
}

void PagedPackListModel::searchWithTerm(const QString& term,
                                        int sortIndex,
                                        std::shared_ptr<ModFilterWidget::Filter> filter,
                                        bool filterChanged)
{
    if (!isSortIndex(sortIndex))
        return;
    // Filters are not compared; the flag alone tells of a change in them.
    if (m_term == term && m_sortIndex == sortIndex && !filterChanged)
        return;
    // Stored before refresh(), because an abort there starts the next search at once with these
    // values.
    m_term = term;
    m_sortIndex = sortIndex;
    m_filter = std::move(filter);
    refresh();
}

void PagedPackListModel::refresh()
{
    if (runningSearch()) {
        // Set first: the job reports its abort before abort() returns, and the restart follows from it.
        m_searchState = SearchState::RestartPending;
        m_currentJob->abort();
        return;
    }
    clearPacks();
    m_searchState = SearchState::Idle;
    m_nextOffset = 0;
    performPaginatedSearch();
}

void PagedPackListModel::retry()
{
    if (runningSearch())
        return;
    // Rows and offset stay, so the page that failed is asked for again; the offset moves on only
    // after a full page has arrived.
    m_searchState = SearchState::Idle;
    performPaginatedSearch();
}

Task* PagedPackListModel::runningSearch() const
{
    return m_currentJob && m_currentJob->isRunning() ? m_currentJob.get() : nullptr;
}

void PagedPackListModel::performPaginatedSearch()
{
    // One request at a time: a view asks for more at every scroll step.
    if (runningSearch())
        return;
    // A restart goes straight to the text search. After a missed lookup of "#abc" the remembered
    // term also keeps later pages from looking "abc" up again.
    if (m_searchState != SearchState::RestartPending && m_missedLookup != currentTerm()) {
        if (const QString id = lookupIdOf(currentTerm()); !id.isEmpty()) {
            lookUp(id);
            return;
        }
    }
    searchPage();
}

void PagedPackListModel::lookUp(const QString& id)
{
    auto [job, record] = m_api.getProjectTask(id, true, false);
    if (!job) {
        searchRequestFailed(CatalogueFailure::failed(tr("The project %1 cannot be looked up.").arg(id)));
        return;
    }
    // Captured as a bare pointer to compare with: a shared one held by the job's own connection
    // would keep the job alive.
    connect(job.get(), &Task::succeeded, this, [this, job = job.get(), record] {
        if (isCurrent(job))
            searchRequestForOneSucceeded(std::make_shared<ModPlatform::IndexedPack>(*record));
    });
    connectFailure(job, currentTerm());
    run(job);
}

void PagedPackListModel::searchPage()
{
    auto [job, results] = m_api.searchProjectsTask(searchArgs());
    connect(job.get(), &Task::succeeded, this, [this, job = job.get(), results] {
        if (isCurrent(job))
            searchRequestFinished(*results);
    });
    connectFailure(job);
    // A restart is made once per new search: should it fail as well, the search ends there.
    if (m_searchState == SearchState::RestartPending)
        m_searchState = SearchState::Idle;
    run(job);
}

void PagedPackListModel::connectFailure(const NetJob::Ptr& job, const QString& lookedUp)
{
    // The failure is read from the job, so a guarded pointer is held, which turns null once the
    // job is deleted.
    connect(job.get(), &Task::failed, this, [this, lookedUp, weak = QPointer<NetJob>(job.get())] {
        if (!isCurrent(weak))
            return;
        // Read before searchRequestFailed(), which lets go of the job.
        const CatalogueFailure failure = CatalogueFailure::of(weak);
        // A project that does not exist may still be found by a text search for the term.
        if (!lookedUp.isEmpty() && failure.kind == CatalogueFailure::Kind::ErrorAnswer && failure.status == 404) {
            m_searchState = SearchState::RestartPending;
            m_missedLookup = lookedUp;
        }
        searchRequestFailed(failure);
    });
    connect(job.get(), &Task::aborted, this, [this, job = job.get()] {
        if (!isCurrent(job))
            return;
        qCritical() << "Search task aborted by an unknown reason!";
        // There is no failure to report: the list ends quietly, unless a restart is pending.
        searchRequestFailed(std::nullopt);
    });
}

void PagedPackListModel::run(const NetJob::Ptr& job)
{
    // The page says itself what failed and offers to try again: no question about it stacks over the dialog.
    job->setAskRetry(false);
    m_currentJob = job;
    job->start();
}

void PagedPackListModel::searchRequestFinished(const QList<ModPlatform::IndexedPack>& packs)
{
    // Released first, so that a view asking for more when the new rows appear is not turned away
    // because of this job.
    m_currentJob.reset();
    // A full page may have successors. When the last page is exactly full, one more request comes
    // back empty and ends the list.
    if (packs.size() >= pageSize) {
        m_nextOffset += pageSize;
        m_searchState = SearchState::MoreAvailable;
    } else {
        m_searchState = SearchState::Exhausted;
    }
    if (packs.isEmpty())
        return;
    // The last row is inclusive: 20 rows and 20 new ones make 20 to 39. An empty page would give a
    // last row before the first, hence the return above.
    beginInsertRows({}, int(m_packs.size()), int(m_packs.size() + packs.size() - 1));
    for (const ModPlatform::IndexedPack& pack : packs)
        m_packs.append(std::make_shared<ModPlatform::IndexedPack>(pack));
    endInsertRows();
}

void PagedPackListModel::searchRequestForOneSucceeded(ModPlatform::IndexedPack::Ptr pack)
{
    // The state stays Idle and the offset 0, so a looked-up project offers no further page.
    m_currentJob.reset();
    beginInsertRows({}, int(m_packs.size()), int(m_packs.size()));
    m_packs.append(std::move(pack));
    endInsertRows();
}

void PagedPackListModel::searchRequestFailed(const std::optional<CatalogueFailure>& failure)
{
    m_currentJob.reset();
    // Another search takes the place of the one that ended, so its failure is not reported.
    if (m_searchState == SearchState::RestartPending) {
        clearPacks();
        m_nextOffset = 0;
        performPaginatedSearch();
        return;
    }
    m_searchState = SearchState::Exhausted;
    if (failure)
        Q_EMIT listFailed(*failure);
}

void PagedPackListModel::clearPacks()
{
    beginResetModel();
    m_packs.clear();
    endResetModel();
}

ModPlatform::IndexedPack::Ptr PagedPackListModel::packAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= m_packs.size())
        return nullptr;
    return m_packs.at(index.row());
}

int PagedPackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_packs.size());
}

int PagedPackListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PagedPackListModel::data(const QModelIndex& index, int role) const
{
    const ModPlatform::IndexedPack::Ptr pack = packAt(index);
    if (!pack)
        return QStringLiteral("INVALID INDEX %1").arg(index.row());
    switch (role) {
        case Qt::DecorationRole:
            // Painting a row is what starts the download of its logo.
            return m_logos->decoration(pack->logoName, pack->logoUrl);
        case Qt::ToolTipRole:
            return ProjectToolTip::shortened(pack->description);
        case Qt::SizeHintRole:
            return QSize(0, 58);
        case PackRole:
            // Hands out the shared pointer, so a change made through it shows in the list's own
            // pack.
            return QVariant::fromValue(pack);
        case TitleRole:
            return pack->name;
        case DescriptionRole:
            return pack->description;
        case InstalledRole:
            return false;
        default:
            return {};
    }
}

bool PagedPackListModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (!packAt(index))
        return false;
    auto pack = value.value<ModPlatform::IndexedPack::Ptr>();
    // A null pack is refused, as the logo loader's lookup by row reads each entry unchecked.
    if (!pack)
        return false;
    m_packs[index.row()] = std::move(pack);
    return true;
}

void PagedPackListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // The offset leaves 0 with the first full page; before that there is no next page to ask for.
    if (m_nextOffset == 0) {
        qWarning() << "fetchMore with 0 offset is wrong...";
        return;
    }
    performPaginatedSearch();
}

bool PagedPackListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searchState == SearchState::MoreAvailable;
}

Qt::ItemFlags PagedPackListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index);
}

void PagedPackListModel::getLogo(const QString& logoName, const QString& logoUrl, PackLogoLoader::Callback callback)
{
    m_logos->getLogo(logoName, logoUrl, std::move(callback));
}

void PagedPackListModel::requestLogo(const QString& logoName, const QString& logoUrl)
{
    m_logos->requestLogo(logoName, logoUrl);
}
