#pragma once

#include <QMutex>
#include <QString>

#include "resources/PackFormats.h"
#include "resources/Resource.h"
#include "resources/ResourceIconCache.h"

// One data pack (an archive or a folder): what its "pack.mcmeta" declares, filled by a parse task on
// another thread and read under the record's lock, and its picture.
class DataPack : public Resource {
    Q_OBJECT
public:
    using FormatKey = PackFormats::Key;

    explicit DataPack(const QFileInfo& file);

    // All three change together.
    void setPackFormat(int format, FormatKey lower, FormatKey upper);
    // Already rich text.
    void setDescription(QString description);
    int packFormat() const;
    FormatKey lowerFormat() const;
    FormatKey upperFormat() const;
    QString description() const;

    // "15 (1.20 - 1.20.1)", "[82 - 94.1] (25w31a - 1.21.11)", a bare number, or "Unrecognized".
    QString packFormatStr() const;

    // A single format, or a range whose two ends name a major format.
    bool valid() const override;
    int compare(const Resource& other, SortType type) const override;
    // The description, the format, then the game versions of the format and the range ends.
    bool applyFilter(const QRegularExpression& filter) const override;

    QPixmap icon(QSize size) const override;
    QIcon fallbackIcon() const override;
    void loadIcon() override;

    // The format table of the pack's kind.
    virtual PackFormats::Table mappings() const;

private:
    struct Formats {
        int pack = 0;
        FormatKey lower{0, 0};
        FormatKey upper{0, 0};
    };
    // One copy under the lock, so a row is never drawn from a half-stored format.
    Formats formats() const;

    mutable QMutex m_lock;
    Formats m_formats;
    QString m_description;
    ResourceIconCache m_iconCache;
};
