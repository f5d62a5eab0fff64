#pragma once

#include <QMutex>
#include <QString>

#include "resources/Resource.h"
#include "resources/ResourceIconCache.h"

// One texture pack, the form of resource packs before 1.6 (an archive or a folder): the text of its
// "pack.txt", filled by a parse task on another thread and read under the record's lock, and its picture.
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
