#pragma once

#include <QStyledItemDelegate>

#include "resources/DecorationIcon.h"

// Paints a row of several small icons at the left of a cell. A model that wants them returns a
// QList<MultiDecorationItemDelegate::Icon> for Qt::DecorationRole; rows with an ordinary decoration are
// drawn and sized as by QStyledItemDelegate.
class MultiDecorationItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The icon, and its size: the width of its slot in the row and the size asked of the icon.
    using Icon = DecorationIcon;

    explicit MultiDecorationItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Reserves the width of all icons, with no height: the text decides the row's height.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
