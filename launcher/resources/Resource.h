#pragma once

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QObject>
#include <QString>

#include <memory>

// The kind of a content entry, told by its file name.
enum class ResourceType : quint8 {
    UNKNOWN = 0,
    ZIPFILE = 1,
    SINGLEFILE = 2,
    FOLDER = 3,
    LITEMOD = 4,
};

QDebug operator<<(QDebug debug, ResourceType type);

// One file or folder of an instance's content (a mod, a pack, ...), with what its name tells:
// kind, display name and whether it is enabled (a ".disabled" suffix turns an entry off).
class Resource : public QObject {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Resource>;

    explicit Resource(const QFileInfo& fileInfo);
    ~Resource() override = default;

    void setFile(const QFileInfo& fileInfo);
    // Derives the kind, names and enabled state from the file information again.
    void parseFile();

    QFileInfo fileinfo() const { return m_file_info; }
    QDateTime dateTime() const { return m_changed_date_time; }
    // The full file name, every suffix kept: the key of the entry in its folder.
    QString internalId() const { return m_internal_id; }
    ResourceType type() const { return m_type; }
    bool enabled() const { return m_enabled; }

    virtual QString name() const { return m_name; }
    virtual bool valid() const { return m_type != ResourceType::UNKNOWN; }

protected:
    QFileInfo m_file_info;
    QDateTime m_changed_date_time;
    QString m_internal_id;
    QString m_name;
    ResourceType m_type = ResourceType::UNKNOWN;
    bool m_enabled = true;
};
