/*
 * Keeps the rows of a content folder in step with the disk and serves them to views. A change
 * reported by the watcher or made by an operation here leads to update(), whose scan runs off the
 * model's thread; applyUpdates() merges the result and gives new or changed records a parse task,
 * whose end is handed back in ticket order. m_resources holds the rows and m_resourcesIndex maps
 * internal ids to them, so code that adds, removes or renames a row must also correct the index.
 * The last part keeps column visibility, widths and sorting in the settings.
 */
#include "resources/ResourceFolderModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMutex>
#include <QReadLocker>
#include <QThreadPool>
#include <QTreeView>
#include <QUrl>
#include <QWriteLocker>

#include <algorithm>

#include "components/GameInstance.h"
#include "filesystem/Copy.h"
#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "platforms/FlameAPI.h"
#include "platforms/LocalResourceUpdateTask.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "tasks/SequentialTask.h"
#include "utils/Json.h"
#include "utils/UserQuestions.h"

namespace {

const QString DisabledSuffix = QStringLiteral(".disabled");
constexpr int DefaultParseLimit = 6;

// The pointers own nothing: they stay good only while a shared pointer to the same record lives.
QList<Resource*> rawPointers(const QList<Resource::Ptr>& resources)
{
    QList<Resource*> result;
    result.reserve(resources.size());
    for (const auto& resource : resources)
        result.append(resource.get());
    return result;
}

int parseLimit(GameInstance* instance)
{
    SettingsObject* settings = instance ? instance->globalSettings() : nullptr;
    const QString key = QStringLiteral("NumberOfConcurrentTasks");
    if (!settings || !settings->contains(key))
        return DefaultParseLimit;
    return settings->get(key).toInt();
}

QString defaultVisibility()
{
    // applyVisibility() reads a missing name as false, so the hideable columns Size and File Name
    // start hidden. The keys have to match m_columnNames, except "Image", which is no column but
    // the stored value of m_showImages.
    return Json::fromMap({{QStringLiteral("Image"), true},
                          {QStringLiteral("Version"), true},
                          {QStringLiteral("Last Modified"), true},
                          {QStringLiteral("Provider"), true},
                          {QStringLiteral("Pack Format"), true}});
}

}  // namespace

// No scan starts here: the list is empty until startWatching() or update() has been called and the
// scan's result has come back.
ResourceFolderModel::ResourceFolderModel(const QDir& dir, GameInstance* instance, bool useMetadata, bool createFolder, QObject* parent)
    : QAbstractListModel(parent),
      m_dir(dir),
      m_instance(instance),
      m_isIndexed(useMetadata),
      m_parseComposite(makeShared<ConcurrentTask>(QString(), parseLimit(instance)))
{
    // These lists run in parallel, indexed by column: column 3 is SortType::DATE, "Last Modified",
    // Interactive and hideable. A column added to one list has to be added to the others, and to
    // the switches in data() and headerData().
    m_columnSortKeys = {SortType::ENABLED,  SortType::NAME, SortType::VERSION,  SortType::DATE,
                        SortType::PROVIDER, SortType::SIZE, SortType::FILE_NAME};
    // These names stay untranslated because they are also the keys under which visibility, widths
    // and sorting are stored; translated ones would stop matching after a change of language.
    m_columnNames = {QStringLiteral("Enable"),   QStringLiteral("Name"), QStringLiteral("Version"),  QStringLiteral("Last Modified"),
                     QStringLiteral("Provider"), QStringLiteral("Size"), QStringLiteral("File Name")};
    m_columnNamesTranslated = {QString(), tr("Name"), tr("Version"), tr("Last Modified"), tr("Provider"), tr("Size"), tr("File Name")};
    m_columnResizeModes = {QHeaderView::Fixed,       QHeaderView::Stretch,     QHeaderView::Interactive, QHeaderView::Interactive,
                           QHeaderView::Interactive, QHeaderView::Interactive, QHeaderView::Interactive};
    m_columnsHideable = {false, false, true, true, true, true, true};
    // From here on a scan can make its records through this model; the destructor takes the
    // pointer back under the write lock.
    m_recordMaker->model = this;

    if (createFolder)
        FS::ensureFolderPathExists(m_dir.absolutePath());
    // Filter and sorting travel with m_dir into each scan, so the walk passes over entries that
    // cannot be read.
    m_dir.setFilter(QDir::Readable | QDir::NoDotAndDotDot | QDir::Files | QDir::Dirs);
    m_dir.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ResourceFolderModel::directoryChanged);
    // Emptied after each batch, the composite can be used for the next one; the flag tells
    // resolveResource() that it has to be started again.
    connect(m_parseComposite.get(), &Task::finished, this, [this] {
        m_parseComposite->clear();
        m_parseCompositeStarted = false;
    });
}

ResourceFolderModel::~ResourceFolderModel()
{
    {
        // The write lock waits for a scan that is inside makeRecord() at this moment. Once it is
        // released, the function given to the scan finds a null pointer and makes plain records
        // without touching the model.
        const QWriteLocker lock(&m_recordMaker->lock);
        m_recordMaker->model = nullptr;
    }
    // A scan not started yet is dropped; a running one keeps its task until it has ended.
    if (m_currentUpdateTask && !QThreadPool::globalInstance()->tryTake(m_currentUpdateTask.get()) && !m_currentUpdateTask->isFinished()) {
        connect(m_currentUpdateTask.get(), &Task::finished, m_currentUpdateTask.get(),
                [task = m_currentUpdateTask]() mutable { task.reset(); });
    }
    // A parse task still reading waits for its reading as it goes.
    m_parseEnds.clear();
    m_activeParseTasks.clear();
    if (!m_parseComposite->isRunning())
        m_parseComposite->clear();
}

int ResourceFolderModel::concurrentTasks() const
{
    return parseLimit(m_instance);
}

QString ResourceFolderModel::instDirPath() const
{
    return m_instance ? QFileInfo(m_instance->instanceRoot()).absoluteFilePath() : QString();
}

SettingsObject* ResourceFolderModel::globalSettings() const
{
    return m_instance ? m_instance->globalSettings() : nullptr;
}

bool ResourceFolderModel::showIncompatibilities() const
{
    SettingsObject* settings = globalSettings();
    return settings && settings->get(QStringLiteral("ShowModIncompat")).toBool();
}

// Watching and updating

bool ResourceFolderModel::startWatching(const QStringList& paths)
{
    // Set even when the folder is already watched: the next scan that createUpdateTask() makes
    // then also clears out orphaned metadata.
    m_firstFolderLoad = true;
    if (m_isWatching)
        return false;
    const QStringList refused = m_watcher.addPaths(paths);
    for (const QString& path : paths)
        qDebug() << (refused.contains(path) ? "Failed to start watching" : "Started watching") << path;
    // The watcher reports only changes from now on, so the first listing has to be asked for.
    update();
    m_isWatching = true;
    return true;
}

bool ResourceFolderModel::stopWatching(const QStringList& paths)
{
    if (!m_isWatching)
        return false;
    const QStringList refused = m_watcher.removePaths(paths);
    for (const QString& path : paths)
        qDebug() << (refused.contains(path) ? "Failed to stop watching" : "Stopped watching") << path;
    m_isWatching = false;
    return true;
}

void ResourceFolderModel::directoryChanged(const QString&)
{
    // The path does not matter, since an update scans the whole folder again.
    update();
}

bool ResourceFolderModel::update()
{
    // One update of any folder of the program starts at a time.
    static QMutex s_updateMutex;
    const QMutexLocker lock(&s_updateMutex);

    // A request made during a scan is only noted. Three calls in that time still lead to one
    // further scan, started by endUpdate(), so a change the running scan came too late for is
    // picked up.
    if (m_currentUpdateTask) {
        m_scheduledUpdate = true;
        return false;
    }
    Task* task = createUpdateTask();
    if (!task)
        return false;
    m_currentUpdateTask.reset(task);
    // With a pre-update task, both the scan and the sequence report their end, and both calls
    // reach endUpdate(). The number tells them apart from a later update: if the first
    // endUpdate(5) starts update 6, the second endUpdate(5) no longer matches and leaves the new
    // scan alone.
    const quint64 generation = ++m_updateGeneration;
    // Queued, so that the handlers run from the event loop of the model's thread and not on the
    // pool thread. It also keeps them out of this call: endUpdate() may call update(), which would
    // wait forever for the mutex still held here.
    connect(task, &Task::succeeded, this, &ResourceFolderModel::onUpdateSucceeded, Qt::QueuedConnection);
    connect(task, &Task::failed, this, &ResourceFolderModel::onUpdateFailed, Qt::QueuedConnection);
    connect(
        task, &Task::finished, this, [this, generation] { endUpdate(generation); }, Qt::QueuedConnection);

    Task* preUpdate = createPreUpdateTask();
    if (!preUpdate) {
        QThreadPool::globalInstance()->start(task);
        return true;
    }
    // The sequence starts each step in the thread it belongs to: here the model's.
    auto* sequence = new SequentialTask(QStringLiteral("ResourceFolderModel::update"));
    sequence->addTask(Task::Ptr(preUpdate));
    sequence->addTask(m_currentUpdateTask);
    // Nothing owns the sequence, so it deletes itself through the event loop once it has finished.
    // The scan is also held by m_currentUpdateTask and outlasts the sequence if need be.
    connect(sequence, &Task::finished, sequence, &QObject::deleteLater);
    // A failed pre-update task stops the sequence before the scan, whose end would never come.
    connect(
        sequence, &Task::finished, this, [this, generation] { endUpdate(generation); }, Qt::QueuedConnection);
    sequence->start();
    return true;
}

void ResourceFolderModel::endUpdate(quint64 generation)
{
    // The second report for the same update ends here, either because the task is already gone or
    // because a newer generation has begun.
    if (generation != m_updateGeneration || !m_currentUpdateTask)
        return;
    m_currentUpdateTask.reset();
    // The flag is cleared first, so that a request made during the follow-up scan can set it
    // again. While a follow-up scan starts, updateFinished is held back: listeners hear of the end
    // once no further scan is waiting.
    if (m_scheduledUpdate) {
        m_scheduledUpdate = false;
        if (update())
            return;
    }
    Q_EMIT updateFinished();
}

ResourceFolderLoadTask* ResourceFolderModel::createUpdateTask()
{
    // m_firstFolderLoad goes in as the cleanOrphans argument and is cleared below, so that
    // metadata without a file is deleted by the first scan after startWatching() and left alone by
    // the later ones. The function captures the shared m_recordMaker and not the model, which may
    // be destroyed while the scan runs.
    auto* task = new ResourceFolderLoadTask(m_dir, indexDir(), m_isIndexed, m_firstFolderLoad,
                                            [maker = m_recordMaker](const QFileInfo& file) -> Resource* {
                                                const QReadLocker lock(&maker->lock);
                                                // Without the model nobody reads the scan's result.
                                                return maker->model ? maker->model->makeRecord(file) : new Resource(file);
                                            });
    m_firstFolderLoad = false;
    return task;
}

Resource* ResourceFolderModel::makeRecord(const QFileInfo& file)
{
    // Called on the scan's thread with the read lock held, so an override of createResource() must
    // not count on running in the model's thread. The connection has the model as its context: the
    // slot runs in the model's thread and goes when the model goes.
    Resource* resource = createResource(file);
    connect(resource, &Resource::iconChanged, this, [this, resource] {
        const int row = m_resourcesIndex.value(resource->internalId(), 0);
        Q_EMIT iconChanged(row);
        if (m_showImages && supportsImage())
            Q_EMIT dataChanged(index(row, 1), index(row, 1), {Qt::DecorationRole});
    });
    return resource;
}

void ResourceFolderModel::onUpdateSucceeded()
{
    // The result is fetched through m_currentUpdateTask, so this has to run before endUpdate()
    // resets that pointer.
    auto* task = qobject_cast<ResourceFolderLoadTask*>(m_currentUpdateTask.get());
    if (!task)
        return;
    const auto result = task->result();
    // The index keys are the ids of the present rows; applyUpdates() compares them with the scan's
    // ids to tell kept, vanished and new entries apart.
    QSet<QString> currentSet(m_resourcesIndex.keyBegin(), m_resourcesIndex.keyEnd());
    QSet<QString> newSet(result->resources.keyBegin(), result->resources.keyEnd());
    applyUpdates(currentSet, newSet, result->resources);
}

void ResourceFolderModel::applyUpdates(QSet<QString>& currentSet, QSet<QString>& newSet, QMap<QString, Resource::Ptr>& newResources)
{
    // Kept alive until the subclass has heard of them.
    QList<Resource::Ptr> dropped;
    // Entries found in both sets come first, then the vanished ones, then the new ones. The first
    // two passes look rows up in m_resourcesIndex, which still describes the list as it was before
    // this call; it is rebuilt once at the end.
    for (const QString& id : std::as_const(currentSet)) {
        if (!newSet.contains(id))
            continue;
        const int row = m_resourcesIndex.value(id);
        Resource::Ptr& current = m_resources[row];
        Resource::Ptr& fresh = newResources[id];
        // A metadata file written for a listed file (after its download) changes the record too.
        if (fresh->dateTime() != current->dateTime() || fresh->status() != current->status()) {
            abortParseOf(*current);
            dropped.append(current);
            // The fresh record takes over the row under the same id, so the index entry stays
            // right. The old record's parse was given up above, and resolveResource() can start
            // one for the new record.
            std::swap(current, fresh);
            current->updateIssues(m_instance);
            resolveResource(current);
            emitRowChanged(row);
        } else {
            // An unchanged entry keeps its old record, and with it what parsing has already found;
            // the fresh one is discarded. Its issues are worked out again, since they can change
            // with the instance while the file stays the same.
            const bool hadIssues = current->hasIssues();
            current->updateIssues(m_instance);
            if (hadIssues != current->hasIssues())
                emitRowChanged(row);
        }
    }

    QList<int> removedRows;
    for (const QString& id : std::as_const(currentSet)) {
        if (!newSet.contains(id))
            removedRows.append(m_resourcesIndex.value(id));
    }
    // From the bottom up, so the rows still to come keep their numbers.
    std::sort(removedRows.begin(), removedRows.end(), std::greater<int>());
    // Example: rows 2 and 5 go. Taking 5 first leaves row 2 where it was; the other way round, the
    // entry of row 5 would have moved up to row 4.
    for (const int row : std::as_const(removedRows)) {
        abortParseOf(*m_resources.at(row));
        beginRemoveRows({}, row, row);
        dropped.append(m_resources.takeAt(row));
        endRemoveRows();
    }

    QStringList added;
    for (const QString& id : std::as_const(newSet)) {
        if (!currentSet.contains(id))
            added.append(id);
    }
    if (!added.isEmpty()) {
        const int first = static_cast<int>(m_resources.size());
        // The range is inclusive: with 4 rows left and 3 added, rows 4 to 6 are announced. The
        // number appended below has to match it exactly.
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        for (const QString& id : std::as_const(added)) {
            const Resource::Ptr& resource = newResources[id];
            resource->updateIssues(m_instance);
            m_resources.append(resource);
            // The parse reports through queued connections, so its handlers cannot look up a row
            // before rebuildIndex() below has run.
            resolveResource(m_resources.last());
        }
        endInsertRows();
    }
    rebuildIndex();
    // The subclass gets plain pointers, good only during this call, after which the last
    // references held here are released.
    if (!dropped.isEmpty())
        resourcesDropped(rawPointers(dropped));
}

void ResourceFolderModel::rebuildIndex()
{
    m_resourcesIndex.clear();
    // Relies on internal ids being unique: with two equal ids, only the later row could be found.
    for (int row = 0; row < m_resources.size(); ++row)
        m_resourcesIndex.insert(m_resources.at(row)->internalId(), row);
}

void ResourceFolderModel::emitRowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount({}) - 1));
}

// Parsing

void ResourceFolderModel::abortParseOf(const Resource& resource)
{
    // Has to be called before a record leaves the list, while its ticket can still be read from
    // it.
    if (!resource.isResolving())
        return;
    // Forgetting the ticket makes whatever the task still reports stale, and its end holds up no other.
    const Task::Ptr task = m_activeParseTasks.take(resource.resolutionTicket());
    // Removing the entry can free others. If ticket 7 is given up while 8 has already ended, 8 was
    // only waiting for 7; the queued deliverParseEnds() then hands it on, as no further signal
    // would come for it.
    m_parseEnds.remove(resource.resolutionTicket());
    if (task)
        QMetaObject::invokeMethod(task.get(), &Task::abort, Qt::QueuedConnection);
    // Later: the rows are being changed now.
    QMetaObject::invokeMethod(
        this, [this] { deliverParseEnds(); }, Qt::QueuedConnection);
}

void ResourceFolderModel::resolveResource(const Resource::Ptr& resource)
{
    // A record gets at most one parse at a time, and none once it is resolved. A subclass that has
    // nothing to parse returns null from createParseTask(), and the record stays as it is.
    if (resource->isResolving() || resource->isResolved())
        return;
    Task* raw = createParseTask(*resource);
    if (!raw)
        return;
    const Task::Ptr task(raw);
    // The task reads the record it was made for, and may still start after this model is gone (its start
    // was already queued): the record lives as long as the task does.
    connect(raw, &QObject::destroyed, [resource] {});
    // Tickets rise by one for each parse, and that rising order is the order of delivery. A
    // replaced record's parse gets a new ticket, so reports on the old one cannot be mistaken for
    // it.
    const int ticket = m_nextResolutionTicket.fetch_add(1);
    resource->setResolving(true, ticket);
    m_activeParseTasks.insert(ticket, task);
    // The id is kept rather than the row, because rows can move while the file is being read.
    m_parseEnds.insert(ticket, {resource->internalId()});

    // The tasks read on the thread pool and end here, in any order; their ends are handed on in the
    // order the parses were asked for.
    const auto setOutcome = [this, ticket](ParseOutcome outcome, const QString& failure = {}) {
        // An abandoned parse has no entry any more, so its late report changes nothing.
        if (const auto end = m_parseEnds.find(ticket); end != m_parseEnds.end()) {
            end->outcome = outcome;
            end->failure = failure;
        }
    };
    connect(
        raw, &Task::succeeded, this, [setOutcome] { setOutcome(ParseOutcome::Succeeded); }, Qt::QueuedConnection);
    connect(
        raw, &Task::failed, this, [setOutcome](const QString& reason) { setOutcome(ParseOutcome::Failed, reason); }, Qt::QueuedConnection);
    connect(
        raw, &Task::finished, this,
        [this, ticket, resource] {
            // Without an entry the parse was given up in the meantime: its outcome is dropped, but
            // parseFinished still goes out for it.
            const auto end = m_parseEnds.find(ticket);
            if (end == m_parseEnds.end()) {
                Q_EMIT parseFinished();
                return;
            }
            end->ended = true;
            deliverParseEnds();
        },
        Qt::QueuedConnection);

    // Added only after the connections are made, since an end reported earlier would go unheard
    // and its entry in m_parseEnds would hold up the later tickets.
    m_parseComposite->addTask(task);
    // Further records of the same batch join the composite already started; the flag drops back
    // when it finishes.
    if (!m_parseCompositeStarted) {
        m_parseComposite->start();
        m_parseCompositeStarted = true;
    }
}

void ResourceFolderModel::deliverParseEnds()
{
    // Example: tickets 3, 4 and 5 are out, and 4 and 5 end first. Nothing is delivered, as 3 comes
    // first and has not ended; when it does, this loop hands on 3, 4 and 5 in one go.
    while (!m_parseEnds.isEmpty() && m_parseEnds.first().ended) {
        const int ticket = m_parseEnds.firstKey();
        const ParseEnd end = m_parseEnds.take(ticket);
        // A parse that neither succeeded nor failed, such as an aborted one, calls no handler and
        // only gives parseFinished.
        if (end.outcome == ParseOutcome::Succeeded)
            onParseSucceeded(ticket, end.resourceId);
        else if (end.outcome == ParseOutcome::Failed)
            onParseFailed(ticket, end.resourceId, end.failure);
        // Removed after the handlers, because currentParseRow() accepts a ticket only while it is
        // listed here.
        m_activeParseTasks.remove(ticket);
        Q_EMIT parseFinished();
    }
}

std::optional<int> ResourceFolderModel::currentParseRow(int ticket, const QString& resourceId) const
{
    // Both lookups are needed: the ticket shows that the parse was not given up, the id finds
    // where the entry stands now. Without a row, the handlers do nothing.
    if (!m_activeParseTasks.contains(ticket))
        return std::nullopt;
    const auto row = m_resourcesIndex.constFind(resourceId);
    if (row == m_resourcesIndex.cend())
        return std::nullopt;
    return *row;
}

void ResourceFolderModel::onParseSucceeded(int ticket, const QString& resourceId)
{
    if (const auto row = currentParseRow(ticket, resourceId))
        emitRowChanged(*row);
}

void ResourceFolderModel::onParseFailed(int ticket, const QString& resourceId, const QString& reason)
{
    const auto row = currentParseRow(ticket, resourceId);
    if (!row)
        return;
    // This reference points into m_resources and must not be used after takeAt() below, which is
    // why the record is then held in its own pointer.
    const Resource::Ptr& resource = m_resources.at(*row);
    // An archive or folder is still there and goes into exports: it stays listed, so that the player sees
    // it and can remove it. Other files are none of the kind (a shader pack's settings beside it).
    if (resource->type() == ResourceType::ZIPFILE || resource->type() == ResourceType::FOLDER) {
        resource->setUnreadable(reason.isEmpty() ? tr("It could not be read.") : reason);
        emitRowChanged(*row);
        return;
    }
    beginRemoveRows({}, *row, *row);
    const Resource::Ptr dropped = m_resources.takeAt(*row);
    // Rebuilt before endRemoveRows(), so that whoever reacts to the rowsRemoved signal by looking
    // up an id already gets the new row.
    rebuildIndex();
    endRemoveRows();
    // The local pointer keeps the record alive until the subclass has let go of it.
    resourcesDropped({dropped.get()});
}

// Rows

Resource::Ptr ResourceFolderModel::find(const QString& id) const
{
    // An id that is not listed gives a null pointer, which callers have to expect.
    const auto row = m_resourcesIndex.constFind(id);
    return row == m_resourcesIndex.cend() ? nullptr : m_resources.at(*row);
}

QList<Resource*> ResourceFolderModel::allResources() const
{
    return rawPointers(m_resources);
}

QList<Resource*> ResourceFolderModel::selectedResources(const QList<QModelIndex>& indexes) const
{
    QList<Resource*> result;
    // A fully selected row comes with one index for each column; counting column 0 alone gives
    // each such row once. A selection without column 0 yields nothing.
    for (const QModelIndex& index : indexes) {
        if (validateIndex(index) && index.column() == 0)
            result.append(m_resources.at(index.row()).get());
    }
    return result;
}

bool ResourceFolderModel::validateIndex(const QModelIndex& index) const
{
    // Does not look at which model made the index, so an index of a sorting or filtering proxy has
    // to be mapped to this model first.
    return index.isValid() && index.row() < m_resources.size();
}

int ResourceFolderModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent gives 0. The same holds for the
    // columns.
    return parent.isValid() ? 0 : static_cast<int>(m_resources.size());
}

int ResourceFolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columnNames.size());
}

// Operations

bool ResourceFolderModel::installResource(QString originalPath)
{
    const QString path = FS::NormalizePath(originalPath);
    const QFileInfo file(path);
    if (!file.exists() || !file.isReadable()) {
        qWarning() << "Caught attempt to install non-existing file or file-like object:" << path;
        return false;
    }
    qDebug() << "Installing:" << file.absoluteFilePath();

    // A passing record, made only to learn the type of the file; the listed one comes from the
    // scan.
    const Resource resource(file);
    if (resource.type() == ResourceType::UNKNOWN) {
        qWarning() << path << "is not a valid resource. Ignoring it.";
        return false;
    }
    const QString target = FS::NormalizePath(m_dir.filePath(file.fileName()));
    // Both paths went through NormalizePath(), so comparing the texts is enough to notice a file
    // that already lies in the folder under this name.
    if (path == target) {
        qWarning() << "Overwriting the mod (" << path << ") with itself makes no sense...";
        return false;
    }

    bool installed = false;
    switch (resource.type()) {
        case ResourceType::FOLDER:
            installed = installFolder(path, target);
            break;
        case ResourceType::ZIPFILE:
        case ResourceType::SINGLEFILE:
        case ResourceType::LITEMOD:
            installed = installFile(path, target);
            break;
        default:
            return false;
    }
    if (!installed)
        return false;
    // The watcher shows the new row; otherwise a rescan does, now or right after the one that runs.
    if (!m_isWatching)
        update();
    // True means that the file has been copied. Its row appears later, when a scan has come back.
    return true;
}

bool ResourceFolderModel::installFile(const QString& source, const QString& target)
{
    // The old file stays whole until the new one replaces it. A linked source is copied, not re-linked.
    FS::copy copy(QFileInfo(source).canonicalFilePath(), target);
    copy.setOverwrite(true);
    if (!copy()) {
        qCritical() << "Copy from" << source << "to" << target << "has failed.";
        return false;
    }
    // applyUpdates() recognises a changed file by its date or status, so a file replaced under the
    // same name needs a new time stamp to be read again.
    FS::updateTimestamp(target);
    return true;
}

bool ResourceFolderModel::installFolder(const QString& source, const QString& target)
{
    // Unlike a file, a folder does not replace what is there. The clean-up after a failed copy
    // depends on this check too: as the target did not exist, deleting it removes only what the
    // copy made.
    if (FS::entryExists(target)) {
        qDebug() << "Ignoring folder '" << source << "', it would merge with" << target;
        return false;
    }
    FS::copy copy(source, target);
    copy.setIncludeFolders(true);
    if (!copy()) {
        qWarning() << "Copy of folder from" << source << "to" << target << "has (potentially partially) failed.";
        // Nothing was there before: what the copy made goes again.
        FS::deletePath(target);
        return false;
    }
    return true;
}

void ResourceFolderModel::installResourceWithFlameMetadata(const QString& path,
                                                           ModPlatform::IndexedVersion& version,
                                                           std::function<void(bool)> done)
{
    // This function can return before the request has ended, so the handlers hold copies of the
    // path, the callback and the version instead of the caller's references. On the two early ways
    // out below, done is called before the function returns.
    auto install = [this, path, done] {
        const bool installed = installResource(path);
        if (done)
            done(installed);
    };
    if (!version.addonId.isValid()) {
        install();
        return;
    }
    auto [job, project] = FlameAPI::get().getProjectTask(version.addonId.toString(), false, true);
    // Without the project the file is installed without metadata.
    if (!job) {
        install();
        return;
    }
    connect(job.get(), &Task::failed, this, install);
    connect(job.get(), &Task::aborted, this, install);
    connect(job.get(), &Task::succeeded, this, [this, install, project, version] {
        // The metadata is written first, so the scan that follows the install finds the file and
        // its metadata together. The install hangs on finished, so a failed metadata step does not
        // stop it. The task is a local object, so it has to end inside start().
        LocalResourceUpdateTask task(indexDir(), *project, version, false);
        connect(&task, &Task::finished, this, install);
        task.start();
    });
    // The job keeps itself until it has ended.
    connect(job.get(), &Task::finished, job.get(), [job]() mutable { job.reset(); });
    job->start();
}

bool ResourceFolderModel::uninstallResource(const QString& fileName, bool preserveMetadata)
{
    for (const auto& resource : std::as_const(m_resources)) {
        // The caller gives the name without the suffix: "a.jar" also finds a disabled
        // a.jar.disabled. ResourceDownloadTask calls this with preserveMetadata set, as the
        // metadata by then describes the new file.
        QString name = resource->fileinfo().fileName();
        if (!resource->enabled() && name.endsWith(DisabledSuffix))
            name.chop(DisabledSuffix.size());
        if (name != fileName)
            continue;
        const bool removed = resource->destroy(indexDir(), preserveMetadata, false);
        update();
        return removed;
    }
    return false;
}

bool ResourceFolderModel::changeRows(const QList<QModelIndex>& indexes, const std::function<bool(int, Resource&)>& change)
{
    // A failing row does not stop the others: if the second of three fails, the first and third
    // are still changed and the result is false. Unusable indexes are skipped and do not count as
    // failures.
    bool allChanged = true;
    for (const QModelIndex& index : indexes) {
        // One index per row, in column 0, of this model.
        const bool usable = index.row() >= 0 && index.column() == 0 && index.model() == this && index.row() < m_resources.size();
        if (usable && !change(index.row(), *m_resources.at(index.row())))
            allChanged = false;
    }
    return allChanged;
}

bool ResourceFolderModel::deleteResources(const QList<QModelIndex>& indexes)
{
    if (indexes.isEmpty())
        return true;
    // The callback leaves the list alone, so the row numbers of the remaining indexes stay right;
    // the rows go when the scan started below has been merged.
    changeRows(indexes, [this](int, Resource& resource) { return resource.destroy(indexDir(), false, true); });
    update();
    return true;
}

void ResourceFolderModel::deleteMetadata(const QList<QModelIndex>& indexes)
{
    if (indexes.isEmpty())
        return;
    changeRows(indexes, [this](int, Resource& resource) {
        resource.destroyMetadata(indexDir());
        return true;
    });
    // The files stay, so the scan finds them again without metadata; the changed status makes
    // applyUpdates() replace their records.
    update();
}

bool ResourceFolderModel::confirmToggle() const
{
    // Without an instance, or with one that is not running, there is nothing to ask and the change
    // goes ahead.
    if (!m_instance || !m_instance->isRunning())
        return true;
    UserQuestions::Question question;
    question.title = tr("Confirm toggle");
    question.text =
        tr("If you enable/disable this resource while the game is running it may crash your game.\n"
           "Are you sure you want to do this?");
    question.icon = UserQuestions::Icon::Warning;
    question.buttons = UserQuestions::Yes | UserQuestions::No;
    question.defaultButton = UserQuestions::No;
    return UserQuestions::askCurrent(question).button == UserQuestions::Yes;
}

bool ResourceFolderModel::setResourceEnabled(const QList<QModelIndex>& indexes, EnableAction action)
{
    // Asked once for the whole selection, before the first file is touched; a "No" leaves each row
    // as it was.
    if (!confirmToggle())
        return false;
    return changeRows(indexes, [this, action](int row, Resource& resource) {
        // The id follows the enabled state, as in a.jar against a.jar.disabled, so it has to be
        // read before enable(). Moving the index entry here keeps lookups right until the next
        // scan.
        const QString oldId = resource.internalId();
        if (!resource.enable(action))
            return false;
        m_resourcesIndex.remove(oldId);
        m_resourcesIndex.insert(resource.internalId(), row);
        emitRowChanged(row);
        return true;
    });
}

bool ResourceFolderModel::setUpdateLock(const QList<QModelIndex>& indexes, EnableAction action)
{
    // Looked up by the untranslated name, because a subclass can set its own columns; without such
    // a column the result is -1 and no cell is repainted.
    const qsizetype versionColumn = m_columnNames.indexOf(QStringLiteral("Version"));
    return changeRows(indexes, [this, action, versionColumn](int row, Resource& resource) {
        const bool locked = resource.lockUpdate();
        // TOGGLE turns the present state round, ENABLE locks and anything else unlocks. ENABLE on
        // a row already locked gives lock == locked, so nothing is written and the row counts as
        // unchanged.
        const bool lock = action == EnableAction::TOGGLE ? !locked : action == EnableAction::ENABLE;
        if (lock == locked)
            return false;
        // The lock is kept in the metadata file, so an entry without metadata has nowhere to store
        // it and is passed over without counting as a failure.
        const auto metadata = resource.metadata();
        if (!metadata)
            return true;
        metadata->updateLocked = lock;
        Packwiz::V1::updateModIndex(indexDir(), *metadata);
        resource.setMetadata(std::make_shared<Packwiz::V1::Mod>(*metadata));
        if (versionColumn >= 0)
            Q_EMIT dataChanged(index(row, int(versionColumn)), index(row, int(versionColumn)));
        return true;
    });
}

QStringList ResourceFolderModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions ResourceFolderModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool ResourceFolderModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data)
        return false;
    if (!supportedDropActions().testFlag(action) || !data->hasUrls())
        return false;
    // Addresses that are not local files are skipped. A move is treated like a copy: nothing here
    // deletes the source. The returned true says that the drop was taken, not that each install
    // worked.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            installResource(url.toLocalFile());
    }
    return true;
}

Qt::ItemFlags ResourceFolderModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the empty area of the view, where files can be dropped as well.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable | Qt::ItemIsDropEnabled;
}

bool ResourceFolderModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.row() >= rowCount(index.parent()))
        return false;
    // The value is ignored: whatever is set, the state is turned round. The result is false when
    // the user declines or the change fails, and the check box then keeps its state.
    if (role == Qt::CheckStateRole)
        return setResourceEnabled({index}, EnableAction::TOGGLE);
    return false;
}

// Display

QVariant ResourceFolderModel::data(const QModelIndex& index, int role) const
{
    if (!validateIndex(index))
        return {};
    const int row = index.row();
    const int column = index.column();
    const Resource& resource = *m_resources.at(row);
    switch (role) {
        case Qt::DisplayRole:
            // The numbers follow the column lists of the constructor. A subclass that calls
            // setColumns() with another order has to answer for its own columns itself.
            switch (column) {
                case 1:
                    return resource.name();
                case 2:
                    return resource.version();
                case 3:
                    return resource.dateTime();
                case 4:
                    return resource.provider();
                case 5:
                    return resource.sizeText();
                case 6:
                    return resource.fileinfo().fileName();
                default:
                    return {};
            }
        case Qt::DecorationRole:
            // Delivers a list of DecorationIcon instead of a single icon, so the view needs a
            // delegate that knows this type.
            if (column == 1)
                return QVariant::fromValue(icons(row));
            if (column == 2 && resource.lockUpdate())
                return QIcon::fromTheme(QStringLiteral("status-locked"));
            return {};
        case Qt::ToolTipRole: {
            // The tip starts with the id; the name column then adds a line for each condition that
            // holds, so several can stand below each other.
            QString tip = resource.internalId();
            if (column != 1)
                return tip;
            if (showIncompatibilities()) {
                for (const QString& issue : resource.issues())
                    tip += QLatin1Char('\n') + issue;
            }
            if (resource.isSymLinkUnder(instDirPath())) {
                tip += tr("\nThis resource is symbolically linked from elsewhere. Editing it will also change the original."
                          "\nCanonical Path: %1")
                           .arg(resource.fileinfo().canonicalFilePath());
            }
            if (resource.isMoreThanOneHardLink())
                tip += tr("\nThis resource is hard linked elsewhere. Editing it will also change the original.");
            if (!resource.unreadableReason().isEmpty())
                tip += tr("\nThis resource could not be read: %1").arg(resource.unreadableReason());
            return tip;
        }
        case Qt::BackgroundRole:
            return rowBackground(row);
        case Qt::CheckStateRole:
            if (column == 0)
                return resource.enabled() ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::SizeHintRole:
            // The height of 38 leaves 6 pixels around the 32 pixel image that icons() adds.
            // makeRecord() and icons() use the same test, so the three have to change together.
            if (column == 1 && m_showImages && supportsImage())
                return QSize(0, 38);
            return {};
        default:
            return {};
    }
}

QVariant ResourceFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    // Covers the seven columns set by the constructor; columnHeader() is the counterpart for
    // columns given to setColumns().
    if (section < 0 || section > 6)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return m_columnNamesTranslated.value(section);
        case Qt::ToolTipRole:
            switch (section) {
                case 0:
                    return tr("Is the resource enabled?");
                case 1:
                    return tr("The name of the resource.");
                case 2:
                    return tr("The version of the resource.");
                case 3:
                    return tr("The date and time this resource was last changed (or added).");
                case 4:
                    return tr("The source provider of the resource.");
                case 5:
                    return tr("The size of the resource.");
                default:
                    return tr("The file name of the resource.");
            }
        default:
            return {};
    }
}

QBrush ResourceFolderModel::rowBackground(int row) const
{
    const Resource& resource = *m_resources.at(row);
    // An unreadable entry is tinted whatever the settings say, while issues show only if the
    // player wants to see incompatibilities. An alpha of 40 out of 255 keeps the text legible.
    if (!resource.unreadableReason().isEmpty() || (showIncompatibilities() && resource.hasIssues()))
        return QBrush(QColor(255, 0, 0, 40));
    return {};
}

QList<DecorationIcon> ResourceFolderModel::icons(int row) const
{
    const Resource::Ptr& resource = m_resources.at(row);
    QList<DecorationIcon> result;
    // The order of appending is the order in the list: problem first, then link, then image. The
    // condition is the same as in rowBackground(), so the mark and the tint appear together.
    if (!resource->unreadableReason().isEmpty() || (showIncompatibilities() && resource->hasIssues()))
        result.append({QIcon::fromTheme(QStringLiteral("status-bad")), QSize(16, 16)});
    if (resource->isSymLinkUnder(instDirPath()) || resource->isMoreThanOneHardLink())
        result.append({QIcon::fromTheme(QStringLiteral("status-linked")), QSize(16, 16)});
    if (m_showImages && supportsImage()) {
        const QSize size(32, 32);
        QPixmap pixmap = resource->icon(size);
        // Loading is asked for only when no pixmap of this size is at hand. If there is still none
        // right after that, the fallback stands in, and the iconChanged connection of makeRecord()
        // repaints the cell once the image has come.
        if (pixmap.isNull()) {
            resource->loadIcon();
            pixmap = resource->icon(size);
        }
        result.append({pixmap.isNull() ? resource->fallbackIcon() : QIcon(pixmap), size});
    }
    return result;
}

ResourceFolderModel::ProxyModel* ResourceFolderModel::createFilterProxyModel(QObject* parent)
{
    return new ProxyModel(parent);
}

bool ResourceFolderModel::ProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* model = qobject_cast<const ResourceFolderModel*>(sourceModel());
    // With another kind of source model, or a row outside the list, nothing is filtered away.
    if (!model || sourceRow < 0 || sourceRow >= model->rowCount())
        return true;
    return model->at(sourceRow).applyFilter(filterRegularExpression());
}

bool ResourceFolderModel::ProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* model = qobject_cast<const ResourceFolderModel*>(sourceModel());
    // Rows of this model are compared by what the column means, not by the displayed text. Equal
    // records, and indexes of other models, go on to Qt's own comparison.
    if (model && model->validateIndex(left) && model->validateIndex(right) && left.column() == right.column()) {
        const int order = model->at(left.row()).compare(model->at(right.row()), model->columnToSortKey(left.column()));
        if (order != 0)
            return order < 0;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

// Column settings

void ResourceFolderModel::setColumns(std::span<const Column> columns)
{
    // The lists are emptied and refilled together, which keeps them parallel; none may be left out
    // here.
    m_columnNames.clear();
    m_columnNamesTranslated.clear();
    m_columnSortKeys.clear();
    m_columnResizeModes.clear();
    m_columnsHideable.clear();
    m_columnToolTips.clear();
    // metaObject() is virtual, so this gives the class of the object at the time of the call, and
    // the texts are looked up in the subclass's translation context.
    const char* context = metaObject()->className();
    for (const Column& column : columns) {
        m_columnNames.append(QString::fromLatin1(column.name));
        // The name has just been appended, so a size of 1 means the first column: it gets no
        // title, like the "Enable" column of the constructor.
        m_columnNamesTranslated.append(m_columnNames.size() == 1 ? QString() : QCoreApplication::translate(context, column.name));
        m_columnSortKeys.append(column.sortKey);
        m_columnResizeModes.append(column.resizeMode);
        m_columnsHideable.append(column.hideable);
        m_columnToolTips.append(QCoreApplication::translate(context, column.toolTip));
    }
}

QVariant ResourceFolderModel::columnHeader(int section, int role) const
{
    // The tool tips are filled by setColumns() alone, so before that call each section gives an
    // empty value.
    if (section < 0 || section >= m_columnToolTips.size())
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return m_columnNamesTranslated.value(section);
        case Qt::ToolTipRole:
            return m_columnToolTips.value(section);
        default:
            return {};
    }
}

QString ResourceFolderModel::settingKey(const char* name) const
{
    // If id() gives "mods", the key for "SortColumn" is UI/mods_Page/SortColumn. Models with
    // different ids therefore keep separate column settings.
    return QStringLiteral("UI/%1_Page/%2").arg(id(), QLatin1String(name));
}

SettingsObject* ResourceFolderModel::visibilityTarget() const
{
    // The column settings need a model with an instance; this holds for saveColumns(),
    // loadColumns() and the header menu too. Visibility goes to the instance while it overrides,
    // or when there are no global settings, and otherwise to the global ones.
    SettingsObject* instanceSettings = m_instance->settings();
    const bool overrides = instanceSettings->getOrRegisterSetting(settingKey("ColumnsOverride"), false)->get().toBool();
    SettingsObject* global = globalSettings();
    return overrides || !global ? instanceSettings : global;
}

void ResourceFolderModel::setupHeaderAction(QAction* action, int column)
{
    action->setText(m_columnNamesTranslated.value(column));
}

QMenu* ResourceFolderModel::createHeaderContextMenu(QTreeView* view)
{
    auto* menu = new QMenu(view);

    auto* overrideAction = menu->addAction(tr("Override Columns Visibility"));
    overrideAction->setCheckable(true);
    overrideAction->setChecked(m_instance->settings()->getOrRegisterSetting(settingKey("ColumnsOverride"), false)->get().toBool());
    connect(overrideAction, &QAction::toggled, view, [this, view](bool checked) {
        // Set before saving, because saveColumns() asks visibilityTarget() where to write. Ticking
        // the box stores the columns as now shown for this instance; clearing it writes them to
        // the shared settings.
        m_instance->settings()->set(settingKey("ColumnsOverride"), checked);
        saveColumns(view);
    });

    menu->addSeparator()->setText(tr("Show / Hide Columns"));

    if (supportsImage()) {
        auto* imageAction = menu->addAction(tr("Image"));
        imageAction->setCheckable(true);
        imageAction->setChecked(m_showImages);
        // The view is the context of this and the other menu connections, so they end with the
        // view even if the model lives on.
        connect(imageAction, &QAction::toggled, view, [this, view](bool checked) {
            m_showImages = checked;
            Q_EMIT sizeHintChanged();
            saveColumns(view);
        });
    }

    for (int column = 0; column < m_columnsHideable.size(); ++column) {
        // The column's number is kept for the action, so leaving out fixed columns does not shift
        // the ones that follow.
        if (!m_columnsHideable.at(column))
            continue;
        auto* action = menu->addAction(QString());
        setupHeaderAction(action, column);
        action->setCheckable(true);
        action->setChecked(!view->isColumnHidden(column));
        connect(action, &QAction::toggled, view, [this, view, column](bool shown) { onColumnToggled(view, column, shown); });
    }
    return menu;
}

void ResourceFolderModel::onColumnToggled(QTreeView* view, int column, bool shown)
{
    view->setColumnHidden(column, !shown);
    // Columns that follow their contents are measured again, as the room in the view has just
    // changed.
    for (int other = 0; other < m_columnResizeModes.size(); ++other) {
        if (m_columnResizeModes.at(other) == QHeaderView::ResizeToContents)
            view->resizeColumnToContents(other);
    }
    saveColumns(view);
}

void ResourceFolderModel::saveColumns(QTreeView* view)
{
    SettingsObject* instanceSettings = m_instance->settings();

    SettingsObject* target = visibilityTarget();
    const auto visibilitySetting = target->getOrRegisterSetting(settingKey("ColumnsVisibility"), defaultVisibility());
    // Starts from the stored map, not an empty one, so names that this model does not handle keep
    // their value.
    QVariantMap visibility = Json::toMap(visibilitySetting->get().toString());
    for (int column = 0; column < m_columnsHideable.size(); ++column) {
        if (m_columnsHideable.at(column))
            visibility.insert(m_columnNames.at(column), !view->isColumnHidden(column));
    }
    if (supportsImage())
        visibility.insert(QStringLiteral("Image"), m_showImages);
    // When the target is the global settings, this is the change that the connection made in
    // loadColumns() listens for in other views.
    target->set(visibilitySetting->id(), Json::fromMap(visibility));

    QVariantMap widths;
    for (int column = 0; column < m_columnResizeModes.size(); ++column) {
        // A hidden column measures 0 in Qt, so its width is left out; when it is shown at the next
        // loading, fitColumn() sizes it afresh. Stretched and fixed columns are not stored, as the
        // user does not size them.
        if (m_columnResizeModes.at(column) == QHeaderView::Interactive && !view->isColumnHidden(column))
            widths.insert(m_columnNames.at(column), view->columnWidth(column));
    }
    instanceSettings->getOrRegisterSetting(settingKey("ColumnSizes"), QStringLiteral("{}"));
    instanceSettings->set(settingKey("ColumnSizes"), Json::fromMap(widths));

    const QString sortKey = settingKey("SortColumn");
    instanceSettings->getOrRegisterSetting(sortKey);
    const int sortColumn = view->header()->sortIndicatorSection();
    // Without a usable sort column the stored choice is removed, so loadColumns() finds it empty
    // and leaves the sorting alone.
    if (!view->isSortingEnabled() || sortColumn < 0 || sortColumn >= m_columnNames.size()) {
        instanceSettings->reset(sortKey);
        return;
    }
    const bool ascending = view->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    // Sorting by name downwards is stored as "Name v", upwards as "Name ^". loadColumns() cuts off
    // exactly these two characters again.
    instanceSettings->set(sortKey, m_columnNames.at(sortColumn) + (ascending ? QStringLiteral(" ^") : QStringLiteral(" v")));
}

void ResourceFolderModel::applyVisibility(QTreeView* view, const QString& visibility)
{
    const QVariantMap shown = Json::toMap(visibility);
    for (int column = 0; column < m_columnsHideable.size(); ++column) {
        if (m_columnsHideable.at(column))
            view->setColumnHidden(column, !shown.value(m_columnNames.at(column)).toBool());
    }
    // The switch belongs to the model and not to one view. Nothing is announced here; a caller
    // that changes it under a view already shown has to emit sizeHintChanged itself.
    m_showImages = shown.value(QStringLiteral("Image")).toBool();
}

// A column the user has not sized shows its whole title; the date column also its dates, once they are read.
void ResourceFolderModel::fitColumn(QTreeView* view, int column)
{
    QHeaderView* header = view->header();
    // Until it is polished, the header may not have the font of its style, and the title would be
    // measured wrongly.
    header->ensurePolished();
    // The wider of the two wins: with a default of 100 and a title that needs 130, the column gets
    // 130.
    view->setColumnWidth(column, std::max(header->defaultSectionSize(), header->sectionSizeHint(column)));
    if (m_columnSortKeys.value(column) != SortType::DATE)
        return;
    const auto fitDates = [view, column] {
        // The tree view's own measure of its rows, which it keeps protected.
        const int dates = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
        // This can only widen the column, so neither the title nor a width the user has dragged
        // meanwhile is cut down.
        view->setColumnWidth(column, std::max(view->columnWidth(column), dates));
    };
    if (rowCount() > 0)
        fitDates();
    // Runs for the next finished update only; later ones would work against a width the user has
    // since chosen. With the view as context, it is dropped if the view goes first.
    connect(this, &ResourceFolderModel::updateFinished, view, fitDates, Qt::SingleShotConnection);
}

void ResourceFolderModel::loadColumns(QTreeView* view)
{
    SettingsObject* instanceSettings = m_instance->settings();
    const QString visibilityKey = settingKey("ColumnsVisibility");
    // Comes before the widths, because the loop further down skips hidden columns.
    applyVisibility(view, visibilityTarget()->getOrRegisterSetting(visibilityKey, defaultVisibility())->get().toString());

    // Pages of other instances change the shared visibility; this view follows while it does not override.
    if (SettingsObject* global = globalSettings()) {
        const auto shared = global->getOrRegisterSetting(visibilityKey, defaultVisibility());
        connect(shared.get(), &Setting::SettingChanged, view, [this, view](const Setting&, QVariant value) {
            // Asked at each change and not once at connecting, since the override can be switched
            // while the view is open.
            if (m_instance->settings()->get(settingKey("ColumnsOverride")).toBool())
                return;
            const bool showedImages = m_showImages;
            applyVisibility(view, value.toString());
            // Row heights depend on whether images are shown, so the views have to measure again,
            // but only if the switch really changed.
            if (showedImages != m_showImages)
                Q_EMIT sizeHintChanged();
        });
    }

    const QVariantMap widths =
        Json::toMap(instanceSettings->getOrRegisterSetting(settingKey("ColumnSizes"), QStringLiteral("{}"))->get().toString());
    for (int column = 0; column < m_columnResizeModes.size(); ++column) {
        if (m_columnResizeModes.at(column) != QHeaderView::Interactive || view->isColumnHidden(column))
            continue;
        // A column without a stored width reads as 0 and is fitted to its title instead.
        const int width = widths.value(m_columnNames.at(column)).toInt();
        if (width > 0)
            view->setColumnWidth(column, width);
        else
            fitColumn(view, column);
    }

    QString sort = instanceSettings->getOrRegisterSetting(settingKey("SortColumn"))->get().toString();
    if (sort.isEmpty())
        return;
    // A stored name without either ending is sorted upwards.
    Qt::SortOrder order = Qt::AscendingOrder;
    if (sort.endsWith(QLatin1String(" ^"))) {
        sort.chop(2);
    } else if (sort.endsWith(QLatin1String(" v"))) {
        sort.chop(2);
        order = Qt::DescendingOrder;
    }
    // "Last Modified v" has become "Last Modified" by now, to be sorted downwards. A name that is
    // no longer among the columns gives -1, and the view keeps its order.
    const qsizetype column = m_columnNames.indexOf(sort);
    if (column >= 0)
        view->sortByColumn(static_cast<int>(column), order);
}
