#pragma once

#include "modpacks/ftb/Modpack.h"
#include "net/NetJob.h"
#include "ui/creation/CatalogueFailure.h"
#include "ui/creation/PackLogoLoader.h"

#include <QAbstractListModel>
#include <QList>

namespace Ftb {

// The public catalogue of the FTB modpack API: the list of pack ids, then each pack, strictly one request
// after another, a row appended as each arrives. Packs without versions are left out. A request that
// fails, or an answer that cannot be read, ends the fetching, and the model says why.
class ListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    // Empties the list and fetches the whole catalogue.
    void request();
    // Stops the running request; called only while one runs.
    void abortRequest();
    bool isRunning() const { return m_currentJob != nullptr; }
    bool wasAborted() const { return m_aborted; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The logo is named by the pack's safe name.
    void getLogo(const QString& logoName, const QString& logoUrl, PackLogoLoader::Callback callback);
    // The address of the pack's first square art; empty when it has none.
    static QString logoUrlOf(const FTB::Modpack& pack);

Q_SIGNALS:
    void listFailed(const CatalogueFailure& failure);

private Q_SLOTS:
    void requestFinished(QByteArray* body);
    void requestPack();
    void packRequestFinished(QByteArray* body);

private:
    void requestFailed(const CatalogueFailure& failure);
    void packRequestFailed(const CatalogueFailure& failure);
    // A job of one byte-buffer request below the API base, made current and started.
    void startJob(const QString& name,
                  const QString& path,
                  void (ListModel::*finished)(QByteArray*),
                  void (ListModel::*failed)(const CatalogueFailure&));
    void requestNextPack();

    bool m_aborted = false;
    QList<FTB::Modpack> m_packs;
    PackLogoLoader* m_logos;
    NetJob::Ptr m_currentJob;
    int m_currentPack = 0;
    QList<int> m_remainingPacks;
};

}  // namespace Ftb
