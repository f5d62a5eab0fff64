/*
 * Turns the launcher's typed arguments into Modrinth requests and the JSON replies into its common
 * records. Small helpers build the pieces (path segments, JSON lists, search facets, filter
 * bodies) and the methods join them to the base address. Depending on the method, a caller gets a
 * job with its reply, a request paired with its parser, or just an address. Loader and game
 * version names pass through the functions of the Modrinth namespace at the end, so that searches
 * and update look-ups spell them alike.
 */
#include "platforms/ModrinthAPI.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>

#include "net/Environment.h"
#include "platforms/ModrinthLoaders.h"
#include "platforms/ModrinthProjectReader.h"
#include "platforms/ModrinthVersionReader.h"
#include "utils/Json.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersionType;
using ModPlatform::Side;

namespace {

// Sent as the limit of a search. An offset reaches the next page when it grows by this number: 0,
// 25, 50.
constexpr int pageSize = 25;

QString apiBase()
{
    // Asked for on each call and not stored. With no environment the base is empty, so an address
    // starts directly with its path.
    auto* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses().modrinthApiUrl : QString();
}

// A value from outside as exactly one path segment.
QString segment(const QString& value)
{
    // Slashes and question marks are encoded too: "a/b?c" becomes "a%2Fb%3Fc" and cannot open a
    // second segment or a query.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString jsonStrings(const QStringList& values)
{
    return QString::fromUtf8(Json::toText(QJsonArray::fromStringList(values)));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QStringList gameVersionNames(const std::vector<Version>& versions)
{
    QStringList names;
    for (const Version& version : versions)
        names.append(Modrinth::mapMCVersionToModrinth(version));
    return names;
}

// The terms are alternatives, so the client and server lists both include the "client_or_server"
// values: a project that runs on either side is found from both. NONE gives an empty list, which
// facetsOf drops, so the search is not narrowed by side.
QStringList environmentTerms(Side side)
{
    switch (side) {
        case Side::CLIENT:
            return {"environment:client_only", "environment:client_only_server_optional", "environment:singleplayer_only",
                    "environment:client_or_server", "environment:client_or_server_prefers_both"};
        case Side::SERVER:
            return {"environment:server_only", "environment:server_only_client_optional", "environment:dedicated_server_only",
                    "environment:client_or_server", "environment:client_or_server_prefers_both"};
        case Side::BOTH:
            return {"environment:client_and_server", "environment:client_or_server_prefers_both"};
        case Side::NONE:
            break;
    }
    return {};
}

QString disclosureName(ResourceAPI::Disclosure disclosure)
{
    static const char* const names[] = {
        "ai_content",        "ai_content_code",         "ai_content_assets",   "ai_content_text", "ai_content_functionality",
        "advertisements",    "epilepsy_triggers",       "system_interactions", "telemetry",       "telemetry_opt_in",
        "telemetry_opt_out", "telemetry_always_active", "derivative_work",     "paid_features",   "archived"};
    // The enumeration counts from 1 and the table from 0: value 1 is "ai_content" and value 15 is
    // "archived". The table must keep the order of the enumeration, since nothing but the position
    // links the two. Zero and values past the end give a null string.
    const int index = static_cast<int>(disclosure) - 1;
    if (index < 0 || index >= int(std::size(names)))
        return {};
    return QString::fromLatin1(names[index]);
}

QStringList prefixed(const QString& prefix, const QStringList& values)
{
    QStringList terms;
    for (const QString& value : values)
        terms.append(prefix + value);
    return terms;
}

// Groups of terms: the terms of a group are alternatives, and every group must hold.
QString facetsOf(const ResourceAPI::SearchArgs& args)
{
    QJsonArray groups;
    auto addGroup = [&groups](const QStringList& terms) {
        // A filter without terms is left out instead of being sent as a group with no
        // alternatives.
        if (!terms.isEmpty())
            groups.append(QJsonArray::fromStringList(terms));
    };
    // All loaders share one group, so a project needs only one of them. Fabric and Quilt with game
    // version 1.20.1 give [["categories:fabric","categories:quilt"],["versions:1.20.1"]], followed
    // by the project type.
    addGroup(prefixed(QStringLiteral("categories:"), Modrinth::getModLoaderStrings(args.loaders)));
    if (args.versions)
        addGroup(prefixed(QStringLiteral("versions:"), gameVersionNames(*args.versions)));
    if (args.side)
        addGroup(environmentTerms(*args.side));
    // Unlike loaders, each category gets a group of its own, so a project must have all the chosen
    // categories.
    if (args.categoryIds) {
        for (const QString& id : *args.categoryIds)
            addGroup({QStringLiteral("categories:") + id});
    }
    // Each exclusion needs its own group. As alternatives in one group, a project with telemetry
    // but no advertisements would still pass a search that excludes both.
    for (auto disclosure : args.disclosures)
        addGroup({QStringLiteral("disclosure_types!=") + disclosureName(disclosure)});
    if (args.openSource)
        addGroup({QStringLiteral("open_source:true")});
    // Added for every search, so the facets array is never empty.
    addGroup({QStringLiteral("project_type:") + Modrinth::Parse::resourceTypeParameter(args.type)});
    return QString::fromUtf8(Json::toText(groups));
}

// The filters of an update look-up; empty lists are left out.
QJsonObject updateFilter(const std::optional<std::vector<Version>>& mcVersions,
                         const QSet<ModLoaderType>& loaders,
                         const std::optional<std::vector<IndexedVersionType>>& releaseTypes)
{
    QJsonObject body;
    // Loaders without a Modrinth name are dropped first; a set made up only of those sends no
    // loader filter.
    Json::writeStringList(body, QStringLiteral("loaders"), Modrinth::getModLoaderStrings(loaders));
    if (mcVersions)
        Json::writeStringList(body, QStringLiteral("game_versions"), gameVersionNames(*mcVersions));
    Modrinth::addVersionTypes(body, releaseTypes);
    return body;
}

// One algorithm applies to the whole list, so hashes of different digests need separate requests.
void addHashes(QJsonObject& body, const QList<QString>& hashes, const QString& hashFormat)
{
    Json::writeStringList(body, QStringLiteral("hashes"), hashes);
    Json::writeString(body, QStringLiteral("algorithm"), hashFormat);
}

std::pair<Net::Request::Ptr, QByteArray*> postRequest(const QString& address, const QJsonObject& body)
{
    return Net::Request::makeByteArray(QUrl(address), QJsonDocument(body).toJson(), Net::Request::Option::ApiHeaders);
}

std::pair<Net::Request::Ptr, QByteArray*> getRequest(const QString& address)
{
    return Net::Request::makeByteArray(QUrl(address), Net::Request::Option::ApiHeaders);
}

}  // namespace

const ModrinthAPI& ModrinthAPI::get()
{
    // Built on the first call; the language guarantees a single initialisation even when several
    // threads arrive together.
    static const ModrinthAPI instance;
    return instance;
}

QList<ResourceAPI::SortingMethod> ModrinthAPI::getSortingMethods() const
{
    // The second value of each entry goes unchanged into the "index" parameter of a search, so it
    // must stay a name Modrinth knows. Only the third is translated for display.
    return {
        {1, QStringLiteral("relevance"), QObject::tr("Sort by Relevance")},
        {2, QStringLiteral("downloads"), QObject::tr("Sort by Downloads")},
        {3, QStringLiteral("follows"), QObject::tr("Sort by Follows")},
        {4, QStringLiteral("newest"), QObject::tr("Sort by Newest")},
        {5, QStringLiteral("updated"), QObject::tr("Sort by Last Updated")},
    };
}

bool ModrinthAPI::supportsModLoader(ModLoaderType loader) const
{
    // The same test by which getModLoaderStrings skips a loader: one that fails here would
    // silently be missing from a request's filter.
    return !Modrinth::loaderName(loader).isEmpty();
}

ResourceAPI::JobAndReply ModrinthAPI::getProjects(QList<QString> ids) const
{
    // The ids go as one JSON array, escaped and then encoded, so that no id can end it early.
    const QString array = jsonStrings(ids.isEmpty() ? QStringList{QString()} : ids);
    // Brackets and commas stay readable while quotes are encoded: ["AB"] becomes [%22AB%22]. An
    // empty id list arrives here as an array with one empty string.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(array, "[],"));
    return singleRequestJob(QStringLiteral("Modrinth::GetProjects"),
                            getRequest(QStringLiteral("%1/projects?ids=%2").arg(apiBase(), encoded)));
}

ResourceAPI::Call<IndexedPack> ModrinthAPI::getProject(const QString& id) const
{
    const QUrl url(QStringLiteral("%1/project/%2").arg(apiBase(), segment(id)));
    // The id is captured by value because the parser runs after this function has returned, when
    // the caller's string may be gone.
    auto parse = [id](const QByteArray& bytes) -> std::expected<IndexedPack, QString> {
        IndexedPack pack;
        pack.addonId = id;
        const auto object = Json::requireObject(bytes, QStringLiteral("Document"));
        if (!object)
            return std::unexpected(object.error());
        if (auto read = Modrinth::Parse::loadIndexedPack(pack, *object); !read)
            return std::unexpected(read.error());
        return pack;
    };
    return {Net::Request::Spec{Net::Request::Method::GET, url, {}, {}, {}}, parse};
}

ResourceAPI::Call<QList<IndexedPack>> ModrinthAPI::searchProjects(const SearchArgs& args) const
{
    // The reply is an object with its projects under "hits"; each is read by the same reader that
    // getProject uses.
    return {Net::Request::Spec{Net::Request::Method::GET, searchProjectsURL(args), {}, {}, {}}, [](const QByteArray& bytes) {
                return readSearchPage(bytes, QStringLiteral("Modrinth project search"), QStringLiteral("hits"),
                                      Modrinth::Parse::loadIndexedPack);
            }};
}

QUrl ModrinthAPI::searchProjectsURL(const SearchArgs& args)
{
    QStringList parameters{QStringLiteral("offset=%1").arg(args.offset), QStringLiteral("limit=%1").arg(pageSize)};
    // Encoded as one value: "&" or "#" in the text must not add a parameter or cut the facets off.
    if (args.search)
        parameters.append(QStringLiteral("query=") + QString::fromLatin1(QUrl::toPercentEncoding(*args.search)));
    if (args.sorting)
        parameters.append(QStringLiteral("index=") + args.sorting->name);
    parameters.append(QStringLiteral("facets=") + facetsOf(args));
    // Both texts go into one arg call, so an escape such as %20 in the query is not taken for a
    // place marker. Tolerant mode accepts the bare quotes of the facets JSON and keeps the escapes
    // already made.
    return QUrl(QStringLiteral("%1/search?%2").arg(apiBase(), parameters.join(QLatin1Char('&'))), QUrl::TolerantMode);
}

std::optional<QString> ModrinthAPI::getVersionsURL(const VersionSearchArgs& args) const
{
    QStringList parameters;
    if (args.mcVersions)
        parameters.append(QStringLiteral("game_versions=") + jsonStrings(gameVersionNames(*args.mcVersions)));
    if (!args.loaders.isEmpty())
        parameters.append(QStringLiteral("loaders=") + jsonStrings(Modrinth::getModLoaderStrings(args.loaders)));
    // Sent even when false, so the query has at least one parameter when no filter is set.
    parameters.append(QStringLiteral("include_changelog=") + boolText(args.includeChangelog));
    const QString addonId = args.pack ? args.pack->addonId.toString() : QString();
    return QStringLiteral("%1/project/%2/version?%3").arg(apiBase(), segment(addonId), parameters.join(QLatin1Char('&')));
}

std::optional<QString> ModrinthAPI::getDependencyURL(const DependencySearchArgs& args) const
{
    // A dependency pinned to a version is fetched directly, and the game version and loaders are
    // ignored. That reply is a single version object, whereas the address below yields an array,
    // so the caller has to handle both shapes.
    if (!args.dependency.version.isEmpty())
        return QStringLiteral("%1/version/%2").arg(apiBase(), segment(args.dependency.version));
    const QStringList loaders = Modrinth::getModLoaderStrings(args.loaders);
    return QStringLiteral("%1/project/%2/version?game_versions=%3&loaders=%4&include_changelog=%5")
        .arg(apiBase(), segment(args.dependency.addonId.toString()), jsonStrings({Modrinth::mapMCVersionToModrinth(args.mcVersion)}),
             jsonStrings(loaders.isEmpty() ? QStringList{QString()} : loaders), boolText(args.includeChangelog));
}

std::expected<ModPlatform::IndexedVersion, QString> ModrinthAPI::loadIndexedPackVersion(const QJsonObject& obj,
                                                                                        ModPlatform::ResourceType) const
{
    return Modrinth::loadIndexedPackVersion(obj, QStringLiteral("sha512"), QString());
}

ResourceAPI::JobAndReply ModrinthAPI::getModCategories() const
{
    auto job = singleRequestJob(QStringLiteral("Modrinth::GetCategories"), getRequest(apiBase() + QStringLiteral("/tag/category")));
    // The job is both sender and context, so the connection goes when the job does. It only logs;
    // other listeners still receive the failure.
    QObject::connect(job.first.get(), &Task::failed, job.first.get(),
                     [](const QString& reason) { qDebug().noquote() << "Modrinth failed to get categories:" << reason; });
    return job;
}

QList<ModPlatform::Category> ModrinthAPI::loadModCategories(const QByteArray& response) const
{
    return loadCategories(response, QStringLiteral("mod"));
}

QList<ModPlatform::Category> ModrinthAPI::loadCategories(const QByteArray& response, const QString& projectType)
{
    QList<ModPlatform::Category> categories;
    // Returns what has been collected so far, not an empty list: when the third entry is bad,
    // matching categories among the first two are kept.
    auto failed = [&](const QString& error) {
        qWarning().noquote() << "Error while parsing JSON response from categories:" << error;
        qWarning().noquote() << replyForLog(response);
        return categories;
    };
    const auto array = Json::requireArray(response, QStringLiteral("Document"));
    if (!array)
        return failed(array.error());
    for (const QJsonValue& value : *array) {
        const auto entry = Json::requireIsType<QJsonObject>(value, QStringLiteral("Value"));
        if (!entry)
            return failed(entry.error());
        // Checked before the project type, so a nameless entry ends the list even if it belongs to
        // another type.
        const auto name = Json::requireIsType<QString>(*entry, QStringLiteral("name"));
        if (!name)
            return failed(name.error());
        // An entry without a project type does not match "mod" and is passed over without a
        // warning. The name serves as the id too, since facetsOf puts the id after "categories:".
        if (entry->value(QLatin1String("project_type")).toString() == projectType)
            categories.append({*name, *name});
    }
    return categories;
}

ResourceAPI::JobAndReply ModrinthAPI::currentVersion(const QString& hash, const QString& hashFormat)
{
    // The algorithm must be the one the hash was made with, as the look-up goes by both.
    return singleRequestJob(QStringLiteral("Modrinth::GetCurrentVersion"),
                            getRequest(QStringLiteral("%1/version_file/%2?algorithm=%3").arg(apiBase(), segment(hash), hashFormat)));
}

ResourceAPI::JobAndReply ModrinthAPI::currentVersions(const QList<QString>& hashes, const QString& hashFormat)
{
    QJsonObject body;
    addHashes(body, hashes, hashFormat);
    auto job =
        singleRequestJob(QStringLiteral("Modrinth::GetCurrentVersions"), postRequest(apiBase() + QStringLiteral("/version_files"), body));
    job.first->setAskRetry(false);
    return job;
}

ResourceAPI::JobAndReply ModrinthAPI::latestVersion(const QString& hash,
                                                    const QString& hashFormat,
                                                    std::optional<std::vector<Version>> mcVersions,
                                                    const QSet<ModLoaderType>& loaders,
                                                    std::optional<std::vector<IndexedVersionType>> releaseTypes) const
{
    // For a single file the hash and algorithm are in the address and the body holds only the
    // filters; latestVersions puts all of them in the body.
    const QString address = QStringLiteral("%1/version_file/%2/update?algorithm=%3").arg(apiBase(), segment(hash), hashFormat);
    return singleRequestJob(QStringLiteral("Modrinth::GetLatestVersion"),
                            postRequest(address, updateFilter(mcVersions, loaders, releaseTypes)));
}

ResourceAPI::JobAndReply ModrinthAPI::latestVersions(const QList<QString>& hashes,
                                                     const QString& hashFormat,
                                                     std::optional<std::vector<Version>> mcVersions,
                                                     const QSet<ModLoaderType>& loaders,
                                                     std::optional<std::vector<IndexedVersionType>> releaseTypes) const
{
    QJsonObject body = updateFilter(mcVersions, loaders, releaseTypes);
    addHashes(body, hashes, hashFormat);
    return singleRequestJob(QStringLiteral("Modrinth::GetLatestVersions"),
                            postRequest(apiBase() + QStringLiteral("/version_files/update"), body));
}

QString ModrinthAPI::getModpackIdFromUrl(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("modrinth"), Qt::CaseInsensitive) != 0 ||
        url.host().compare(QLatin1String("modpack"), Qt::CaseInsensitive) != 0)
        return QString();
    const QString path = QUrl::fromPercentEncoding(url.path(QUrl::FullyDecoded).toUtf8());
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 1)
        return QString();
    // A part of nothing but spaces becomes an empty string, so callers should test for empty, not
    // only for null.
    return parts.first().trimmed();
}

namespace Modrinth {

QList<QString> getModLoaderStrings(const QSet<ModLoaderType>& loaders)
{
    // QSet has no fixed order, so the names may come out in a different order from one run to the
    // next.
    QList<QString> names;
    for (ModLoaderType loader : loaders) {
        const QString name = loaderName(loader);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString mapMCVersionToModrinth(const Version& version)
{
    QString text = version.toString();
    // Must come before the general replacement, which would turn "1.14 Pre-Release 2" into
    // "1.14-Pre-Release-2" and leave this pattern nothing to match.
    text.replace(QLatin1String(" Pre-Release "), QLatin1String("-pre"));
    text.replace(QLatin1Char(' '), QLatin1Char('-'));
    return text;
}

void addVersionTypes(QJsonObject& body, const std::optional<std::vector<IndexedVersionType>>& types)
{
    if (!types)
        return;
    QStringList names;
    for (IndexedVersionType type : *types) {
        // Unknown has no counterpart in the request. Release, Beta and Unknown give "release" and
        // "beta"; Unknown alone gives an empty list, so the look-up is not limited by type.
        if (type != IndexedVersionType::Unknown)
            names.append(ModPlatform::indexedVersionTypeToString(type).toLower());
    }
    Json::writeStringList(body, QStringLiteral("version_types"), names);
}

}  // namespace Modrinth
