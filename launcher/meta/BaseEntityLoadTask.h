#pragma once

#include <expected>

#include "meta/BaseEntity.h"
#include "net/NetJob.h"
#include "tasks/Task.h"

namespace Meta {

// Brings an entity up to date: from its local copy in "meta" and, when that is missing, outdated or a
// reload is forced, from the service. A broken local copy is deleted; offline it fails the load.
class BaseEntityLoadTask : public Task {
    Q_OBJECT
public:
    // The entity must outlive the task or tell it when it goes (the entity's destructor does).
    BaseEntityLoadTask(BaseEntity* entity, Net::Mode mode, bool forceReload);

    bool canAbort() const override;
    // Null once the entity is gone.
    BaseEntity* entity() const { return m_entity; }
    // Called by a dying entity: a running load is stopped and nothing touches the entity any more.
    void forgetEntity();

    // The absolute path of the local copy, or why the entity's file name cannot be used: it would lead
    // outside the "meta" folder.
    static std::expected<QString, QString> localPath(const QString& localFilename);

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    // The local step: the error when the local copy is unusable; matches tells whether it is the announced one.
    std::expected<void, QString> loadLocal(const QString& path, bool& matches);
    // Whether the state after the local step still needs the service.
    bool needsDownload(bool matches) const;
    void download();
    void downloadSucceeded();

    BaseEntity* m_entity;
    Net::Mode m_mode;
    bool m_forceReload;
    NetJob::Ptr m_job;
};

}  // namespace Meta
