#include "ui/creation/AtlListModel.h"

#include "net/Environment.h"
#include "ui/creation/ApiRequest.h"
#include "ui/download/ProjectToolTip.h"
#include "utils/Json.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>
#include <QSize>

namespace Atl {

namespace {

constexpr int rowHeight = 58;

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

ListModel::ListModel(QObject* parent) : QAbstractListModel(parent)
{
    m_logos = new PackLogoLoader(PackLogoLoader::atlauncher(), this, [this](int row) { return m_packs.at(row).safeName; });
}

QString ListModel::logoUrlOf(const QString& safeName)
{
    return downloadBase() + QStringLiteral("launcher/images/%1").arg(safeName);
}

void ListModel::request()
{
    beginResetModel();
    m_packs.clear();
    endResetModel();

    auto [job, body] = makeApiRequest(QStringLiteral("Atl::Request"), QUrl(downloadBase() + QStringLiteral("launcher/json/packsnew.json")));
    m_job = job;
    connect(job.get(), &Task::succeeded, this, [this, body] { requestFinished(body); });
    connect(job.get(), &Task::failed, this, [this, weak = QPointer<NetJob>(job.get())] {
        const CatalogueFailure failure = CatalogueFailure::of(weak);
        m_job.reset();
        Q_EMIT listFailed(failure);
    });
    job->start();
}

void ListModel::requestFinished(QByteArray* body)
{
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
        if (auto read = ATLauncher::loadIndexedPack(pack, entry.toObject()); !read) {
            qDebug() << QString::fromUtf8(answer);
            qWarning() << "Error while reading pack manifest from ATLauncher:" << read.error();
            Q_EMIT listFailed(CatalogueFailure::unreadable());
            return;
        }
        if (isListed(pack))
            packs.append(std::move(pack));
    }
    if (packs.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_packs.size()), int(m_packs.size() + packs.size() - 1));
    m_packs.append(std::move(packs));
    endInsertRows();
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_packs.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_packs.size())
        return QStringLiteral("INVALID INDEX %1").arg(index.row());
    const ATLauncher::IndexedPack& pack = m_packs.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole + 1:
            return pack.name;
        case Qt::DecorationRole:
            return m_logos->decoration(pack.safeName, logoUrlOf(pack.safeName));
        case Qt::ToolTipRole:
            return ProjectToolTip::shortened(pack.description);
        case Qt::SizeHintRole:
            return QSize(0, rowHeight);
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::UserRole + 2:
            return pack.description;
        case Qt::UserRole + 3:
            return false;
        default:
            return {};
    }
}

const ATLauncher::IndexedPack* ListModel::packAt(int row) const
{
    return row >= 0 && row < m_packs.size() ? &m_packs.at(row) : nullptr;
}

void ListModel::getLogo(const QString& logoName, const QString& logoUrl, PackLogoLoader::Callback callback)
{
    m_logos->getLogo(logoName, logoUrl, std::move(callback));
}

}  // namespace Atl
