#pragma once

#include "modpacks/atlauncher/IndexedPack.h"
#include "net/NetJob.h"
#include "ui/creation/CatalogueFailure.h"
#include "ui/creation/PackLogoLoader.h"

#include <QAbstractListModel>
#include <QList>

namespace Atl {

// The public packs of the ATLauncher index that have versions and are not system packs, in the index's
// order. The index comes in one request; when it cannot be had or read, the model says why.
class ListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    // Empties the list and downloads the index.
    void request();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The pack of a row, or null outside the rows.
    const ATLauncher::IndexedPack* packAt(int row) const;

    // The logo is named by the pack's safe name.
    void getLogo(const QString& logoName, const QString& logoUrl, PackLogoLoader::Callback callback);
    // Where the logo of that safe name is.
    static QString logoUrlOf(const QString& safeName);

Q_SIGNALS:
    void listFailed(const CatalogueFailure& failure);

private Q_SLOTS:
    void requestFinished(QByteArray* body);

private:
    QList<ATLauncher::IndexedPack> m_packs;
    PackLogoLoader* m_logos;
    NetJob::Ptr m_job;
};

}  // namespace Atl
