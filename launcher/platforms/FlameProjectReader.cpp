/*
 * Copies one project object, member by member, into a record the caller owns. The id, name, slug
 * and each author entry are required, and the first one that does not read ends the work with its
 * error. Links, summary, logo and class id are optional and fall back to empty text or 0.
 */
#include "platforms/FlameProjectReader.h"

#include <QJsonArray>

#include "platforms/FlameAPI.h"
#include "utils/Json.h"

using ModPlatform::IndexedPack;

namespace Flame::Parse {

namespace {

// A missing, null or non-text member gives an empty string, so optional members never fail the
// read.
QString text(const QJsonObject& obj, const char* key)
{
    return obj.value(QLatin1String(key)).toString();
}

QString withoutTrailingSlash(QString address)
{
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// An empty list keeps the authors the record has; any other replaces them.
std::expected<void, QString> loadAuthors(IndexedPack& pack, const QJsonArray& authors)
{
    if (authors.isEmpty())
        return {};
    // The old list goes before the new one is added, so reading into the same record twice does
    // not double its authors.
    pack.authors.clear();
    for (const QJsonValue& value : authors) {
        const auto author = Json::requireIsType<QJsonObject>(value, QStringLiteral("Value"));
        if (!author)
            return std::unexpected(author.error());
        const auto name = Json::requireIsType<QString>(*author, QStringLiteral("name"));
        if (!name)
            return std::unexpected(name.error());
        const auto url = Json::requireIsType<QString>(*author, QStringLiteral("url"));
        if (!url)
            return std::unexpected(url.error());
        pack.authors.append({*name, *url});
    }
    return {};
}

}  // namespace

std::expected<void, QString> loadIndexedPack(IndexedPack& pack, const QJsonObject& obj)
{
    const auto id = Json::requireIsType<int>(obj, QStringLiteral("id"));
    if (!id)
        return std::unexpected(id.error());
    pack.addonId = *id;
    pack.provider = ModPlatform::ResourceProvider::FLAME;

    const auto name = Json::requireIsType<QString>(obj, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    pack.name = *name;
    const auto slug = Json::requireIsType<QString>(obj, QStringLiteral("slug"));
    if (!slug)
        return std::unexpected(slug.error());
    pack.slug = *slug;

    const QJsonObject links = obj.value(QLatin1String("links")).toObject();
    pack.websiteUrl = text(links, "websiteUrl");
    pack.description = text(obj, "summary");
    const QJsonObject logo = obj.value(QLatin1String("logo")).toObject();
    pack.logoName = text(logo, "title");
    pack.logoUrl = text(logo, "thumbnailUrl");
    // The full image stands in for a missing thumbnail.
    if (pack.logoUrl.isEmpty())
        pack.logoUrl = text(logo, "url");
    if (auto authors = loadAuthors(pack, obj.value(QLatin1String("authors")).toArray()); !authors)
        return authors;
    pack.resourceType = FlameAPI::getResourceType(obj.value(QLatin1String("classId")).toInt());

    pack.issuesUrl = withoutTrailingSlash(text(links, "issuesUrl"));
    pack.sourceUrl = withoutTrailingSlash(text(links, "sourceUrl"));
    pack.wikiUrl = withoutTrailingSlash(text(links, "wikiUrl"));
    // A new record starts with this flag true, so it has to be set here. The body is not part of
    // this object: a fresh record gets false, while one that already holds its description stays
    // true.
    pack.extraDataLoaded = !pack.body.isEmpty();
    return {};
}

}  // namespace Flame::Parse
