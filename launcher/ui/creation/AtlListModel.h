#pragma once

#include "modpacks/atlauncher/IndexedPack.h"
#include "net/NetJob.h"
#include "ui/creation/CatalogueFailure.h"
#include "ui/creation/CatalogueListModel.h"

namespace Atl {

// The public packs of the ATLauncher index that have versions and are not system packs, in the index's
// order; a logo is named by the pack's safe name. The index comes in one request; when it cannot be had
// or read, the model says why.
class ListModel : public CatalogueListModel<ATLauncher::IndexedPack> {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    // Empties the list and downloads the index.
    void request();

Q_SIGNALS:
    void listFailed(const CatalogueFailure& failure);

protected:
    QString logoName(const ATLauncher::IndexedPack& pack) const override { return pack.safeName; }
    QString logoUrl(const ATLauncher::IndexedPack& pack) const override;

private Q_SLOTS:
    void requestFinished(QByteArray* body);

private:
    NetJob::Ptr m_job;
};

}  // namespace Atl
