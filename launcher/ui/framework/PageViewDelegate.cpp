/*
 * Raises low rows and keeps the style's hint where it is higher: 20 becomes 32, 40 stays 40.
 */
#include "ui/framework/PageViewDelegate.h"

QSize PageViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), 32));
    return size;
}
