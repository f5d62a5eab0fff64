#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <expected>

#include "net/Mode.h"
#include "tasks/Task.h"

namespace Meta {

class BaseEntityLoadTask;

// What the three documents of the metadata service share: the file name relative to the service and to
// the local copy in "meta", the digest the parent document announces, the load status and the load task.
class BaseEntity {
public:
    enum class LoadStatus : quint8 {
        NotLoaded = 0,
        // Parsed from the local copy.
        Local = 1,
        // Brought up to date from the service in this run.
        Remote = 2,
    };

    virtual ~BaseEntity();

    // Relative to the service's base address and to the local "meta" folder.
    virtual QString localFilename() const = 0;
    virtual QUrl url() const;
    // Without an announced digest only a document brought up to date in this run counts; with one, the
    // content loaded must be the one announced.
    virtual bool isLoaded() const;
    // Fills the entity from one document.
    virtual std::expected<void, QString> parse(const QJsonObject& json) = 0;

    LoadStatus status() const { return m_loadStatus; }
    // The digest the parent document announces, hexadecimal.
    void setSha256(QString sha256) { m_expectedSha256 = std::move(sha256); }
    QString expectedSha256() const { return m_expectedSha256; }
    // The digest of what the entity was last loaded from.
    QString loadedSha256() const { return m_loadedSha256; }

    // The running load task when there is one (the arguments are then ignored), else a new one; not started.
    Task::Ptr loadTask(Net::Mode mode = Net::Mode::Online, bool forceReload = false);

    // "MetaURLOverride" when the application has it set, else the built-in address of the service.
    static QUrl serviceBaseUrl();

private:
    friend class BaseEntityLoadTask;

    QString m_expectedSha256;
    QString m_loadedSha256;
    LoadStatus m_loadStatus = LoadStatus::NotLoaded;
    shared_qobject_ptr<BaseEntityLoadTask> m_loadTask;
};

}  // namespace Meta
