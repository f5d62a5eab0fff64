#pragma once

#include <QIdentityProxyModel>

// The source model without its check marks.
class HideCheckboxProxyModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
