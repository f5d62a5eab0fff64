/*
 * Lays out one group of the instance grid and answers questions about that layout. An update
 * collects the group's model indexes, breaks them into rows and records each item's place; the row
 * lookups, the content height and the hit test then read those records, so an update has to come
 * first and again after the model or the row width changes. The vertical position is set from
 * outside and matters to the hit test, while the header is drawn at the rectangle passed in.
 */
#include "ui/mainwindow/VisualGroup.h"

#include "app/Application.h"
#include "instances/InstanceList.h"
#include "services/IconList.h"
#include "ui/mainwindow/InstanceView.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionViewItem>

#include <cmath>

namespace {

// Measuring, hit testing and drawing all take this font, which keeps the header's height equal to
// what is painted.
QFont headerFont()
{
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    return font;
}

// Empty when the application or its instance list is not there; drawHeader then leaves out the
// icon and its space.
QString groupIconKey(const QString& group)
{
    const Application* app = launcherApplication();
    return app && app->instances() ? app->instances()->getGroupIconKey(group) : QString();
}

QIcon iconOf(const QString& key)
{
    const Application* app = launcherApplication();
    return app && app->icons() ? app->icons()->getIcon(key) : QIcon();
}

}  // namespace

VisualGroup::VisualGroup(const QString& text, InstanceView* view) : m_view(view), m_text(text) {}

VisualGroup::VisualGroup(const VisualGroup* other) : m_view(other->m_view), m_text(other->m_text), m_collapsed(other->m_collapsed) {}

int VisualGroup::headerHeight()
{
    // The text is drawn 7 below the top, so the 12 extra pixels leave 5 under it. hitScan adds the
    // same 12, and the two have to change together.
    return QFontMetrics(headerFont()).height() + 12;
}

QModelIndexList VisualGroup::items() const
{
    QModelIndexList indexes;
    const QAbstractItemModel* model = m_view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(InstanceList::GroupRole).toString() == m_text)
            indexes.append(index);
    }
    return indexes;
}

void VisualGroup::update()
{
    update(items());
}

void VisualGroup::update(const QModelIndexList& items)
{
    const int perRow = m_view->currentItemsPerRow();
    // Seven items at 3 per row give ceil(2.33) = 3 rows. An empty group still gets one row, so the
    // (0, 0) fallback of positionOf points at a row that exists.
    const int rowCount = perRow > 0 ? std::max(1, int(std::ceil(double(items.size()) / perRow))) : 1;
    m_rows = QList<VisualRow>(rowCount);
    m_positions.clear();
    m_positions.reserve(items.size());

    const QStyleOptionViewItem option = m_view->viewItemOption();
    int row = 0;
    int placed = 0;
    int top = 0;
    for (const QModelIndex& index : items) {
        if (placed == perRow) {
            // A row's top is written when the row is left, because its height is final only then.
            // With heights 100 and 80 the tops are 0 and 105, and the content is 185 high: the gap
            // of 5 lies between rows, not after the last.
            m_rows[row].top = top;
            top += m_rows[row].height + 5;
            placed = 0;
            // The clamp keeps the index inside m_rows. With 0 items per row the first item already
            // meets the wrap test, and row 0 is the only one.
            row = std::min(row + 1, rowCount - 1);
        }
        const QSize size = m_view->itemDelegate()->sizeHint(option, index);
        VisualRow& current = m_rows[row];
        // Has to precede the append: the size before it is the item's column.
        m_positions.insert(index.row(), {int(current.items.size()), row});
        current.items.append(index);
        current.sizes.append(size);
        current.height = std::max(current.height, size.height());
        ++placed;
    }
    // The loop never leaves the last row, so its top is set here.
    m_rows[row].top = top;
}

QPair<int, int> VisualGroup::positionOf(const QModelIndex& index) const
{
    // The hash knows just the row number. Comparing the whole index turns away one from another
    // column or another model that shares that number.
    const auto found = m_positions.constFind(index.row());
    if (found != m_positions.cend()) {
        const auto [column, row] = *found;
        if (m_rows.at(row).items.at(column) == index)
            return *found;
    }
    qWarning() << "Item" << index.row() << index.data(Qt::DisplayRole).toString() << "not found in visual group" << m_text;
    return {0, 0};
}

int VisualGroup::rowTopOf(const QModelIndex& index) const
{
    return m_rows.at(positionOf(index).second).top;
}

int VisualGroup::rowHeightOf(const QModelIndex& index) const
{
    return m_rows.at(positionOf(index).second).height;
}

int VisualGroup::contentHeight() const
{
    // Collapsing hides the height but keeps the rows, so rowTopOf and rowHeightOf still answer.
    if (m_collapsed || m_rows.isEmpty())
        return 0;
    return m_rows.last().top + m_rows.last().height;
}

int VisualGroup::totalHeight() const
{
    return headerHeight() + contentHeight();
}

VisualGroup::HitResults VisualGroup::hitScan(const QPoint& pos) const
{
    // With a position of 100 and a font height of 16, the header covers y 100 to 127 and the body
    // starts at 128. The toggle area covers y 102 to 125, so y 101 gives HeaderHit alone, while y
    // 110 adds ToggleHit if x is inside too.
    const int y = pos.y();
    const int h = QFontMetrics(headerFont()).height();
    const int headerBottom = m_verticalPosition + h + 12;
    if (y < m_verticalPosition)
        return NoHit;
    if (y >= headerBottom) {
        if (!m_collapsed && y < headerBottom + contentHeight())
            return BodyHit;
        return NoHit;
    }
    const QRect toggle(m_view->leftMargin() + 2, m_verticalPosition + 2, m_view->width() - 4, h + 8);
    if (toggle.contains(pos))
        return HitResults(ToggleHit | HeaderHit);
    return HeaderHit;
}

void VisualGroup::drawHeader(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const QRect& r = option.rect;
    const QString iconKey = groupIconKey(m_text);
    const bool hasIcon = !iconKey.isEmpty();

    const QFont font = headerFont();
    const QFontMetrics metrics(font);
    painter->setFont(font);
    QColor colour = option.palette.color(QPalette::Text);
    colour.setAlphaF(0.6);
    QPen pen(colour, 2);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing);

    // For a font height of 16, h2 is 8, the middle is 15 below the top and the icon is 19 wide.
    // Text starts at 30 without an icon; with one, the icon takes 30 to 48 and the text starts at
    // 52.
    const int h = metrics.height();
    const int h2 = h / 2;
    const int middle = r.top() + 7 + h2;
    const int iconSize = int(h * 1.2);
    const int textLeft = hasIcon ? 4 * (h2 + 7) - h2 : 2 * (h2 + 7);
    const QString text = m_text.isEmpty() ? QCoreApplication::translate("VisualGroup", "Ungrouped") : m_text;

    if (m_collapsed)
        painter->drawPolyline(QPolygon({{h2 + 4, middle - 6}, {h2 + 10, middle}, {h2 + 4, middle + 6}}));
    else
        painter->drawPolyline(QPolygon({{h2 + 1, middle - 3}, {h2 + 7, middle + 3}, {h2 + 13, middle - 3}}));

    if (hasIcon) {
        const QRect iconRect(2 * (h2 + 7), middle - iconSize / 2, iconSize, iconSize);
        iconOf(iconKey).paint(painter, iconRect, Qt::AlignLeft | Qt::AlignVCenter, QIcon::Normal, QIcon::Off);
    }

    // A QRect built from two corners includes both, hence the - 1 for a height of exactly h.
    painter->drawText(QRect(QPoint(textLeft, r.top() + 7), QPoint(r.right() - 7, r.top() + 7 + h - 1)), Qt::AlignLeft | Qt::AlignVCenter,
                      text);

    colour.setAlphaF(0.05);
    pen.setColor(colour);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int lineStart = r.left() + h + metrics.horizontalAdvance(text) + 20 + (hasIcon ? iconSize + 3 : 0);
    painter->drawPolyline(QPolygon({{lineStart, middle + 1}, {r.right() - 3, middle + 1}}));
}
