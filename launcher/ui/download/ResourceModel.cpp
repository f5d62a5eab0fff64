/*
 * Feeds a list view with online projects found by paged searches, and keeps the downloads the user
 * has picked from them. One search job at a time appends rows, and a small state (idle, more
 * pages, exhausted, reset pending) decides whether another page is fetched or the list starts
 * over. Opening an entry loads its version list and details through a shared info job, whose
 * answers are written back only if the row still shows the same project. Picked tasks are held
 * apart from the rows, so they outlive a new search. Logos arrive through a job of their own and
 * repaint their row.
 */
#include "ui/download/ResourceModel.h"

#include <QDebug>
#include <QPixmapCache>
#include <QPointer>
#include <QSize>

#include "buildconfig/BuildConfig.h"
#include "net/Environment.h"
#include "resources/Resource.h"
#include "resources/ResourceFolderModel.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/download/ProjectToolTip.h"
#include "ui/download/RemoteImages.h"

namespace ResourceDownload {

namespace {

constexpr int rowHeight = 58;
constexpr int logoSize = 64;

// Blocks in exec() until the box is closed while events go on being handled, so a caller that
// touches its object afterwards must check that it still exists. Plain text keeps markup in a
// server's reason from being rendered.
void showError(const QString& text)
{
    CustomMessageBox::selectable(nullptr, ResourceModel::tr("Error"), text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton,
                                 nullptr, Qt::PlainText)
        ->exec();
}

// The HTTP status of the job's first failed request, -1 when there is none.
int failureStatus(const QPointer<NetJob>& job)
{
    // The pointer is weak, so a job that is already destroyed reads as null here and gives -1, the
    // same as a failure without a request.
    if (!job)
        return -1;
    const auto failed = job->getFailedActions();
    return failed.isEmpty() || !failed.first() ? -1 : failed.first()->replyStatusCode();
}

int concurrentDownloads()
{
    auto* environment = Net::Environment::current();
    return environment ? environment->numberOfConcurrentDownloads() : Net::defaultConcurrentDownloads;
}

}  // namespace

// The folder may be null; then no project counts as installed.
ResourceModel::ResourceModel(ResourceFolderModel* packs, const ResourceAPI* api)
    : m_packsFolder(packs), m_api(api), m_infoJob(QString(), concurrentDownloads())
{
    if (!packs)
        return;
    // Any change in the folder drops the whole map of installed files. It is rebuilt on the next
    // question, so a burst of signals costs one rebuild at most between two questions.
    const auto forget = [this] { m_installedFiles.reset(); };
    connect(packs, &QAbstractItemModel::modelReset, this, forget);
    connect(packs, &QAbstractItemModel::rowsInserted, this, forget);
    connect(packs, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(packs, &QAbstractItemModel::dataChanged, this, forget);
    connect(packs, &QAbstractItemModel::layoutChanged, this, forget);
}

ResourceModel::~ResourceModel() = default;

QString ResourceModel::debugName() const
{
    return QStringLiteral("ResourceDownload (Model)");
}

bool ResourceModel::optedOut(const ModPlatform::IndexedVersion&) const
{
    return false;
}

// The base answer lets every project through; searchRequestSucceeded() asks this for each result
// before it becomes a row.
bool ResourceModel::checkFilters(ModPlatform::IndexedPack::Ptr)
{
    return true;
}

bool ResourceModel::checkVersionFilters(const ModPlatform::IndexedVersion& version)
{
    return !optedOut(version);
}

// Checks the model as well as the range, since an index of another model could carry a row number
// that fits here. An invalid index has no model and fails the first test.
bool ResourceModel::isRow(const QModelIndex& index) const
{
    return index.model() == this && index.row() >= 0 && index.row() < m_packs.size() && index.column() >= 0;
}

ModPlatform::IndexedPack::Ptr ResourceModel::packAt(const QModelIndex& index) const
{
    return isRow(index) ? m_packs.at(index.row()) : nullptr;
}

// The list is flat: a valid parent is a row, and rows have no children.
int ResourceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_packs.size());
}

int ResourceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

// An index outside the list yields a text rather than an empty value. Reading that text as a pack
// pointer gives null, which the handlers of late replies rely on.
QVariant ResourceModel::data(const QModelIndex& index, int role) const
{
    const auto pack = packAt(index);
    if (!pack)
        return QStringLiteral("INVALID INDEX %1").arg(index.row());
    switch (role) {
        case Qt::ToolTipRole:
            return ProjectToolTip::shortened(pack->description);
        case Qt::DecorationRole:
            return decoration(index, *pack);
        case Qt::CheckStateRole: {
            // A project is ticked when at least one of its versions is marked as selected; the
            // marks are set by addPack() and cleared by removePack().
            const bool selected = pack->versionsLoaded && std::any_of(pack->versions.cbegin(), pack->versions.cend(),
                                                                      [](const ModPlatform::IndexedVersion& v) { return v.isSelected; });
            return int(selected ? Qt::Checked : Qt::Unchecked);
        }
        case Qt::SizeHintRole:
            return QSize(0, rowHeight);
        case PackRole:
            return QVariant::fromValue(pack);
        case TitleRole:
            return pack->name;
        case DescriptionRole:
            return pack->description;
        case InstalledRole:
            return isPackInstalled(pack);
        default:
            return {};
    }
}

QVariant ResourceModel::decoration(const QModelIndex& index, const ModPlatform::IndexedPack& pack) const
{
    // Logos come from the program's download cache; without one there is nothing to show.
    if (!Net::Environment::current())
        return {};
    // Loading the logo changes only what is cached, not what the row shows.
    if (auto icon = const_cast<ResourceModel*>(this)->getIcon(index, QUrl(pack.logoUrl)))
        return *icon;
    return QIcon::fromTheme(QStringLiteral("screenshot-placeholder"));
}

// The role is ignored and the whole row is replaced, so the value must hold a pack pointer
// whatever role is passed.
bool ResourceModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (!isRow(index))
        return false;
    m_packs[index.row()] = value.value<ModPlatform::IndexedPack::Ptr>();
    Q_EMIT dataChanged(index, index);
    return true;
}

QHash<int, QByteArray> ResourceModel::roleNames() const
{
    return {{Qt::ToolTipRole, "toolTip"}, {Qt::DecorationRole, "decoration"}, {Qt::SizeHintRole, "sizeHint"}, {PackRole, "pack"},
            {TitleRole, "title"},         {DescriptionRole, "description"},   {InstalledRole, "installed"}};
}

// This stays true while the next page is still being loaded; startSearch() is what keeps a second
// request from going out.
bool ResourceModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searchState == SearchState::MorePages;
}

void ResourceModel::fetchMore(const QModelIndex& parent)
{
    // Stricter in canFetchMore() than here: a direct call in the idle state also passes, and
    // starts the first page.
    if (parent.isValid() || m_searchState == SearchState::Exhausted)
        return;
    search();
}

// Sort methods are matched by their own index field, not by their position in the list. Without a
// match the search is sent with no sorting.
std::optional<ResourceAPI::SortingMethod> ResourceModel::getCurrentSortingMethodByIndex() const
{
    for (const auto& method : m_api->getSortingMethods()) {
        if (method.index == m_currentSortIndex)
            return method;
    }
    return std::nullopt;
}

void ResourceModel::search()
{
    // After a "#" look-up that found nothing, the term is searched as text.
    startSearch(m_searchState != SearchState::ResetPending);
}

// Starts the next page unless a search is running. When the model is not ready, the request is
// only noted, together with whether a look-up was allowed, and resumeSearch() repeats it later.
void ResourceModel::startSearch(bool allowLookup)
{
    if (isSearching())
        return;
    m_heldLookup = allowLookup;
    m_searchHeld = !readyToSearch();
    if (m_searchHeld)
        return;
    // The term "#abc" looks up the project "abc", while a lone "#" is searched as text. A term
    // whose look-up already missed is skipped here, because fetching its second text page comes
    // through with look-ups allowed again.
    if (allowLookup && m_missedLookup != m_searchTerm && m_searchTerm.startsWith(QLatin1Char('#')) && m_searchTerm.size() > 1) {
        lookUpProject(m_searchTerm.mid(1));
        return;
    }
    auto [job, results] = m_api->searchProjectsTask(createSearchArguments());
    connect(job.get(), &Task::succeeded, this, [this, results] { searchRequestSucceeded(*results); });
    connectSearchEnd(job);
    runSearchJob(job);
}

// Fetches a single project by its id instead of searching, and ends through the same failure and
// abort handlers as a text search.
void ResourceModel::lookUpProject(const QString& id)
{
    auto [job, record] = m_api->getProjectTask(id, true, false);
    if (!job) {
        searchRequestFailed(tr("The project %1 cannot be looked up.").arg(id), -1);
        // Without a job there is no finished signal to pass on, so the end of the search is
        // announced by hand.
        Q_EMIT searchEnded();
        return;
    }
    connect(job.get(), &Task::succeeded, this,
            [this, record] { searchRequestForOneSucceeded(std::make_shared<ModPlatform::IndexedPack>(*record)); });
    connectSearchEnd(job, m_searchTerm);
    runSearchJob(job);
}

void ResourceModel::connectSearchEnd(const NetJob::Ptr& job, const QString& lookedUp)
{
    // The handler belongs to the job itself, so it holds only a weak pointer; a strong one would
    // keep the job alive through its own connection.
    connect(job.get(), &Task::failed, this, [this, lookedUp, weak = QPointer<NetJob>(job.get())](const QString& reason) {
        const int code = failureStatus(weak);
        // A project that does not exist may still be found by a text search for the term.
        if (!lookedUp.isEmpty() && code == 404) {
            // The state must be set before searchRequestFailed() runs, which reads it to choose
            // between a restart and the end. For "#abc" with a 404, no box appears, the list is
            // cleared and "#abc" is searched as text.
            m_searchState = SearchState::ResetPending;
            m_missedLookup = lookedUp;
        }
        searchRequestFailed(reason, code);
    });
    connect(job.get(), &Task::aborted, this, &ResourceModel::searchRequestAborted);
}

void ResourceModel::runSearchJob(const Task::Ptr& job)
{
    connect(job.get(), &Task::finished, this, &ResourceModel::searchEnded);
    // Kept so that refresh() can abort the search while it runs.
    m_currentSearchJob = job;
    m_currentSearchJob->start();
}

void ResourceModel::searchRequestSucceeded(const QList<ModPlatform::IndexedPack>& results)
{
    QList<ModPlatform::IndexedPack::Ptr> survivors;
    for (const auto& result : results) {
        // A project that is already picked gets its existing object back, so the row shows its
        // loaded versions and its tick. A fresh copy of the result would show it as not selected.
        auto pack = selectedPackFor(result);
        if (!pack)
            pack = std::make_shared<ModPlatform::IndexedPack>(result);
        if (checkFilters(pack))
            survivors.append(pack);
    }
    // Counted before filtering: a page whose projects were all filtered away still has a next one.
    if (results.size() >= pageSize) {
        m_nextSearchOffset += pageSize;
        // The state is settled before the rows are inserted, so whoever asks canFetchMore() in
        // answer to the insertion gets the new answer. If the total is an exact multiple of the
        // page size, one further request returns an empty page and ends the list.
        m_searchState = SearchState::MorePages;
    } else {
        m_searchState = SearchState::Exhausted;
    }
    // An insertion of no rows would give a last row before the first, which beginInsertRows() does
    // not accept.
    if (survivors.isEmpty())
        return;
    // Both bounds are inclusive: with 40 rows and 3 survivors, rows 40 to 42 are announced.
    beginInsertRows({}, int(m_packs.size()), int(m_packs.size() + survivors.size() - 1));
    m_packs.append(survivors);
    endInsertRows();
}

// Compares the platform along with the id, since two platforms may use the same id for different
// projects.
ModPlatform::IndexedPack::Ptr ResourceModel::selectedPackFor(const ModPlatform::IndexedPack& result) const
{
    for (const auto& task : m_selected) {
        const auto& pack = task->getPack();
        if (pack->provider == result.provider && pack->addonId == result.addonId)
            return pack;
    }
    return nullptr;
}

// The project was asked for by its id, so it is shown without passing checkFilters(), and there is
// no further page to fetch.
void ResourceModel::searchRequestForOneSucceeded(ModPlatform::IndexedPack::Ptr pack)
{
    m_searchState = SearchState::Exhausted;
    beginInsertRows({}, int(m_packs.size()), int(m_packs.size()));
    m_packs.append(std::move(pack));
    endInsertRows();
}

// A 404 is passed over without a box; it is the answer to a look-up that found nothing. Codes
// other than 409 and 404, including -1 for no status, are reported as a network error.
void ResourceModel::searchRequestFailed(const QString&, int code)
{
    const QPointer<ResourceModel> self(this);
    if (code == 409)
        showError(tr("API version too old!\nPlease update %1!").arg(BuildConfig.launcherDisplayName));
    else if (code != 404)
        showError(tr("A network error occurred. Could not load mods."));
    // The box runs an event loop of its own, in which the page may have gone.
    if (!self)
        return;
    // A pending reset restarts the search, after a 404 as text only. Otherwise the rows loaded so
    // far stay, and the exhausted state stops fetchMore() from repeating the failing request.
    if (m_searchState == SearchState::ResetPending)
        restartSearch(code != 404);
    else
        m_searchState = SearchState::Exhausted;
}

// An abort is expected only when refresh() asked for it and set the pending state; any other is
// logged. Both lead to a new search from the first page.
void ResourceModel::searchRequestAborted()
{
    if (m_searchState != SearchState::ResetPending)
        qCritical().noquote() << "Search task in" << debugName() << "aborted by an unknown reason!";
    restartSearch(true);
}

// The offset and state are reset before the search starts, because the request arguments are built
// from them. The picked tasks are not touched.
void ResourceModel::restartSearch(bool allowLookup)
{
    clearData();
    m_nextSearchOffset = 0;
    m_searchState = SearchState::Idle;
    startSearch(allowLookup);
}

void ResourceModel::refresh()
{
    // Replies still on their way belong to rows that are about to be cleared.
    if (m_infoJob.isRunning())
        m_infoJob.abort();
    if (isSearching()) {
        // Set first: the job may report its abort before abort() returns.
        m_searchState = SearchState::ResetPending;
        m_currentSearchJob->abort();
        // The restart is left to the handlers of the ending job; starting here as well would ask
        // for the first page twice.
        return;
    }
    restartSearch(true);
}

void ResourceModel::searchWithTerm(const QString& term, unsigned sortIndex, bool filterChanged)
{
    // Qt treats a null and an empty string as equal, so nullness is compared separately: going
    // from a null term to "" counts as a change and starts a search.
    const bool sameTerm = term == m_searchTerm && term.isNull() == m_searchTerm.isNull();
    if (sameTerm && sortIndex == unsigned(m_currentSortIndex) && !filterChanged)
        return;
    m_searchTerm = term;
    m_currentSortIndex = int(sortIndex);
    refresh();
}

void ResourceModel::resumeSearch()
{
    // If the model is still not ready, the search is simply held again with the same permission.
    startSearch(m_heldLookup);
}

ResourceAPI::SearchArgs ResourceModel::plainSearchArguments(ModPlatform::ResourceType type) const
{
    ResourceAPI::SearchArgs args;
    args.type = type;
    args.offset = m_nextSearchOffset;
    args.search = m_searchTerm;
    args.sorting = getCurrentSortingMethodByIndex();
    return args;
}

// The pack is null when the index is not a row of this model.
ResourceAPI::VersionSearchArgs ResourceModel::plainVersionArguments(const QModelIndex& index, ModPlatform::ResourceType type) const
{
    ResourceAPI::VersionSearchArgs args;
    args.pack = packAt(index);
    args.resourceType = type;
    return args;
}

void ResourceModel::clearData()
{
    beginResetModel();
    m_packs.clear();
    endResetModel();
}

// Appends without looking for an earlier task of the same project, so a caller replacing a pick
// has to remove the old one first.
void ResourceModel::addPack(ModPlatform::IndexedPack::Ptr pack,
                            ModPlatform::IndexedVersion& version,
                            ResourceFolderModel* packs,
                            bool isIndexed,
                            QString downloadReason,
                            QString dependentOn)
{
    // The mark is set on the caller's object. The row shows a tick only if that object is the
    // element in the pack's own version list.
    version.isSelected = true;
    m_selected.append(
        makeShared<ResourceDownloadTask>(std::move(pack), version, packs, isIndexed, std::move(downloadReason), std::move(dependentOn)));
}

// Drops the tasks with this name and then clears the marks of the listed row. A pack that is no
// longer listed needs no clearing: with its task gone, selectedPackFor() stops handing it out and
// a later search creates a fresh object.
void ResourceModel::removePack(const QString& name)
{
    m_selected.removeIf([&name](const DownloadTaskPtr& task) { return task->getName() == name; });
    const auto row = std::find_if(m_packs.cbegin(), m_packs.cend(), [&name](const auto& pack) { return pack->name == name; });
    if (row == m_packs.cend() || !(*row)->versionsLoaded)
        return;
    for (auto& version : (*row)->versions)
        version.isSelected = false;
}

namespace {

// The colon keeps the parts apart: 1 with "23" and 12 with "3" would otherwise both read "123".
// Turning the id into text makes a numeric id and the same id stored as a string give one key.
QString installedKey(ModPlatform::ResourceProvider provider, const QVariant& projectId)
{
    return QString::number(int(provider)) + QLatin1Char(':') + projectId.toString();
}

}  // namespace

// Built on first use from the folder entries that have metadata, mapping project to installed
// file. The reference is valid only until the folder next changes, since that destroys the map. If
// two entries share a project, the later row wins.
const QHash<QString, QVariant>& ResourceModel::installedFiles() const
{
    if (!m_installedFiles) {
        m_installedFiles.emplace();
        for (int row = 0; m_packsFolder && row < m_packsFolder->rowCount(); ++row) {
            if (const auto& metadata = m_packsFolder->at(row).metadata())
                m_installedFiles->insert(installedKey(metadata->provider, metadata->projectId), metadata->fileId);
        }
    }
    return *m_installedFiles;
}

bool ResourceModel::isPackInstalled(ModPlatform::IndexedPack::Ptr pack) const
{
    return installedFiles().contains(installedKey(pack->provider, pack->addonId));
}

// Gives an invalid QVariant when the project is not installed.
QVariant ResourceModel::getInstalledPackVersion(ModPlatform::IndexedPack::Ptr pack) const
{
    return installedFiles().value(installedKey(pack->provider, pack->addonId));
}

// Requests only what the pack still lacks, so opening a fully loaded entry again sends nothing.
void ResourceModel::loadEntry(const QModelIndex& index)
{
    const auto pack = packAt(index);
    if (!pack)
        return;
    if (!m_infoJob.isRunning())
        m_infoJob.clear();
    if (!pack->versionsLoaded)
        loadVersions(index, pack);
    if (!pack->extraDataLoaded)
        loadDetails(index, pack);
}

void ResourceModel::loadVersions(const QModelIndex& index, const ModPlatform::IndexedPack::Ptr& pack)
{
    ResourceAPI::Callback<QList<ModPlatform::IndexedVersion>> callbacks;
    // The index is a plain one and may point to another project by the time the reply comes, so
    // the project's id travels with it for comparison.
    callbacks.onSucceed = [self = QPointer(this), id = pack->addonId, index](QList<ModPlatform::IndexedVersion>& versions) {
        if (self)
            self->versionRequestSucceeded(versions, id, index);
    };
    // A model gone with its dialog has no one left to tell.
    callbacks.onFail = [self = QPointer(this)](const QString& reason, int) {
        if (self)
            showError(tr("A network error occurred. Could not load project versions: %1").arg(reason));
    };
    if (auto job = m_api->getProjectVersions(createVersionsArguments(index), callbacks))
        runInfoJob(job);
}

void ResourceModel::loadDetails(const QModelIndex& index, const ModPlatform::IndexedPack::Ptr& pack)
{
    auto [job, record] = m_api->getProjectTask(pack->addonId.toString(), true, true);
    if (!job)
        return;
    // The lambda shares ownership of the pack, so it can be filled in even after a new search has
    // cleared the rows.
    connect(job.get(), &Task::succeeded, this, [this, pack, record, index] {
        // The row keeps what it loaded itself and the authors, which a search lists more fully.
        auto versions = std::move(pack->versions);
        // Read now rather than when the request was made, because the version list is loaded side
        // by side with the details and may have arrived first.
        const bool versionsLoaded = pack->versionsLoaded;
        auto authors = std::move(pack->authors);
        *pack = *record;
        pack->versions = std::move(versions);
        pack->versionsLoaded = versionsLoaded;
        pack->authors = std::move(authors);
        infoRequestSucceeded(pack, index);
    });
    connect(job.get(), &Task::failed, this,
            [](const QString& reason) { showError(tr("A network error occurred. Could not load project info: %1").arg(reason)); });
    connect(job.get(), &Task::aborted, this, [] { qCritical().noquote() << tr("The request was aborted for an unknown reason"); });
    runInfoJob(job);
}

// Finished tasks are cleared only while the job is idle. A job already running takes the new task
// without a second start, which lets versions and details load together.
void ResourceModel::runInfoJob(const Task::Ptr& job)
{
    if (!m_infoJob.isRunning())
        m_infoJob.clear();
    m_infoJob.addTask(job);
    if (!m_infoJob.isRunning())
        m_infoJob.start();
}

void ResourceModel::versionRequestSucceeded(QList<ModPlatform::IndexedVersion>& versions, const QVariant& packId, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // An index past the end of a shortened list reads as null here, and a different project in the
    // same row fails the id comparison. In both cases the reply is dropped.
    auto pack = data(index, PackRole).value<ModPlatform::IndexedPack::Ptr>();
    // The rows may have changed since the request was made.
    if (!pack || pack->addonId != packId)
        return;
    pack->versions = std::move(versions);
    pack->versionsLoaded = true;
    if (setData(index, QVariant::fromValue(pack), PackRole))
        Q_EMIT versionListUpdated(index);
    else
        qWarning() << "Failed to cache resource versions!";
}

void ResourceModel::infoRequestSucceeded(ModPlatform::IndexedPack::Ptr pack, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const auto current = data(index, PackRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!current || current->addonId != pack->addonId)
        return;
    // After a new search the row may hold another object for the same project; it is then replaced
    // by the one carrying the details.
    if (setData(index, QVariant::fromValue(pack), PackRole))
        Q_EMIT projectInfoUpdated(index);
    else
        qWarning() << "Failed to cache resource info!";
}

// One job serves all logos and is created with the first. It needs a current network environment,
// which decoration() checks before asking for an icon.
NetJob* ResourceModel::iconJob()
{
    if (!m_iconJob) {
        m_iconJob = makeShared<NetJob>(QStringLiteral("IconJob"), Net::Environment::current()->network(), -1);
        m_iconJob->setAskRetry(false);
    }
    return m_iconJob.get();
}

// Returns the logo if it is in memory; otherwise requests it at most once at a time and returns
// nothing, so the caller shows its placeholder until the row is repainted.
std::optional<QIcon> ResourceModel::getIcon(const QModelIndex& index, const QUrl& url)
{
    QPixmap cached;
    if (QPixmapCache::find(url.toString(), &cached))
        return QIcon(cached);
    // Views ask for the decoration at every repaint, so without these sets each repaint would send
    // another request for a logo that is loading or has failed.
    if (m_runningIconUrls.contains(url) || m_failedIconUrls.contains(url))
        return std::nullopt;
    auto entry = RemoteImages::cacheEntry(metaEntryBase(), QStringLiteral("logos"), url);
    if (!entry)
        return std::nullopt;
    auto request = Net::Request::makeCached(url, entry, Net::Request::Option::ApiHeaders);
    const QString path = entry->getFullPath();
    // A persistent index follows its row when others are inserted and becomes invalid when the
    // list is reset; the logo is then cached but no row is repainted.
    connect(request.get(), &Task::succeeded, this, [this, url, path, row = QPersistentModelIndex(index)] {
        const QIcon logo(path);
        // The actual size is never above the requested one, so large logos are scaled down to 64
        // pixels and small ones are not enlarged.
        QPixmapCache::insert(url.toString(), logo.pixmap(logo.actualSize(QSize(logoSize, logoSize))));
        // Once off this list, the logo can be requested again if the pixmap cache later evicts it.
        m_runningIconUrls.remove(url);
        if (row.isValid())
            Q_EMIT dataChanged(row, row, {Qt::DecorationRole});
    });
    connect(request.get(), &Task::failed, this, [this, url] {
        m_runningIconUrls.remove(url);
        m_failedIconUrls.insert(url);
    });
    m_runningIconUrls.insert(url);
    NetJob* job = iconJob();
    job->addNetAction(request);
    // The start waits for the event loop, so logos asked for in one painting pass are gathered
    // first. Several starts may be queued by then; the first one runs and the others find the job
    // running.
    if (!job->isRunning())
        QMetaObject::invokeMethod(
            job,
            [job] {
                if (!job->isRunning())
                    job->start();
            },
            Qt::QueuedConnection);
    return std::nullopt;
}

}  // namespace ResourceDownload
