/*
 * Keeps the format, description and picture of one data pack and decides how it is shown, sorted
 * and filtered. The setters store parsed values under a mutex; readers copy them under the same
 * mutex and do their table lookups after it is released. The table comes from the virtual
 * mappings(), so a subclass can bring its own and keep the rest of this code.
 */
#include "resources/DataPack.h"

#include <QMutexLocker>

#include "resources/DataPackUtils.h"

namespace {

// "94.1"; a minor of 0 is left out.
QString formatText(DataPack::FormatKey key)
{
    if (key.second == 0)
        return QString::number(key.first);
    return QStringLiteral("%1.%2").arg(key.first).arg(key.second);
}

// Judges by the first version alone whether a lookup found game versions to show.
bool hasVersions(const PackFormats::Range& range)
{
    return !range.first.toString().isEmpty();
}

}  // namespace

DataPack::DataPack(const QFileInfo& file) : Resource(file)
{
    connect(&m_iconCache, &ResourceIconCache::iconLoaded, this, &Resource::iconChanged);
}

void DataPack::setPackFormat(int format, FormatKey lower, FormatKey upper)
{
    QMutexLocker locker(&m_lock);
    m_formats = {format, lower, upper};
}

void DataPack::setDescription(QString description)
{
    QMutexLocker locker(&m_lock);
    m_description = std::move(description);
}

DataPack::Formats DataPack::formats() const
{
    QMutexLocker locker(&m_lock);
    return m_formats;
}

// This getter and the next two each take their own copy. Code that needs several of the values
// together should call formats() once, or a store in between could mix two states.
int DataPack::packFormat() const
{
    return formats().pack;
}

DataPack::FormatKey DataPack::lowerFormat() const
{
    return formats().lower;
}

DataPack::FormatKey DataPack::upperFormat() const
{
    return formats().upper;
}

QString DataPack::description() const
{
    QMutexLocker locker(&m_lock);
    return m_description;
}

QString DataPack::packFormatStr() const
{
    const Formats format = formats();
    const PackFormats::Table table = mappings();
    // A single format wins over a range: 15 is looked up as {15, 0}, and without known versions
    // the bare 15 is shown.
    if (format.pack != 0) {
        const PackFormats::Range range = PackFormats::map({format.pack, 0}, table);
        if (!hasVersions(range))
            return QString::number(format.pack);
        // One substitution step: a "%" inside a version text stays as it is.
        return QStringLiteral("%1 (%2 - %3)").arg(QString::number(format.pack), range.first.toString(), range.second.toString());
    }
    // The text pairs the first version of the lower end with the last version of the upper end;
    // {82, 0} and {94, 1} print as [82 - 94.1].
    const PackFormats::Range lower = PackFormats::map(format.lower, table);
    const PackFormats::Range upper = PackFormats::map(format.upper, table);
    // Tests exactly the two texts printed below; hasVersions would look at upper.first instead of
    // upper.second.
    if (lower.first.toString().isEmpty() || upper.second.toString().isEmpty())
        return QObject::tr("Unrecognized");
    return QStringLiteral("[%1 - %2] (%3 - %4)")
        .arg(formatText(format.lower), formatText(format.upper), lower.first.toString(), upper.second.toString());
}

bool DataPack::valid() const
{
    const Formats format = formats();
    // Minor numbers do not count: {82, 0} to {94, 1} passes, {82, 0} to {0, 0} does not.
    return format.pack != 0 || (format.lower.first != 0 && format.upper.first != 0);
}

int DataPack::compare(const Resource& other, SortType type) const
{
    const auto* pack = dynamic_cast<const DataPack*>(&other);
    if (type != SortType::PACK_FORMAT || !pack)
        return Resource::compare(other, type);
    // Each record's lock on its own: comparing a record with itself, or two sorts at once, cannot deadlock.
    const int mine = packFormat();
    const int theirs = pack->packFormat();
    // Packs that declare only a range hold 0 here, so they tie with each other and rank below
    // positive formats.
    if (mine == theirs)
        return 0;
    return mine > theirs ? 1 : -1;
}

bool DataPack::applyFilter(const QRegularExpression& filter) const
{
    const Formats format = formats();
    if (filter.match(description()).hasMatch() || filter.match(QString::number(format.pack)).hasMatch())
        return true;
    const PackFormats::Table table = mappings();
    for (const FormatKey& key : {FormatKey{format.pack, 0}, format.lower, format.upper}) {
        const PackFormats::Range range = PackFormats::map(key, table);
        // Skipped because a pattern that accepts empty text would otherwise match a format without
        // known versions.
        if (!hasVersions(range))
            continue;
        // Just the two ends are tested; a version lying between them is not found here.
        if (filter.match(range.first.toString()).hasMatch() || filter.match(range.second.toString()).hasMatch())
            return true;
    }
    return Resource::applyFilter(filter);
}

QPixmap DataPack::icon(QSize size) const
{
    return m_iconCache.icon(size);
}

QIcon DataPack::fallbackIcon() const
{
    return QIcon::fromTheme(QStringLiteral("datapacks"));
}

void DataPack::loadIcon()
{
    // Copies, so that the load never touches the record.
    m_iconCache.loadIcon([type = type(), path = fileinfo().absoluteFilePath()] { return DataPackUtils::processPackPNG(type, path); });
}

PackFormats::Table DataPack::mappings() const
{
    return PackFormats::dataPackTable();
}
