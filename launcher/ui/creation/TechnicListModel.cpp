/*
 * Turns a search term into a request, runs at most one search at a time, and reads the JSON answer
 * into rows. requestFor picks both the address and the mode, and that mode later decides whether
 * readList or readSingle takes the answer. Callers of performSearch empty the list first, so an
 * answer is appended to an empty list. A new term during a running search only marks the state and
 * aborts; the job's end signal then comes back through searchRequestFailed, which starts the
 * search for the stored term. Read failures travel up as std::expected errors and end in
 * listFailed.
 */
#include "ui/creation/TechnicListModel.h"

#include "app/Application.h"
#include "net/Environment.h"
#include "net/NetUtils.h"
#include "settings/SettingsObject.h"
#include "ui/creation/ApiRequest.h"
#include "utils/Json.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QUrl>

namespace Technic {

namespace {

// An empty url means that the term can match nothing, so performSearch ends the search without a
// request.
struct SearchRequest {
    QString url;
    ListModel::SearchMode mode = ListModel::SearchMode::List;
};

Net::ServiceAddresses addresses()
{
    const Net::Environment* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses() : Net::ServiceAddresses{};
}

QString clientId()
{
    SettingsObject* settings = launcherApplication() ? launcherApplication()->settings() : nullptr;
    return settings ? settings->get(QStringLiteral("TechnicClientID")).toString() : QString();
}

// The single-pack forms go to the configured API host (with the same scheme), and the text the user gave
// becomes one path segment or one query value, so that it cannot change where the request goes.
SearchRequest requestFor(const QString& term, const Net::ServiceAddresses& services)
{
    const QUrl base(services.technicApiBaseUrl);
    const QString authority = base.authority(QUrl::FullyEncoded);
    const QString origin = base.scheme() + QStringLiteral("://") + authority;
    // Carries the "?" itself, so whatever follows, such as the search text or the client id, has
    // to be joined with "&".
    const QString buildQuery = QStringLiteral("?build=") + services.technicApiBuild;
    const QString pathStart = QStringLiteral("/modpack/");
    // Either scheme is recognised, but the request uses the configured one: an http address pasted
    // while the service is set to https keeps "/modpack/foo" and is asked for over https.
    for (const QString scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        const QString pasted = scheme + authority + pathStart;
        if (term.startsWith(pasted))
            return {origin + term.mid(scheme.size() + authority.size()) + buildQuery, ListModel::SearchMode::Single};
    }
    if (term.isEmpty())
        return {services.technicApiBaseUrl + QStringLiteral("trending") + buildQuery, ListModel::SearchMode::List};
    if (term.startsWith(QLatin1Char('#'))) {
        // No address names a slug of "." or "..": such a search finds nothing.
        const std::optional<QString> slug = Net::pathSegment(term.mid(1));
        if (!slug)
            return {QString(), ListModel::SearchMode::Single};
        return {origin + pathStart + *slug + buildQuery, ListModel::SearchMode::Single};
    }
    const QString query = Net::queryValue(term);
    // The base URL is joined without a separator here and for the trending list, so it has to end
    // with a slash.
    return {services.technicApiBaseUrl + QStringLiteral("search") + buildQuery + QStringLiteral("&q=") + query,
            ListModel::SearchMode::List};
}

// "slug.png" for an icon at ".../logo.png?x=1".
QString logoNameOf(const QString& slug, const QString& logoUrl)
{
    // Taking the file name through QUrl drops the query before the suffix is read. An icon name
    // without a dot gives a name that ends in one, such as "slug.".
    return slug + QLatin1Char('.') + QFileInfo(QUrl(logoUrl).fileName()).suffix();
}

// Needs pack.slug to be set already, as the logo name is built from it. The text "null" stands for
// a pack without a logo and then fills both fields.
void setLogo(Modpack& pack, const QString& logoUrl)
{
    const bool none = logoUrl == QLatin1String("null");
    pack.logoUrl = logoUrl;
    pack.logoName = none ? logoUrl : logoNameOf(pack.slug, logoUrl);
}

// One entry without a text name or slug makes the whole answer unreadable; the packs read before
// it are dropped with it.
std::expected<QList<Modpack>, QString> readList(const QJsonObject& answer)
{
    auto entries = Json::requireIsType<QJsonArray>(answer, QStringLiteral("modpacks"));
    if (!entries)
        return std::unexpected(entries.error());
    QList<Modpack> packs;
    for (const QJsonValue& element : *entries) {
        auto entry = Json::requireIsType<QJsonObject>(element);
        if (!entry)
            return std::unexpected(entry.error());
        Modpack pack;
        auto name = Json::requireIsType<QString>(*entry, QStringLiteral("name"));
        if (!name)
            return std::unexpected(name.error());
        auto slug = Json::requireIsType<QString>(*entry, QStringLiteral("slug"));
        if (!slug)
            return std::unexpected(slug.error());
        // The game itself, which the custom page offers.
        if (*slug == QLatin1String("vanilla"))
            continue;
        pack.name = *name;
        pack.slug = *slug;
        // A missing icon, or one that is not text, becomes "null" instead of failing the list.
        setLogo(pack, entry->value(QStringLiteral("iconUrl")).toString(QStringLiteral("null")));
        pack.broken = false;
        packs.append(pack);
    }
    return packs;
}

// The keys differ from those of the list: here "displayName" holds the title and "name" holds the
// slug. An unknown slug gives an empty list, which is a valid result and not a failure.
std::expected<QList<Modpack>, QString> readSingle(const QJsonObject& answer)
{
    // The platform has no pack of that slug.
    if (answer.contains(QStringLiteral("error")))
        return QList<Modpack>{};
    Modpack pack;
    auto name = Json::requireIsType<QString>(answer, QStringLiteral("displayName"));
    if (!name)
        return std::unexpected(name.error());
    pack.name = *name;
    auto slug = Json::requireIsType<QString>(answer, QStringLiteral("name"));
    if (!slug)
        return std::unexpected(slug.error());
    pack.slug = *slug;
    // The icon may be absent, but once the key is there it must be an object with a text "url", or
    // the answer counts as unreadable.
    if (!answer.contains(QStringLiteral("icon"))) {
        setLogo(pack, QStringLiteral("null"));
    } else {
        auto icon = Json::requireIsType<QJsonObject>(answer, QStringLiteral("icon"));
        if (!icon)
            return std::unexpected(icon.error());
        auto url = Json::requireIsType<QString>(*icon, QStringLiteral("url"));
        if (!url)
            return std::unexpected(url.error());
        setLogo(pack, *url);
    }
    pack.broken = false;
    return QList<Modpack>{pack};
}

}  // namespace

ListModel::ListModel(QObject* parent) : CatalogueListModel(PackLogoLoader::technic(), parent) {}

NetJob* ListModel::activeSearchJob() const
{
    return m_searchJob && m_searchJob->isRunning() ? m_searchJob.get() : nullptr;
}

void ListModel::searchWithTerm(const QString& term)
{
    // A null and an empty QString compare equal. The isNull check tells the initial unset term
    // from an empty one that was asked for, so that the first empty search still loads the
    // trending packs.
    if (term == m_currentSearchTerm && term.isNull() == m_currentSearchTerm.isNull())
        return;
    // Stored before the abort because the restart reads it from here; if several terms come in
    // while the old search is ending, the last one is searched.
    m_currentSearchTerm = term;
    if (m_searchJob && m_searchJob->isRunning()) {
        // The search for the new term starts once the running one has ended (searchRequestFailed).
        m_searchState = SearchState::ResetRequested;
        // The state has to be set before this call, since the abort handler decides by it whether
        // to restart.
        m_searchJob->abort();
        return;
    }
    clearPacks();
    m_searchState = SearchState::Idle;
    performSearch();
}

void ListModel::performSearch()
{
    if (m_searchJob && m_searchJob->isRunning())
        return;
    const SearchRequest request = requestFor(m_currentSearchTerm, addresses());
    // The list was emptied by the caller, so such a term shows no rows and reports no failure.
    if (request.url.isEmpty()) {
        m_searchState = SearchState::Finished;
        return;
    }
    QString url = request.url;
    if (const QString id = clientId(); !id.isEmpty())
        url += QStringLiteral("&cid=") + id;
    m_searchMode = request.mode;

    auto [job, body] = makeApiRequest(QStringLiteral("Technic::Search"), QUrl(url, QUrl::TolerantMode));
    m_searchJob = job;
    connect(job.get(), &Task::succeeded, this, [this, body] { searchRequestFinished(body); });
    // The handler sits in the job's own connection, where an owning pointer would keep the job
    // alive; the QPointer does not, and it turns null if the job is gone.
    connect(job.get(), &Task::failed, this,
            [this, weak = QPointer<NetJob>(job.get())] { searchRequestFailed(CatalogueFailure::of(weak)); });
    // Ending a search for a newer term: without this the newer term would never be searched.
    connect(job.get(), &Task::aborted, this, [this] { searchRequestFailed(std::nullopt); });
    // Started last, so that an end signal sent right away finds its handlers connected and
    // m_searchJob set.
    job->start();
}

void ListModel::searchRequestFinished(QByteArray* body)
{
    // The bytes are moved out before the job is released, so nothing below depends on the job's
    // buffer.
    const QByteArray answer = std::move(*body);
    m_searchJob.reset();
    auto document = Json::requireObject(answer, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from Technic:" << document.error();
        qWarning() << answer;
        Q_EMIT listFailed(CatalogueFailure::unreadable());
        return;
    }
    auto packs = m_searchMode == SearchMode::List ? readList(*document) : readSingle(*document);
    if (!packs) {
        qCritical() << "Couldn't parse technic search results:" << packs.error();
        Q_EMIT listFailed(CatalogueFailure::unreadable());
        return;
    }
    m_searchState = SearchState::Finished;
    appendPacks(std::move(*packs));
}

// Skips the comparison with the last term that searchWithTerm makes, which would otherwise turn
// down the same term. The Idle state makes a further failure end the search instead of restarting
// it.
void ListModel::retry()
{
    if (activeSearchJob())
        return;
    clearPacks();
    m_searchState = SearchState::Idle;
    performSearch();
}

// Serves both the failed and the aborted signal. While a reset is pending, a failure is not
// reported, because it belongs to the term that was replaced.
void ListModel::searchRequestFailed(const std::optional<CatalogueFailure>& failure)
{
    m_searchJob.reset();
    if (m_searchState != SearchState::ResetRequested) {
        m_searchState = SearchState::Finished;
        if (failure)
            Q_EMIT listFailed(*failure);
        return;
    }
    // One search for the new term: should it fail as well, the search ends there.
    m_searchState = SearchState::Idle;
    clearPacks();
    performSearch();
}

}  // namespace Technic
