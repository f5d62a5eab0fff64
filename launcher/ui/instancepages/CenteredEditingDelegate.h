#pragma once

#include <QStyledItemDelegate>

// The in-place name editor of the screenshot grid: centred, framed and no wider than a grid cell.
class CenteredEditingDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
