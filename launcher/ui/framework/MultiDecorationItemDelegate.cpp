/*
 * Draws a list of icons in one cell by extending the base delegate. Through the overridden
 * initStyleOption the base sets aside room at the left as wide as the icons together, and paint
 * then fills that room. Both take the list and the gap from the same helpers and must add up
 * widths alike, or icons and text would overlap.
 */
#include "ui/framework/MultiDecorationItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <optional>

namespace {

using IconList = QList<MultiDecorationItemDelegate::Icon>;

std::optional<IconList> iconsAt(const QModelIndex& index)
{
    if (!index.model())
        return std::nullopt;
    const QVariant decoration = index.data(Qt::DecorationRole);
    // The type must match exactly: a plain QIcon gives no list, while an empty list is still a
    // list and is handled apart.
    if (decoration.metaType() != QMetaType::fromType<IconList>())
        return std::nullopt;
    return decoration.value<IconList>();
}

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The room between two icons.
int gapFor(const QStyleOptionViewItem& option)
{
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget);
    return 2 * margin + 2;
}

}  // namespace

MultiDecorationItemDelegate::MultiDecorationItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void MultiDecorationItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const std::optional<IconList> icons = iconsAt(index);
    if (!icons)
        return;
    // With no icons the flag goes, so the text starts at the left without room for a decoration.
    if (icons->isEmpty()) {
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        return;
    }
    const int gap = gapFor(*option);
    // Gaps go between icons only: three 16-pixel icons with a gap of 6 need 16 + 6 + 16 + 6 + 16 =
    // 60.
    int width = 0;
    for (const Icon& icon : *icons)
        width = width == 0 ? icon.size.width() : width + gap + icon.size.width();
    option->decorationSize = QSize(width, 1);
}

void MultiDecorationItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base paints background and text first, so the icons land on top of them.
    QStyledItemDelegate::paint(painter, option, index);
    const std::optional<IconList> icons = iconsAt(index);
    if (!icons)
        return;
    const int gap = gapFor(option);
    const QIcon::Mode mode = option.state.testFlag(QStyle::State_Selected) ? QIcon::Selected : QIcon::Normal;
    const QIcon::State state = option.state.testFlag(QStyle::State_Open) ? QIcon::On : QIcon::Off;
    int offset = 0;
    for (const Icon& icon : *icons) {
        // The icon may come out smaller than asked: 12 pixels in a slot of 16 start 2 pixels in,
        // and the next slot does not move.
        const QSize actual = icon.icon.actualSize(icon.size, QIcon::Normal, QIcon::Off);
        // Centred in its slot across, and in the row from top to bottom.
        const int x = option.rect.left() + offset + (icon.size.width() - actual.width()) / 2;
        const int y = option.rect.top() + (option.rect.height() - actual.height()) / 2;
        icon.icon.paint(painter, QRect(QPoint(x, y), actual), Qt::AlignLeft | Qt::AlignTop, mode, state);
        offset += icon.size.width();
        if (offset != 0)
            offset += gap;
    }
}

QSize MultiDecorationItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.model()) {
        const QSize given = index.data(Qt::SizeHintRole).toSize();
        // A cell without a hint of its own yields QSize(-1, -1) and is measured below.
        if (given.width() >= 0 && given.height() >= 0)
            return given;
    }
    QStyleOptionViewItem reserved = option;
    initStyleOption(&reserved, index);
    // The height counts a decoration of the option's size even where none is drawn.
    QStyleOptionViewItem decorated = reserved;
    decorated.features |= QStyleOptionViewItem::HasDecoration;
    QStyle* style = styleOf(option);
    const QSize width = style->sizeFromContents(QStyle::CT_ItemViewItem, &reserved, QSize(), option.widget);
    const QSize height = style->sizeFromContents(QStyle::CT_ItemViewItem, &decorated, QSize(), option.widget);
    return QSize(width.width(), height.height());
}
