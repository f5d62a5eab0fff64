/*
 * Downloads the ATLauncher index in one job and turns its entries into the rows of the list.
 * request() empties the list and starts the job; requestFinished() parses the answer and appends
 * the listed packs together. A failed download and an unreadable answer both end in listFailed.
 */
#include "ui/creation/AtlListModel.h"

#include "net/Environment.h"
#include "ui/creation/ApiRequest.h"
#include "utils/Json.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

namespace Atl {

namespace {

// Paths are appended without a separator, so the configured address has to end in a slash. Without
// a current environment the base is empty and the resulting URLs are relative.
QString downloadBase()
{
    const Net::Environment* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses().atlDownloadServerUrl : QString();
}

bool isListed(const ATLauncher::IndexedPack& pack)
{
    return !pack.versions.isEmpty() && pack.type == ATLauncher::PackType::Public && !pack.system;
}

}  // namespace

ListModel::ListModel(QObject* parent) : CatalogueListModel(PackLogoLoader::atlauncher(), parent) {}

QString ListModel::logoUrl(const ATLauncher::IndexedPack& pack) const
{
    return downloadBase() + QStringLiteral("launcher/images/%1").arg(pack.safeName);
}

void ListModel::request()
{
    clearPacks();

    auto [job, body] = makeApiRequest(QStringLiteral("Atl::Request"), QUrl(downloadBase() + QStringLiteral("launcher/json/packsnew.json")));
    m_job = job;
    connect(job.get(), &Task::succeeded, this, [this, body] { requestFinished(body); });
    // The failure is read from the job before m_job lets go of it. The lambda holds only a weak
    // pointer, since a shared one kept in the job's own connection would keep the job alive.
    connect(job.get(), &Task::failed, this, [this, weak = QPointer<NetJob>(job.get())] {
        const CatalogueFailure failure = CatalogueFailure::of(weak);
        m_job.reset();
        Q_EMIT listFailed(failure);
    });
    job->start();
}

void ListModel::requestFinished(QByteArray* body)
{
    // The buffer lives only as long as the job, so the answer is moved out before the job is
    // released.
    const QByteArray answer = std::move(*body);
    m_job.reset();
    auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from ATL:" << document.error();
        qWarning() << answer;
        Q_EMIT listFailed(CatalogueFailure::unreadable());
        return;
    }
    QList<ATLauncher::IndexedPack> packs;
    for (const QJsonValue& entry : document->array()) {
        ATLauncher::IndexedPack pack;
        // One unreadable entry rejects the whole index; as the packs are gathered in a local list
        // first, none of them has reached the model by then.
        if (auto read = ATLauncher::loadIndexedPack(pack, entry.toObject()); !read) {
            qDebug() << QString::fromUtf8(answer);
            qWarning() << "Error while reading pack manifest from ATLauncher:" << read.error();
            Q_EMIT listFailed(CatalogueFailure::unreadable());
            return;
        }
        if (isListed(pack))
            packs.append(std::move(pack));
    }
    appendPacks(std::move(packs));
}

}  // namespace Atl
