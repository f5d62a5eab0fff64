#pragma once

// Least form of the data pack record: what the pack identification and the info frame read. The packs
// work replaces it with the full record (format tables, sorting, filtering).

#include <QMutex>
#include <QString>

#include <utility>

#include "resources/Resource.h"
#include "resources/ResourceIconCache.h"

// One data pack (an archive or a folder): what its "pack.mcmeta" declares and its picture.
class DataPack : public Resource {
    Q_OBJECT
public:
    using Version = std::pair<int, int>;

    explicit DataPack(const QFileInfo& file);

    void setPackFormat(int format, Version lower, Version upper);
    void setDescription(QString description);
    int packFormat() const;
    Version lowerFormat() const;
    Version upperFormat() const;
    QString description() const;

    // A single format, or a range whose two ends name a major format.
    bool valid() const override;

    QPixmap icon(QSize size) const override;
    QIcon fallbackIcon() const override;
    void loadIcon() override;

private:
    mutable QMutex m_lock;
    int m_packFormat = 0;
    Version m_lowerFormat{0, 0};
    Version m_upperFormat{0, 0};
    QString m_description;
    ResourceIconCache m_iconCache;
};
