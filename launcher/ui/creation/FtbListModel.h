#pragma once

#include "modpacks/ftb/Modpack.h"
#include "net/NetJob.h"
#include "ui/creation/CatalogueFailure.h"
#include "ui/creation/CatalogueListModel.h"

#include <QList>

namespace Ftb {

// The public catalogue of the FTB modpack API: the list of pack ids, then each pack, strictly one request
// after another, a row appended as each arrives. Packs without versions are left out. A request that
// fails, or an answer that cannot be read, ends the fetching, and the model says why. A row shows the name,
// the synopsis as tooltip and the logo, named by the safe name; the page draws no more of it.
class ListModel : public CatalogueListModel<FTB::Modpack> {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    // Empties the list and fetches the whole catalogue.
    void request();
    // Stops the running request; called only while one runs.
    void abortRequest();
    bool isRunning() const { return m_currentJob != nullptr; }
    bool wasAborted() const { return m_aborted; }

    // The address of the pack's first square art; empty when it has none.
    static QString logoUrlOf(const FTB::Modpack& pack);

Q_SIGNALS:
    void listFailed(const CatalogueFailure& failure);

protected:
    QString logoName(const FTB::Modpack& pack) const override { return pack.safeName; }
    QString logoUrl(const FTB::Modpack& pack) const override { return logoUrlOf(pack); }
    QVariant packData(const FTB::Modpack& pack, int role) const override;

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
    NetJob::Ptr m_currentJob;
    int m_currentPack = 0;
    QList<int> m_remainingPacks;
};

}  // namespace Ftb
