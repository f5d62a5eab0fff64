/*
 * Loads the FTB catalogue one request at a time: first the list of all pack ids, then each pack by
 * its id. Every answered pack is appended as a row and starts the request for the next, so the
 * list grows while it loads. m_currentJob holds the running job and m_remainingPacks the ids still
 * to be fetched. An unreadable answer or failed request ends the chain with listFailed.
 */
#include "ui/creation/FtbListModel.h"

#include "net/Environment.h"
#include "utils/Json.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

namespace Ftb {

namespace {

QString apiBase()
{
    const Net::Environment* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses().ftbApiBaseUrl : QString();
}

}  // namespace

ListModel::ListModel(QObject* parent) : CatalogueListModel(PackLogoLoader::ftb(), parent) {}

QString ListModel::logoUrlOf(const FTB::Modpack& pack)
{
    // The first square picture wins; without one the address is empty.
    for (const FTB::Art& art : pack.art) {
        if (art.type == QLatin1String("square"))
            return art.url;
    }
    return {};
}

// Starts a job with a single download and passes its end to one of two member functions. The
// success handler gets the downloaded bytes, the failure handler a ready CatalogueFailure.
void ListModel::startJob(const QString& name,
                         const QString& path,
                         void (ListModel::*finished)(QByteArray*),
                         void (ListModel::*failed)(const CatalogueFailure&))
{
    const Net::Environment* environment = Net::Environment::current();
    auto job = makeShared<NetJob>(name, environment ? environment->network() : nullptr, -1);
    // The page tells the failure and offers to try again: no question about it stacks over the dialog.
    job->setAskRetry(false);
    auto [download, body] = Net::Request::makeByteArray(QUrl(apiBase() + path));
    job->addNetAction(download);
    // Stored before the start, because packRequestFinished ignores an answer when no job is
    // current.
    m_currentJob = job;
    connect(job.get(), &Task::succeeded, this, [this, finished, body] { (this->*finished)(body); });
    // The weak pointer keeps the job's own connection from holding it alive, and a job already
    // gone is null, which CatalogueFailure::of accepts.
    connect(job.get(), &Task::failed, this,
            [this, failed, weak = QPointer<NetJob>(job.get())] { (this->*failed)(CatalogueFailure::of(weak)); });
    job->start();
}

void ListModel::request()
{
    // A mark left by an earlier abort would make packRequestFinished drop the new answers.
    m_aborted = false;
    clearPacks();
    startJob(QStringLiteral("Ftb::Request"), QStringLiteral("/modpack/all"), &ListModel::requestFinished, &ListModel::requestFailed);
}

void ListModel::abortRequest()
{
    // Needs a current job, as the pointer is used unchecked. The result is kept so that a late
    // pack answer can be told from a wanted one.
    m_aborted = m_currentJob->abort();
    m_currentJob.reset();
}

void ListModel::requestFinished(QByteArray* body)
{
    // The bytes are taken out before the job that delivered them is released.
    const QByteArray answer = std::move(*body);
    m_currentJob.reset();
    m_remainingPacks.clear();
    auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from FTB: " << document.error();
        qWarning() << answer;
        Q_EMIT listFailed(CatalogueFailure::unreadable());
        return;
    }
    // An answer without a "packs" array leaves no ids, and the load ends with an empty list.
    for (const QJsonValue& id : document->object().value(QStringLiteral("packs")).toArray())
        m_remainingPacks.append(id.toInt());
    requestNextPack();
}

void ListModel::requestFailed(const CatalogueFailure& failure)
{
    m_currentJob.reset();
    m_remainingPacks.clear();
    Q_EMIT listFailed(failure);
}

void ListModel::requestNextPack()
{
    // The end of the chain. With the ids 5 and 9, pack 5 is requested and removed when answered,
    // then 9, and the next call finds nothing left.
    if (m_remainingPacks.isEmpty())
        return;
    m_currentPack = m_remainingPacks.first();
    requestPack();
}

void ListModel::requestPack()
{
    startJob(QStringLiteral("Ftb::Search"), QStringLiteral("/modpack/%1").arg(m_currentPack), &ListModel::packRequestFinished,
             &ListModel::packRequestFailed);
}

void ListModel::packRequestFinished(QByteArray* body)
{
    // The answer of a job aborted on leaving the page.
    if (!m_currentJob || m_aborted)
        return;
    const QByteArray answer = std::move(*body);
    m_currentJob.reset();
    // Removed before the next request; otherwise requestNextPack would pick the same id again.
    m_remainingPacks.removeOne(m_currentPack);

    FTB::Modpack pack;
    auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    // The pack is read only if the document parsed, and either error ends up in the one result
    // checked below.
    auto read = document ? FTB::loadModpack(pack, document->object()) : std::expected<void, QString>(std::unexpected(document.error()));
    if (!read) {
        qWarning() << "Error while parsing JSON response from FTB: " << read.error();
        qWarning() << answer;
        // No further pack is requested after this, while the rows already appended stay.
        Q_EMIT listFailed(CatalogueFailure::unreadable());
        return;
    }
    // A pack without versions gets no row, but the chain goes on.
    if (pack.versions.isEmpty()) {
        qWarning().nospace() << "FTB Pack " << pack.id << " ignored. reason: lacking any versions";
    } else {
        appendPacks({std::move(pack)});
    }
    requestNextPack();
}

void ListModel::packRequestFailed(const CatalogueFailure& failure)
{
    m_currentJob.reset();
    m_remainingPacks.removeOne(m_currentPack);
    Q_EMIT listFailed(failure);
}

// Replaces the base class's answers instead of adding to them: a role not named here, such as
// DescriptionRole or SizeHintRole, reads as an empty QVariant.
QVariant ListModel::packData(const FTB::Modpack& pack, int role) const
{
    switch (role) {
        case Qt::DisplayRole:
            return pack.name;
        case Qt::ToolTipRole:
            return pack.synopsis;
        case Qt::DecorationRole: {
            // Only a square logo is asked for; a pack without one keeps the placeholder.
            const QString url = logoUrlOf(pack);
            // A logo already loaded under the pack's safeName is still used when the pack names no
            // address.
            if (url.isEmpty() && !m_logos->isLoaded(pack.safeName))
                return m_logos->placeholder();
            return m_logos->decoration(pack.safeName, url);
        }
        case PackRole:
            return QVariant::fromValue(pack);
        default:
            return {};
    }
}

}  // namespace Ftb
