/*
 * Turns a content folder and its index folder into a map of records keyed by internal id. The
 * metadata pass comes first and enters each usable metadata file as NOT_INSTALLED; the walk over
 * the folder then marks the matching records INSTALLED and adds other entries as NO_METADATA. What
 * is still NOT_INSTALLED after that had no entry in the walk, and the orphan pass relies on this,
 * so the passes cannot change places. Records are made on the scanning thread and moved to the
 * thread that constructed the task as they enter the map.
 */
#include "resources/ResourceFolderLoadTask.h"

#include <QFile>
#include <QThread>

#include "filesystem/Paths.h"
#include "filesystem/SavePathRegistry.h"

namespace {

const QString IndexSuffix = QStringLiteral(".pw.toml");
const QString DisabledSuffix = QStringLiteral(".disabled");

// Metadata may only name an entry directly inside the content folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !QDir::isAbsolutePath(name);
}

bool isBeingSaved(const QString& path)
{
    const auto* registry = SavePathRegistry::current();
    return registry && registry->checkQSavePath(path);
}

}  // namespace

// thread() is read here, while it is still the thread that made the task; adopt() later hands the
// records to that thread, wherever the scan itself runs.
ResourceFolderLoadTask::ResourceFolderLoadTask(const QDir& resourceDir,
                                               const QDir& indexDir,
                                               bool useMetadata,
                                               bool cleanOrphans,
                                               std::function<Resource*(const QFileInfo&)> createResource)
    : Task(false),
      m_resourceDir(resourceDir),
      m_indexDir(indexDir),
      m_useMetadata(useMetadata),
      m_cleanOrphans(cleanOrphans),
      m_createResource(std::move(createResource)),
      m_resultThread(thread())
{
}

bool ResourceFolderLoadTask::abort()
{
    m_aborted.exchange(true);
    return true;
}

Resource::Ptr ResourceFolderLoadTask::adopt(std::unique_ptr<Resource> resource) const
{
    // Qt lets an object be moved only from the thread it lives in, so this has to run on the
    // scanning thread, which made the record.
    resource->moveToThread(m_resultThread);
    return Resource::Ptr(resource.release());
}

void ResourceFolderLoadTask::executeTask()
{
    // A thread started only for this scan ends with it.
    if (thread() != m_resultThread)
        connect(this, &Task::finished, thread(), &QThread::quit);

    if (m_useMetadata)
        getFromMetadata();

    // QDir keeps a listing it has read, and this copy came from the caller's object; the refresh
    // makes the walk see the disk as it is now.
    m_resourceDir.refresh();
    const QFileInfoList entries = m_resourceDir.entryInfoList();
    for (const QFileInfo& entry : entries)
        addEntry(entry);

    // Without this pass the records still marked NOT_INSTALLED stay in the result and reach the
    // model as rows.
    if (m_cleanOrphans)
        removeOrphans();

    if (m_aborted)
        emitAborted();
    else
        emitSucceeded();
}

void ResourceFolderLoadTask::addEntry(const QFileInfo& found)
{
    if (isBeingSaved(found.absoluteFilePath()))
        return;

    QFileInfo entry = found;
    const QString uniqueName = FS::getUniqueResourceName(found.absoluteFilePath());
    // A differing path asks for a rename; if that fails, the entry gets no record in this scan.
    if (uniqueName != found.absoluteFilePath()) {
        if (!QFile::rename(found.absoluteFilePath(), uniqueName)) {
            qWarning() << "Failed to rename duplicate resource from" << found.absoluteFilePath() << "to" << uniqueName;
            return;
        }
        entry = QFileInfo(uniqueName);
    }

    auto& resources = m_result->resources;
    const QString id = entry.fileName();
    // A record the metadata pass made for this entry only needs confirming.
    auto confirmKnown = [&] {
        const auto known = resources.value(id);
        if (known)
            known->setStatus(ResourceStatus::INSTALLED);
        return bool(known);
    };
    // Most entries are enabled, and then no second record need be made to find that out.
    if (!id.endsWith(DisabledSuffix) && confirmKnown())
        return;
    std::unique_ptr<Resource> resource(m_createResource(entry));
    if (resource->enabled()) {
        if (confirmKnown())
            return;
        resource->setStatus(ResourceStatus::NO_METADATA);
        resources.insert(id, adopt(std::move(resource)));
        return;
    }

    // A disabled file takes the metadata made for its enabled name, whose file is missing.
    const QString baseId = id.chopped(DisabledSuffix.size());
    resource->setStatus(ResourceStatus::NO_METADATA);
    // Example: the metadata names a.jar but the disk holds a.jar.disabled. The metadata of the
    // record a.jar is copied to the new record, which becomes INSTALLED, and a.jar leaves the map.
    // If it stayed, removeOrphans() would take it for an orphan and destroy it.
    if (const auto base = resources.value(baseId); base && base->metadata()) {
        resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(*base->metadata()));
        resource->setStatus(ResourceStatus::INSTALLED);
        resources.remove(baseId);
    }
    resources.insert(id, adopt(std::move(resource)));
}

void ResourceFolderLoadTask::getFromMetadata()
{
    m_indexDir.refresh();
    const QStringList files = m_indexDir.entryList(QDir::Files);
    for (const QString& file : files) {
        if (!file.endsWith(IndexSuffix))
            continue;
        auto metadata = Packwiz::V1::getIndexForMod(m_indexDir, file);
        if (!metadata.isValid())
            continue;
        if (!isPlainFileName(metadata.fileName)) {
            qWarning().noquote() << "Ignoring metadata file" << file << "whose file name is not inside its folder:" << metadata.fileName;
            continue;
        }
        // The file need not exist: the record is built from the path the metadata names. That name
        // has to be read before the next line moves the metadata away.
        std::unique_ptr<Resource> resource(m_createResource(QFileInfo(m_resourceDir.filePath(metadata.fileName))));
        resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(std::move(metadata)));
        resource->setStatus(ResourceStatus::NOT_INSTALLED);
        // Read before adopt() takes the pointer, as C++ does not fix the order in which the
        // arguments of insert() are evaluated. Of two metadata files naming the same entry, the
        // later one wins.
        const QString id = resource->internalId();
        m_result->resources.insert(id, adopt(std::move(resource)));
    }
}

void ResourceFolderLoadTask::removeOrphans()
{
    auto& resources = m_result->resources;
    for (auto it = resources.begin(); it != resources.end();) {
        const auto& resource = *it;
        if (resource->status() != ResourceStatus::NOT_INSTALLED) {
            ++it;
            continue;
        }
        // An entry the scan passed over (one being written right now) is not an orphan: only its row is left out.
        if (!FS::entryExists(resource->fileinfo().absoluteFilePath()))
            resource->destroy(m_indexDir, false, false);
        it = resources.erase(it);
    }
}
