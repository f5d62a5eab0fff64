#pragma once

#include <QSortFilterProxyModel>

// The world list as the worlds page shows it: sorted by the list's sort values, ignoring case, and the
// name cell decorated with the world's icon and, for a linked world, a link badge.
class WorldListProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit WorldListProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
