#include "ui/download/ProjectItemDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <utility>

#include "ui/download/ResourceModel.h"

namespace {

constexpr int checkboxLeft = 5;
constexpr double fadedOpacity = 0.4;

using Roles = ResourceDownload::ResourceModel::Roles;

// The lines the text breaks into at that width: each line's natural width and text.
QList<std::pair<double, QString>> viewItemTextLayout(QTextLayout& layout, int lineWidth, double& height)
{
    height = 0;
    layout.beginLayout();
    const QString text = layout.text();
    QList<std::pair<double, QString>> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid() || line.textLength() == 0)
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        lines.append({line.naturalTextWidth(), text.mid(line.textStart(), line.textLength())});
    }
    layout.endLayout();
    return lines;
}

const QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

ProjectItemDelegate::ProjectItemDelegate(QWidget* parent) : QStyledItemDelegate(parent) {}

QStyleOptionViewItem ProjectItemDelegate::makeCheckboxStyleOption(const QStyleOptionViewItem& option, const QStyle* style) const
{
    QStyleOptionViewItem box = option;
    box.state &= ~QStyle::State_HasFocus;
    box.state |= box.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, option.widget);
    box.rect = QRect(option.rect.left() + checkboxLeft, option.rect.top() + option.rect.height() / 2 - indicator.height() / 2,
                     indicator.width(), indicator.height());
    return box;
}

void ProjectItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);

    const bool installed = index.data(Roles::InstalledRole).toBool();
    const bool selected = option.state & QStyle::State_Selected;
    const bool checked = opt.checkState == Qt::Checked;
    const QStyle* style = styleOf(opt);
    QRect rect = opt.rect;

    // The Windows styles' item panel would draw over the logo's background.
    if (style->objectName().startsWith(QLatin1String("windows"))) {
        if (selected)
            painter->fillRect(rect, opt.palette.brush(QPalette::Current, QPalette::Highlight));
    } else {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    }
    if (selected)
        painter->setPen(opt.palette.brush(QPalette::Current, QPalette::HighlightedText).color());

    const bool hasCheckbox = opt.features & QStyleOptionViewItem::HasCheckIndicator;
    if (hasCheckbox) {
        const QStyleOptionViewItem box = makeCheckboxStyleOption(opt, style);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
        rect.setLeft(box.rect.right());
    }

    if (installed && !selected && !checked)
        painter->setOpacity(fadedOpacity);

    int textLeft = rect.left() + rect.height();
    if (!opt.icon.isNull()) {
        const int gap = rect.height() - opt.decorationSize.height();
        const int margin = gap / 2;
        if (hasCheckbox)
            rect.translate(gap / 4, 0);
        const QSize logo = opt.decorationSize;
        if (logo.width() > 0 && logo.height() > 0)
            opt.icon.paint(painter, QRect(rect.left() + margin, rect.top() + margin, logo.width(), logo.height()), Qt::AlignCenter);
        textLeft = rect.left() + logo.width() + 2 * margin;
    }

    painter->save();
    QFont titleFont = opt.font;
    if (checked)
        titleFont.setWeight(QFont::Bold);
    QString title = index.data(Roles::TitleRole).toString();
    if (installed)
        title = tr("%1 [installed]").arg(title);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    const int titleHeight = QFontMetrics(titleFont).height();
    painter->setFont(titleFont);
    painter->drawText(QPoint(textLeft, rect.top() + titleHeight), title);
    painter->restore();

    paintDescription(painter, opt, rect, textLeft, titleHeight, index.data(Roles::DescriptionRole).toString().simplified());
    painter->restore();
}

void ProjectItemDelegate::paintDescription(QPainter* painter,
                                           const QStyleOptionViewItem& option,
                                           const QRect& row,
                                           int textLeft,
                                           int titleHeight,
                                           const QString& description) const
{
    const int textWidth = row.right() - textLeft + 1;
    QTextLayout layout(description, option.font);
    double height = 0;
    const auto lines = viewItemTextLayout(layout, textWidth, height);
    const QFontMetrics& metrics = option.fontMetrics;

    QString text = lines.isEmpty() ? QString() : lines.first().second;
    int count = 1;
    if (lines.size() > 1) {
        const int room = row.height() - titleHeight;
        if (metrics.height() * 2.5 >= room) {
            text = metrics.elidedText(text, option.textElideMode, int(lines.first().first));
        } else {
            count = 2;
            const auto& second = lines.at(1);
            text += lines.size() == 2 ? second.second : metrics.elidedText(second.second, option.textElideMode, int(second.first));
        }
    }
    const int middle = row.top() + titleHeight + (row.height() - titleHeight) / 2;
    const int top = middle - (count == 1 ? metrics.height() / 2 : metrics.height());
    painter->setFont(option.font);
    painter->drawText(QRect(textLeft, top, textWidth, count * metrics.height()), Qt::TextWordWrap, text);
}

bool ProjectItemDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyleOptionViewItem box = makeCheckboxStyleOption(opt, styleOf(opt));
    const bool hit = box.rect.contains(mouse->position().toPoint());
    if (hit && type == QEvent::MouseButtonRelease)
        Q_EMIT checkboxClicked(index);
    return hit;
}
