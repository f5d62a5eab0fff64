#pragma once

#include <QSortFilterProxyModel>

// The rows of a page model whose pages want to be listed now.
class PageEntryFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};
