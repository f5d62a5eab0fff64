/*
 * Builds a cat pack from a JSON manifest and picks the picture to show for a given day. create
 * reads and checks the manifest once, and path later works on the stored result without reading it
 * again. The choice goes from the seasonal variants, in manifest order, to the default, which is
 * either one file or a folder of pictures. Such a folder is listed anew at each request, so
 * pictures added or removed count at once.
 */
#include "themes/JsonCatPack.h"

#include "filesystem/JsonFile.h"
#include "filesystem/Paths.h"
#include "themes/CatPackClock.h"
#include "utils/TimeUtils.h"

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {

JsonCatPack::PartialDate partialDateOf(const QJsonObject& object)
{
    const auto [month, day] = partialDate(object);
    return {month, day};
}

// Variants store month and day without a year, so a period recurs yearly and gets its year only
// when compared with a real date.
QDate dayOf(int year, const JsonCatPack::PartialDate& date)
{
    return ensureDay(year, date.month, date.day);
}

// Both ends belong to the period, so equal start and end mean a single day. The ends are first
// placed in the year of date, and an end before the start means the period runs over New Year.
bool applies(const JsonCatPack::Variant& variant, const QDate& date)
{
    QDate start = dayOf(date.year(), variant.start);
    QDate end = dayOf(date.year(), variant.end);
    // A period across the year end.
    if (start > end) {
        // For 20 December to 5 January, 2 January 2025 is not after the end, so the start moves
        // back to 20 December 2024 and the date lies inside. On 1 July 2025 the end moves on to 5
        // January 2026 instead, and the date still comes before the start of 20 December 2025.
        if (date <= end)
            start = dayOf(date.year() - 1, variant.start);
        else
            end = dayOf(date.year() + 1, variant.end);
    }
    return start <= date && date <= end;
}

// Gives patterns such as "*.png" for the formats Qt can read here, so the set depends on the image
// plugins installed with the program.
QStringList imageNameFilters()
{
    QStringList filters;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        filters.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return filters;
}

}  // namespace

// The folder name serves as both id and name at first; create replaces the name with the one in
// the manifest.
JsonCatPack::JsonCatPack(const QString& id, const QString& folder) : BasicCatPack(id, id), m_folder(folder) {}

// Stops at the first problem and returns its message; the half-built pack is then freed by its
// unique_ptr, so a caller never sees an incomplete one.
std::expected<std::unique_ptr<JsonCatPack>, QString> JsonCatPack::create(const QFileInfo& manifestInfo)
{
    const QDir folder = manifestInfo.dir();
    // The id comes from the folder that holds the manifest, not from its contents, so renaming the
    // folder changes the id.
    std::unique_ptr<JsonCatPack> pack(new JsonCatPack(folder.dirName(), folder.path()));
    const auto root = Json::requireObject(manifestInfo.filePath(), QStringLiteral("CatPack JSON file"));
    if (!root)
        return std::unexpected(root.error());
    const auto name = Json::requireIsType<QString>(*root, QStringLiteral("name"), QStringLiteral("Catpack name"));
    if (!name)
        return std::unexpected(name.error());
    pack->m_name = *name;
    const auto defaultPath = Json::requireIsType<QString>(*root, QStringLiteral("default"), QStringLiteral("Default Cat"));
    if (!defaultPath)
        return std::unexpected(defaultPath.error());
    pack->m_defaultPath = FS::PathCombine(pack->m_folder, *defaultPath);

    // The list is optional: a missing or non-array value becomes an empty array and leaves only
    // the default. One bad entry, however, rejects the whole pack.
    for (const QJsonValue& element : root->value(QStringLiteral("variants")).toArray()) {
        // An element that is not an object turns into an empty one, which lacks the required keys
        // checked next.
        const QJsonObject variant = element.toObject();
        const auto path = Json::requireIsType<QString>(variant, QStringLiteral("path"), QStringLiteral("Variant path"));
        if (!path)
            return std::unexpected(path.error());
        const auto start = Json::requireIsType<QJsonObject>(variant, QStringLiteral("startTime"), QStringLiteral("Variant startTime"));
        if (!start)
            return std::unexpected(start.error());
        const auto end = Json::requireIsType<QJsonObject>(variant, QStringLiteral("endTime"), QStringLiteral("Variant endTime"));
        if (!end)
            return std::unexpected(end.error());
        // Appended in manifest order, which path relies on to settle overlapping periods.
        pack->m_variants.append({FS::PathCombine(pack->m_folder, *path), partialDateOf(*start), partialDateOf(*end)});
    }
    return pack;
}

// Takes the day from the clock at each call, so the answer can change while the program runs.
QString JsonCatPack::path() const
{
    return path(CatPackClock::today());
}

// The first variant whose period covers the date wins, so a short special period has to stand
// before a longer one around it.
QString JsonCatPack::path(const QDate& date) const
{
    for (const Variant& variant : m_variants)
        if (applies(variant, date))
            return variant.path;
    // A path that does not exist is not a directory either, so it is returned unchanged like a
    // plain file.
    if (!QFileInfo(m_defaultPath).isDir())
        return m_defaultPath;
    return folderPicture(date);
}

// Returns an empty string when the folder has no readable picture. Otherwise the pick depends on
// the date and the sorted file list, except in a folder named "random".
QString JsonCatPack::folderPicture(const QDate& date) const
{
    const QDir folder(m_defaultPath);
    // Left unsorted here because the order is set explicitly below.
    QStringList files = folder.entryList(imageNameFilters(), QDir::Files, QDir::NoSort);
    // Has to come before the index is computed, since the remainder by a size of zero is
    // undefined.
    if (files.isEmpty())
        return QString();
    // Plain code-unit order, so the day's picture does not depend on the locale.
    std::sort(files.begin(), files.end());
    qsizetype index = 0;
    // A folder named "random", in upper or lower case, draws anew at each call, so two calls on
    // one day may differ. Other folders step through their files by day: dayOfYear starts at 1, so
    // 1 January takes index 0, and with 5 files 1 February (day 32) gives 31 % 5 = 1, the second
    // file. Adding or removing a file can shift the picture of any day.
    if (folder.dirName().compare(QLatin1String("random"), Qt::CaseInsensitive) == 0)
        index = QRandomGenerator::global()->bounded(files.size());
    else
        index = (date.dayOfYear() - 1) % files.size();
    return folder.absoluteFilePath(files.at(index));
}
