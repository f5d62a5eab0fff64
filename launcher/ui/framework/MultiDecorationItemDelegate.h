#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QStyledItemDelegate>

// Paints a row of several small icons at the left of a cell. A model that wants them returns a
// QList<MultiDecorationItemDelegate::Icon> for Qt::DecorationRole; rows with an ordinary decoration are
// drawn and sized as by QStyledItemDelegate.
class MultiDecorationItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Icon {
        QIcon icon;
        // The width of the icon's slot in the row, and the size asked of the icon.
        QSize size;
    };

    explicit MultiDecorationItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Reserves the width of all icons, with no height: the text decides the row's height.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

Q_DECLARE_METATYPE(QList<MultiDecorationItemDelegate::Icon>)
