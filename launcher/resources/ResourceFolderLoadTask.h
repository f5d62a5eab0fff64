#pragma once

#include <QDir>
#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "resources/Resource.h"
#include "tasks/Task.h"

class QThread;

// One scan of a content folder into records, matched with the metadata files of its index folder. On the
// way it moves a disabled file whose enabled twin exists aside to a ".duplicate" name and, when asked,
// deletes metadata files whose entry is gone. Runs on any thread; the records belong to the thread the
// task was made in.
class ResourceFolderLoadTask : public Task {
    Q_OBJECT
public:
    struct Result {
        // By internal id.
        QMap<QString, Resource::Ptr> resources;
    };
    using ResultPtr = std::shared_ptr<Result>;

    ResourceFolderLoadTask(const QDir& resourceDir,
                           const QDir& indexDir,
                           bool useMetadata,
                           bool cleanOrphans,
                           std::function<Resource*(const QFileInfo&)> createResource);

    ResultPtr result() const { return m_result; }
    bool canAbort() const override { return true; }

public Q_SLOTS:
    // The scan runs to its end on disk, but then reports no result.
    bool abort() override;

protected:
    void executeTask() override;

private:
    void getFromMetadata();
    // The record, handed to the records' thread.
    Resource::Ptr adopt(std::unique_ptr<Resource> resource) const;
    void addEntry(const QFileInfo& entry);
    void removeOrphans();

    QDir m_resourceDir;
    QDir m_indexDir;
    bool m_useMetadata;
    bool m_cleanOrphans;
    std::function<Resource*(const QFileInfo&)> m_createResource;
    ResultPtr m_result = std::make_shared<Result>();
    std::atomic_bool m_aborted = false;
    QThread* m_resultThread;
};
