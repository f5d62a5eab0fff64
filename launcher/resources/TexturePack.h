#pragma once

// Least form of the pre-1.6 texture pack record: what the pack identification and the info frame read.
// The packs work replaces it with the full record.

#include <QMutex>
#include <QString>

#include "resources/Resource.h"
#include "resources/ResourceIconCache.h"

// One texture pack (an archive or a folder): the text of its "pack.txt" and its picture.
class TexturePack : public Resource {
    Q_OBJECT
public:
    explicit TexturePack(const QFileInfo& file);

    void setDescription(QString description);
    QString description() const;

    // Only a pack whose "pack.txt" says something.
    bool valid() const override;

    QPixmap icon(QSize size) const override;
    QIcon fallbackIcon() const override;
    void loadIcon() override;

private:
    mutable QMutex m_lock;
    QString m_description;
    ResourceIconCache m_iconCache;
};
