#pragma once

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

#include "platforms/Packwiz.h"

class GameInstance;

// The kind of a content entry, told by its file name.
enum class ResourceType : quint8 {
    UNKNOWN = 0,
    ZIPFILE = 1,
    SINGLEFILE = 2,
    FOLDER = 3,
    LITEMOD = 4,
};

// How an entry and its metadata file relate: both there, metadata without the entry, the entry without metadata.
enum class ResourceStatus : quint8 {
    INSTALLED = 0,
    NOT_INSTALLED = 1,
    NO_METADATA = 2,
    UNKNOWN = 3,
};

enum class EnableAction : quint8 { ENABLE = 0, DISABLE = 1, TOGGLE = 2 };

// The sort key a list column stands for.
enum class SortType : quint8 {
    NAME = 0,
    DATE = 1,
    VERSION = 2,
    ENABLED = 3,
    PACK_FORMAT = 4,
    PROVIDER = 5,
    SIZE = 6,
    SIDE = 7,
    MC_VERSIONS = 8,
    LOADERS = 9,
    RELEASE_TYPE = 10,
    REQUIRES = 11,
    REQUIRED_BY = 12,
    FILE_NAME = 13,
};

QDebug operator<<(QDebug debug, ResourceType type);
QDebug operator<<(QDebug debug, ResourceStatus status);

// One file or folder of an instance's content (a mod, a pack, ...): what its name tells (kind, display
// name, whether it is enabled: a ".disabled" suffix turns an entry off), its size, its metadata file from
// the folder's ".index" and the problems found with it. Lives in the thread of the folder model that owns it.
class Resource : public QObject {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Resource>;

    explicit Resource(const QFileInfo& fileInfo);
    ~Resource() override = default;

    void setFile(const QFileInfo& fileInfo);
    // Derives the kind, names, size and enabled state from the file information again.
    void parseFile();

    QFileInfo fileinfo() const { return m_file_info; }
    QDateTime dateTime() const { return m_changed_date_time; }
    // The full file name, every suffix kept: the key of the entry in its folder.
    QString internalId() const { return m_internal_id; }
    ResourceType type() const { return m_type; }
    bool enabled() const { return m_enabled; }
    ResourceStatus status() const { return m_status; }
    void setStatus(ResourceStatus status) { m_status = status; }
    std::shared_ptr<Packwiz::V1::Mod> metadata() const { return m_metadata; }
    // An entry without metadata counts as installed from now on.
    void setMetadata(std::shared_ptr<Packwiz::V1::Mod>&& metadata);
    // "7 items" for a folder, the byte size in units for a file.
    QString sizeText() const { return m_size_str; }
    // Bytes of a file, entries of a folder.
    qint64 sizeValue() const { return m_size_info; }

    virtual QString name() const;
    virtual bool valid() const { return m_type != ResourceType::UNKNOWN; }
    virtual QString version() const;
    virtual QString homepage() const;
    QString provider() const;

    // Negative, zero or positive as this sorts before, with or after the other by the key.
    virtual int compare(const Resource& other, SortType type) const;
    // Whether the expression matches the name or the file name.
    virtual bool applyFilter(const QRegularExpression& filter) const;

    virtual QPixmap icon(QSize size) const;
    virtual QIcon fallbackIcon() const;
    // Starts loading the icon; iconChanged() follows once it is there.
    virtual void loadIcon();

    // Renames the file to or from its disabled name; true when it now carries its new name.
    bool enable(EnableAction action);
    // Removes the entry (into the trash when asked and possible) and, unless kept, its metadata file;
    // true when the entry is gone. A link is removed as a link.
    bool destroy(const QDir& indexDir, bool preserveMetadata = false, bool attemptTrash = true);
    // Deletes the metadata file and forgets the metadata.
    void destroyMetadata(const QDir& indexDir);
    bool lockUpdate() const { return m_metadata && m_metadata->updateLocked; }

    // Why the entry could not be read as its kind (a broken archive, no "shaders" folder); empty when it
    // could be, or has not been read yet. Translated.
    QString unreadableReason() const { return m_unreadableReason; }
    void setUnreadable(const QString& reason) { m_unreadableReason = reason; }

    // Looks for problems against the instance (a game version the metadata does not list).
    void updateIssues(const GameInstance* instance);
    // Translated.
    QStringList issues() const;
    bool hasIssues() const { return !m_issues.isEmpty(); }

    // Whether the entry is a symbolic link or reached through one, seen from the folder.
    bool isSymLinkUnder(const QString& instPath) const;
    bool isMoreThanOneHardLink() const { return m_hardLinkCount > 1; }

    bool isResolving() const { return m_is_resolving; }
    bool isResolved() const { return m_is_resolved; }
    int resolutionTicket() const { return m_resolution_ticket; }
    void setResolving(bool resolving, int ticket)
    {
        m_is_resolving = resolving;
        m_resolution_ticket = ticket;
    }

Q_SIGNALS:
    void iconChanged();

protected:
    QFileInfo m_file_info;
    QDateTime m_changed_date_time;
    QString m_internal_id;
    QString m_name;
    ResourceType m_type = ResourceType::UNKNOWN;
    ResourceStatus m_status = ResourceStatus::UNKNOWN;
    std::shared_ptr<Packwiz::V1::Mod> m_metadata;
    bool m_enabled = true;
    // Untranslated texts.
    QList<const char*> m_issues;
    QString m_unreadableReason;
    bool m_is_resolving = false;
    bool m_is_resolved = false;
    int m_resolution_ticket = 0;
    QString m_size_str;
    qint64 m_size_info = 0;
    quint64 m_hardLinkCount = 0;
};
