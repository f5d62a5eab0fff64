#pragma once

#include <QStyledItemDelegate>

// Rows of the page list at least 32 pixels high.
class PageViewDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
