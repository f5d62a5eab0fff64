/*
 * Lays the model's rows out as tiles under group headers, and scrolls, paints, selects and drags
 * from that layout. updateGeometries() gathers rows into groups, updateScrollbar() stacks the
 * groups, and fillGeometryCache() then derives one rectangle per model row, so the three run in
 * that order. Groups and cached rectangles are in content coordinates; subtracting offset() gives
 * viewport coordinates. Handlers that hit-test or paint first run any pending layout. The mouse
 * handlers work as a state machine over state() and the m_pressed fields, which a press sets and
 * later moves and releases read.
 */
#include "ui/mainwindow/InstanceView.h"

#include "app/Application.h"
#include "instances/InstanceList.h"
#include "settings/SettingsObject.h"
#include "themes/CatPainter.h"
#include "themes/ThemeManager.h"
#include "ui/mainwindow/LocaleString.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The format under which dropEvent() looks for the dragged instance's id, as UTF-8 text. The
// model's mimeData() has to supply it for a drag between groups to work.
const QString instanceIdMimeType = QStringLiteral("application/x-instanceid");

// The gap between a group's header and its first row.
constexpr int headerGap = 5;

// The first row whose band reaches below y (content coordinates relative to the group's content).
qsizetype firstRowReaching(const QList<VisualRow>& rows, int y)
{
    // A binary search, so the rows must be ordered by their bottom edges. A row's bottom edge
    // belongs to the next row: with rows at 0 to 110 and 110 to 240, y = 109 finds row 0, y = 110
    // finds row 1, and y = 240 gives rows.size(). A negative y finds row 0.
    const auto found =
        std::upper_bound(rows.cbegin(), rows.cend(), y, [](int value, const VisualRow& row) { return value < row.top + row.height; });
    return found - rows.cbegin();
}

}  // namespace

InstanceView::InstanceView(QWidget* parent) : QAbstractItemView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
    setAutoScroll(true);
    const Application* app = launcherApplication();
    setPaintCat(app && app->settings() && app->settings()->get(QStringLiteral("TheCat")).toBool());
    // The background picture is painted into the viewport's rectangle and does not move with the
    // content, so shifting pixels on a scroll is not enough; the whole viewport is repainted.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

InstanceView::~InstanceView()
{
    if (m_catPainter)
        m_catPainter->deleteLater();
}

void InstanceView::setGroupCollapsedSource(std::function<bool(const QString&)> source)
{
    m_groupCollapsedSource = std::move(source);
}

// Drops the present painter and builds a new one even if the picture was already showing, so
// calling this again with true picks up a changed background pack. Without an application or a
// theme manager there is no picture.
void InstanceView::setPaintCat(bool visible)
{
    if (m_catPainter) {
        disconnect(m_catPainter, &CatPainter::updateFrame, viewport(), nullptr);
        delete m_catPainter;
        m_catPainter = nullptr;
    }
    const Application* app = launcherApplication();
    if (!visible || !app || !app->themeManager())
        return;
    m_catPainter = new CatPainter(app->themeManager()->getCatPack(), app->settings(), this);
    connect(m_catPainter, &CatPainter::updateFrame, viewport(), qOverload<>(&QWidget::update));
}

int InstanceView::contentWidth() const
{
    return width() - m_leftMargin - m_rightMargin;
}

// The pitch of a cell is its width plus one gap, 100 + 5. A view 640 wide has 630 of content
// width, which gives 630 / 105 = 6 cells; at 639 it is 5.
int InstanceView::calculateItemsPerRow() const
{
    return contentWidth() / (m_itemWidth + m_spacing);
}

QPoint InstanceView::offset() const
{
    return {horizontalOffset(), verticalOffset()};
}

QStyleOptionViewItem InstanceView::viewItemOption() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return option;
}

// Model changes only schedule a layout pass; queries and painting run it first.
void InstanceView::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&)
{
    scheduleDelayedItemsLayout();
}

void InstanceView::rowsInserted(const QModelIndex&, int, int)
{
    scheduleDelayedItemsLayout();
}

void InstanceView::rowsAboutToBeRemoved(const QModelIndex&, int, int)
{
    scheduleDelayedItemsLayout();
}

void InstanceView::modelReset()
{
    scheduleDelayedItemsLayout();
}

// Needed besides rowsAboutToBeRemoved(): a query between the two signals may already have run the
// layout scheduled there, while the rows were still in the model.
void InstanceView::rowsRemoved()
{
    scheduleDelayedItemsLayout();
}

void InstanceView::setModel(QAbstractItemModel* newModel)
{
    // Must come before the base call, after which model() returns the new model and the old one
    // could no longer be disconnected here.
    if (model()) {
        disconnect(model(), &QAbstractItemModel::modelReset, this, &InstanceView::modelReset);
        disconnect(model(), &QAbstractItemModel::rowsRemoved, this, &InstanceView::rowsRemoved);
    }
    QAbstractItemView::setModel(newModel);
    connect(newModel, &QAbstractItemModel::modelReset, this, &InstanceView::modelReset);
    connect(newModel, &QAbstractItemModel::rowsRemoved, this, &InstanceView::rowsRemoved);
}

// Rebuilds the groups from scratch and replaces the previous VisualGroup objects, so a pointer
// from category() or categoryAt() must not be kept across a layout. Groups exist only through the
// rows that name them, and a group whose last row goes disappears.
void InstanceView::updateGeometries()
{
    // Rows are gathered into their groups in one walk over the model.
    std::map<LocaleString, QModelIndexList> members;
    const int rows = model() ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model()->index(row, 0);
        // The map's ordering of LocaleString decides the order of the groups; inside a group the
        // rows keep the order of the model. Rows without a group name gather under the empty name.
        members[LocaleString(index.data(InstanceList::GroupRole).toString())].append(index);
    }

    std::vector<std::unique_ptr<VisualGroup>> groups;
    QHash<QString, VisualGroup*> byName;
    for (const auto& [name, items] : members) {
        VisualGroup* old = category(name);
        // A group that was in the last layout is built from its predecessor. One that was not,
        // including a group that vanished and has come back, is new and has its collapsed state
        // asked from the source.
        auto group = old ? std::make_unique<VisualGroup>(old) : std::make_unique<VisualGroup>(name, this);
        if (!old && m_groupCollapsedSource)
            group->setCollapsed(m_groupCollapsedSource(name));
        group->update(items);
        byName.insert(name, group.get());
        groups.push_back(std::move(group));
    }
    // A press on a header survives a relayout between press and release.
    if (m_pressedCategory)
        m_pressedCategory = byName.value(m_pressedCategory->text());
    // This destroys the previous groups. The lookups by old name and the pressed group's text()
    // above read them, so they have to be finished by now.
    m_groups = std::move(groups);
    m_groupByName = std::move(byName);

    updateScrollbar();
    viewport()->update();
}

// Stacks the groups from top to bottom and sets the scroll range from the sum. Groups 150 and 100
// high start at 5 and 160 and end, margins included, at 270; a view 200 high then scrolls from 0
// to 70.
void InstanceView::updateScrollbar()
{
    const int previous = verticalScrollBar()->value();
    if (m_groups.empty()) {
        verticalScrollBar()->setRange(0, 0);
    } else {
        int y = m_categoryMargin;
        int step = 0;
        for (const auto& group : m_groups) {
            group->setVerticalPosition(y);
            y += group->totalHeight() + m_categoryMargin;
            // One step is the average row height of the first group that yields a height above
            // zero.
            if (step == 0 && group->numRows() > 0)
                step = group->contentHeight() / group->numRows();
        }
        // The fallback also keeps the page step below from dividing by zero.
        if (step == 0)
            step = 64;
        y += m_bottomMargin;
        verticalScrollBar()->setSingleStep(step);
        // A page is a whole number of steps and at least one: a viewport 500 high with steps of
        // 110 pages by 4 * 110 = 440.
        verticalScrollBar()->setPageStep(step * std::max(1, viewport()->height() / step));
        verticalScrollBar()->setRange(0, y - height());
    }
    // Keeps the scroll position through a relayout, pulled back if the content has become shorter.
    verticalScrollBar()->setValue(std::min(previous, verticalScrollBar()->maximum()));
    // Has to follow the loop above, since the rectangles are built on the vertical positions it
    // assigns.
    fillGeometryCache();
}

// Starts with an empty rectangle for each model row and fills in those of expanded groups, so rows
// in collapsed groups stay empty. Column 2 starts at x = 5 + 2 * 105 = 215.
void InstanceView::fillGeometryCache()
{
    m_geometryCache.assign(model() ? model()->rowCount() : 0, QRect());
    for (const auto& group : m_groups) {
        if (group->isCollapsed())
            continue;
        const int contentTop = group->verticalPosition() + VisualGroup::headerHeight() + headerGap;
        for (const VisualRow& row : group->rows()) {
            for (qsizetype column = 0; column < row.items.size(); ++column) {
                // The cache is indexed by model row, while the groups hold the indexes of the last
                // updateGeometries(). If the model has shrunk since then, rows past its end are
                // skipped.
                const int modelRow = row.items.at(column).row();
                if (modelRow < int(m_geometryCache.size()))
                    m_geometryCache[modelRow] =
                        QRect(QPoint(m_spacing + int(column) * (m_itemWidth + m_spacing), contentTop + row.top), row.sizes.at(column));
            }
        }
    }
}

void InstanceView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    const int perRow = int(std::floor(double(width() - m_leftMargin - m_rightMargin) / (m_itemWidth + m_spacing)));
    // With the same number of cells per row the wrapping still holds, and a new height only alters
    // the scroll range.
    if (perRow == m_currentItemsPerRow) {
        updateScrollbar();
        return;
    }
    m_currentItemsPerRow = perRow;
    // The rows are wrapped anew, so a column remembered for moving up and down means nothing any
    // more; moveCursor() takes it afresh from the current item.
    m_currentCursorColumn = -1;
    updateGeometries();
}

// An invalid index has no group name and so looks up the group with the empty name, which may
// exist. Callers that need a real item must check validity first, as moveCursor() does.
VisualGroup* InstanceView::category(const QModelIndex& index) const
{
    return category(index.data(InstanceList::GroupRole).toString());
}

VisualGroup* InstanceView::category(const QString& name) const
{
    return m_groupByName.value(name);
}

VisualGroup* InstanceView::categoryAt(const QPoint& pos, VisualGroup::HitResults& hits) const
{
    for (const auto& group : m_groups) {
        hits = group->hitScan(pos);
        if (hits != VisualGroup::NoHit)
            return group.get();
    }
    hits = VisualGroup::NoHit;
    return nullptr;
}

QRect InstanceView::geometryRect(const QModelIndex& index) const
{
    // Runs a pending layout from a const query, so that the cache matches the model before it is
    // read. The cast is needed because the layout changes the view.
    const_cast<InstanceView*>(this)->executeDelayedItemsLayout();
    if (!index.isValid() || isIndexHidden(index) || index.column() > 0)
        return QRect();
    if (index.row() >= int(m_geometryCache.size()))
        return QRect();
    return m_geometryCache[index.row()];
}

QRect InstanceView::visualRect(const QModelIndex& index) const
{
    // An empty rectangle stays empty when moved, so callers that test for intersection pass over
    // hidden items without a check of their own.
    return geometryRect(index).translated(-offset());
}

bool InstanceView::isIndexHidden(const QModelIndex& index) const
{
    const VisualGroup* group = category(index);
    return group && group->isCollapsed();
}

// Finds the expanded group whose content band holds the point, then the row by binary search, and
// tests only that row's tiles. A point in a header, in a gap between tiles or beside a short row
// gives an invalid index.
QModelIndex InstanceView::indexAt(const QPoint& point) const
{
    const_cast<InstanceView*>(this)->executeDelayedItemsLayout();
    const QPoint pos = point + offset();
    const int headerHeight = VisualGroup::headerHeight();
    for (const auto& group : m_groups) {
        const int contentTop = group->verticalPosition() + headerHeight + headerGap;
        if (group->isCollapsed() || pos.y() < contentTop || pos.y() >= contentTop + group->contentHeight())
            continue;
        const QList<VisualRow>& rows = group->rows();
        const qsizetype row = firstRowReaching(rows, pos.y() - contentTop);
        if (row == rows.size())
            return QModelIndex();
        for (const QModelIndex& index : rows.at(row).items) {
            if (geometryRect(index).contains(pos))
                return index;
        }
        return QModelIndex();
    }
    return QModelIndex();
}

void InstanceView::scrollContentsBy(int dx, int dy)
{
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

void InstanceView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const QRect rect = visualRect(index);
    // An item already in full view is repainted without scrolling; the other hints move it even
    // then.
    if (hint == EnsureVisible && viewport()->rect().contains(rect)) {
        viewport()->update(rect);
        return;
    }
    verticalScrollBar()->setValue(verticalScrollToValue(rect, hint));
}

// Turns a rectangle in viewport coordinates into a scroll bar value that leaves m_spacing of room
// at the edge. For an item above the view, value 300 and top -40 give 300 - 40 - 5 = 255. The
// result may lie outside the range; the scroll bar's setValue() clamps it.
int InstanceView::verticalScrollToValue(const QRect& rect, ScrollHint hint) const
{
    const int value = verticalScrollBar()->value();
    const int bottom = viewport()->height() - 1;
    const int gap = m_spacing;
    if (hint == PositionAtTop || (hint == EnsureVisible && rect.top() < 0))
        return value + rect.top() - gap;
    // The smaller distance wins, so an item taller than the viewport shows its top and not its
    // bottom. In a viewport 400 high, an item from 350 to 459 scrolls by min(345, 65) = 65, and
    // one from 100 to 599 by min(95, 205) = 95.
    if (hint == PositionAtBottom || (hint == EnsureVisible && rect.bottom() > bottom))
        return value + std::min(rect.top() - gap, rect.bottom() + gap - bottom);
    // Half the free space goes above the item: in a viewport 400 high, an item from 500 to 599
    // scrolls by 495 - (495 - 604 + 399) / 2 = 350 and ends up from 150 to 249.
    if (hint == PositionAtCenter)
        return value + (rect.top() - gap) - ((rect.top() - gap) - (rect.bottom() + gap) + bottom) / 2;
    return value;
}

int InstanceView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int InstanceView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool InstanceView::isEnabledItem(const QModelIndex& index) const
{
    return model() && (model()->flags(index) & Qt::ItemIsEnabled);
}

void InstanceView::paintEvent(QPaintEvent* event)
{
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    // Painted first, so that headers and tiles lie over the picture.
    if (m_catPainter)
        m_catPainter->paint(&painter, QRect(0, 0, viewport()->width(), viewport()->height()));

    const QStyleOptionViewItem option = viewItemOption();
    if (!model() || model()->rowCount() == 0) {
        paintWelcome(painter, event->rect());
        return;
    }
    paintHeaders(painter, option, event->rect());
    paintItems(painter, option, event->rect());
}

void InstanceView::paintHeaders(QPainter& painter, const QStyleOptionViewItem& option, const QRect& exposed)
{
    QStyleOptionViewItem header = option;
    for (const auto& group : m_groups) {
        const int y = group->verticalPosition() - verticalOffset();
        // The rectangle spans the whole group, header and rows. Its corners are inclusive, hence
        // the - 1 on the height.
        header.rect = QRect(QPoint(m_leftMargin, y), QPoint(viewport()->width() - m_rightMargin, y + group->totalHeight() - 1));
        if (header.rect.intersects(exposed))
            group->drawHeader(&painter, header);
    }
}

// Only the tiles that meet the exposed area are painted.
void InstanceView::paintItems(QPainter& painter, const QStyleOptionViewItem& option, const QRect& exposed)
{
    // Rows are compared in content coordinates, while the tiles themselves are tested and painted
    // in viewport coordinates.
    const QRect area = exposed.translated(offset());
    for (const auto& group : m_groups) {
        const int contentTop = group->verticalPosition() + VisualGroup::headerHeight() + headerGap;
        if (group->isCollapsed() || contentTop > area.bottom() || contentTop + group->contentHeight() <= area.top())
            continue;
        const QList<VisualRow>& rows = group->rows();
        // Starts at the first row that reaches into the area and stops at the first that begins
        // below it. When the group starts inside the area the difference is negative and painting
        // begins at row 0.
        for (qsizetype row = firstRowReaching(rows, area.top() - contentTop); row < rows.size(); ++row) {
            if (contentTop + rows.at(row).top > area.bottom())
                break;
            for (const QModelIndex& index : rows.at(row).items) {
                // A fresh copy for each tile, so that the state flags of one do not carry over to
                // the next.
                QStyleOptionViewItem item = option;
                item.rect = visualRect(index);
                if (!item.rect.intersects(exposed))
                    continue;
                item.features |= QStyleOptionViewItem::WrapText;
                const Qt::ItemFlags flags = model()->flags(index);
                if ((flags & Qt::ItemIsSelectable) && selectionModel() && selectionModel()->isSelected(index))
                    item.state |= QStyle::State_Selected;
                if (index == currentIndex())
                    item.state |= QStyle::State_HasFocus;
                if (!(flags & Qt::ItemIsEnabled))
                    item.state &= ~QStyle::State_Enabled;
                itemDelegate()->paint(&painter, item, index);
            }
        }
    }
}

void InstanceView::paintWelcome(QPainter& painter, const QRect& exposed) const
{
    painter.save();
    const QString text = tr("Welcome!") + QLatin1Char('\n') + tr("Click \"Add Instance\" to get started.");
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("sans"), 20);
    font.setWeight(QFont::Bold);
    painter.setFont(font);

    const QRect frame = viewport()->geometry();
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter;
    const QRect bounds(QPoint(frame.left() + 10, 10), QPoint(frame.right() - 10, viewport()->height() - 11));
    QRect box = QFontMetrics(font).boundingRect(bounds, flags, text);
    // Centres the box on the viewport. The - 1 terms are there because right() and the last pixel
    // row are inclusive: for a frame from 0 to 799 and a box 301 wide, the left edge is 399 - 150
    // = 249 and the right one 549.
    box.moveTopLeft(
        QPoint((frame.left() + frame.right()) / 2 - (box.width() - 1) / 2, (viewport()->height() - 1) / 2 - (box.height() - 1) / 2));
    const QRect background = box.adjusted(-10, -10, 10, 10);
    if (exposed.intersects(background)) {
        QColor outline = QApplication::palette().color(QPalette::Base);
        outline.setAlpha(190);
        // Fill and text swap the palette's usual roles, text colour behind and base colour in
        // front, so the contrast holds in light and dark themes alike.
        painter.setBrush(QBrush(QApplication::palette().color(QPalette::WindowText)));
        painter.setPen(outline);
        painter.drawRoundedRect(background, 5, 5, Qt::AbsoluteSize);
        painter.drawText(box, flags, text);
    }
    painter.restore();
}

void InstanceView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // Tells assistive tools that focus has moved, naming the item by its row; skipped when none is
    // listening.
    if (QAccessible::isActive() && current.isValid()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

// Selection

QRegion InstanceView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column)
                region += visualRect(model()->index(row, column, rootIndex()));
        }
    }
    return region;
}

// The command is issued once for each tile that meets the rectangle. The mouse handlers pass a
// single pixel, so ClearAndSelect leaves the tile under the pointer selected. If no tile is met
// the selection stays as it was.
void InstanceView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    executeDelayedItemsLayout();
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (visualRect(index).intersects(rect))
            selectionModel()->select(index, command);
    }
}

// Keyboard cursor

int InstanceView::groupIndexOf(const VisualGroup* group) const
{
    // A null group matches none and gives -1, which moveCursor() relies on when there is no
    // current item.
    const auto found = std::find_if(m_groups.cbegin(), m_groups.cend(), [group](const auto& each) { return each.get() == group; });
    return found == m_groups.cend() ? -1 : int(found - m_groups.cbegin());
}

const VisualGroup* InstanceView::nearestExpandedGroup(int groupIndex, int step) const
{
    for (int i = groupIndex + step; i >= 0 && i < int(m_groups.size()); i += step) {
        if (!m_groups[i]->isCollapsed())
            return m_groups[i].get();
    }
    return nullptr;
}

// The row's item at the remembered column, or its last item when the row is shorter.
QModelIndex InstanceView::itemAtColumn(const VisualRow& row) const
{
    if (row.items.isEmpty())
        return QModelIndex();
    // With column 4 remembered, a row of 3 items gives its item 2. The remembered column is left
    // alone, so moving on to a longer row returns to column 4. It must not be negative here;
    // moveCursor() sees to that.
    return row.items.at(std::min<qsizetype>(m_currentCursorColumn, row.items.size() - 1));
}

// Past the first or last row the cursor enters the nearest expanded group on that side: its first
// row going down, its last going up. With no such group it stays put.
QModelIndex InstanceView::cursorUpDown(const VisualGroup* group, int groupIndex, int row, bool down) const
{
    const int next = down ? row + 1 : row - 1;
    if (next >= 0 && next < group->numRows())
        return itemAtColumn(group->rows().at(next));
    const VisualGroup* other = nearestExpandedGroup(groupIndex, down ? 1 : -1);
    if (!other || other->rows().isEmpty())
        return currentIndex();
    const QModelIndex target = itemAtColumn(down ? other->rows().first() : other->rows().last());
    return target.isValid() ? target : currentIndex();
}

// At the end of a row the cursor wraps to the next row, and after the last row to the next
// expanded group; leftwards it does the reverse.
QModelIndex InstanceView::cursorLeftRight(const VisualGroup* group, int groupIndex, int column, int row, bool right)
{
    const QList<VisualRow>& rows = group->rows();
    QModelIndex target;
    if (right) {
        if (column + 1 < rows.at(row).items.size()) {
            target = rows.at(row).items.at(column + 1);
        } else if (row + 1 < rows.size() && !rows.at(row + 1).items.isEmpty()) {
            target = rows.at(row + 1).items.first();
        } else if (const VisualGroup* other = nearestExpandedGroup(groupIndex, 1); other && !other->rows().first().items.isEmpty()) {
            target = other->rows().first().items.first();
        }
    } else {
        if (column > 0) {
            target = rows.at(row).items.at(column - 1);
        } else if (row > 0) {
            target = rows.at(row - 1).items.last();
        } else if (const VisualGroup* other = nearestExpandedGroup(groupIndex, -1); other && !other->rows().last().items.isEmpty()) {
            target = other->rows().last().items.last();
        }
    }
    if (!target.isValid())
        return currentIndex();
    // A sideways move sets a new column for later moves up and down, unlike those moves
    // themselves.
    m_currentCursorColumn = category(target)->positionOf(target).first;
    return target;
}

QModelIndex InstanceView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const QModelIndex current = currentIndex();
    VisualGroup* group = current.isValid() ? category(current) : nullptr;
    const int groupIndex = groupIndexOf(group);
    if (groupIndex < 0)
        return current;
    const auto [column, row] = group->positionOf(current);
    // A negative column means none is remembered, after a relayout to another width or a press on
    // another item.
    if (m_currentCursorColumn < 0)
        m_currentCursorColumn = column;

    switch (cursorAction) {
        case MoveUp:
            return cursorUpDown(group, groupIndex, row, false);
        case MoveDown:
            return cursorUpDown(group, groupIndex, row, true);
        case MoveLeft:
            return cursorLeftRight(group, groupIndex, column, row, false);
        case MoveRight:
            return cursorLeftRight(group, groupIndex, column, row, true);
        // Home and End go to the ends of the current row, not of the list, and make that end the
        // remembered column.
        case MoveHome:
            m_currentCursorColumn = 0;
            return group->rows().at(row).items.first();
        case MoveEnd:
            m_currentCursorColumn = int(group->rows().at(row).items.size()) - 1;
            return group->rows().at(row).items.last();
        default:
            return current;
    }
}

// Mouse

void InstanceView::mousePressEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QPoint visual = event->position().toPoint();
    const QPoint pos = visual + offset();
    // Kept as a persistent index, so that it follows its row if the model changes before the
    // release.
    m_pressedIndex = indexAt(visual);
    m_pressedAlreadySelected = selectionModel() && selectionModel()->isSelected(m_pressedIndex);
    // In content coordinates, so the press stays on the same spot of the content if the view
    // scrolls before a drag begins.
    m_pressedPosition = pos;

    if (event->button() == Qt::LeftButton) {
        VisualGroup::HitResults hits;
        m_pressedCategory = categoryAt(pos, hits);
        if (hits & VisualGroup::ToggleHit) {
            // The direction is settled at the press and carried out at the release, so nothing is
            // toggled yet.
            setState(m_pressedCategory->isCollapsed() ? ExpandingState : CollapsingState);
            event->accept();
            return;
        }
    }

    const QModelIndex index = m_pressedIndex;
    if (index.isValid() && isEnabledItem(index)) {
        if (index != currentIndex())
            m_currentCursorColumn = -1;
        const bool autoScroll = hasAutoScroll();
        // Making an item current would otherwise scroll it fully into view and move the tiles
        // under the pointer in the middle of a click.
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(autoScroll);
        setSelection(QRect(visual, QSize(1, 1)), QItemSelectionModel::ClearAndSelect);
        emit pressed(index);
        return;
    }
    // Changes nothing, but completes a pending selection.
    if (selectionModel())
        selectionModel()->select(QModelIndex(), QItemSelectionModel::Select);
}

void InstanceView::mouseMoveEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QPoint visual = event->position().toPoint();
    if (state() == ExpandingState || state() == CollapsingState)
        return;
    // The drag starts once the pointer is far enough from the press. With a distance of 10, a move
    // by 6 across and 5 down adds up to 11 and starts it.
    if (state() == DraggingState) {
        if ((visual - (m_pressedPosition - offset())).manhattanLength() > QApplication::startDragDistance()) {
            // Cleared before startDrag(), which does not return until the drag is over, so that no
            // later release counts as a click on this item.
            m_pressedIndex = QModelIndex();
            startDrag(model()->supportedDragActions());
            setState(NoState);
            stopAutoScroll();
        }
        return;
    }
    if (m_pressedIndex.isValid() && state() != DragSelectingState) {
        // The pressed index outlives the release, so a move with no button held must not start a
        // drag.
        if (event->buttons() == Qt::NoButton)
            return;
        if (selectionModel() && !selectionModel()->selectedIndexes().isEmpty()) {
            setState(DraggingState);
            return;
        }
    }
    // Reached when the press hit no item or nothing is selected: the selection then follows the
    // pointer from tile to tile.
    if ((event->buttons() & Qt::LeftButton) && selectionModel()) {
        setState(DragSelectingState);
        setSelection(QRect(visual, QSize(1, 1)), QItemSelectionModel::ClearAndSelect);
        const QModelIndex index = indexAt(visual);
        if (index.isValid() && index != currentIndex() && isEnabledItem(index))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void InstanceView::toggleGroupOnRelease(VisualGroup* group)
{
    const bool collapse = state() == CollapsingState;
    // Set before the relayout, which builds the new group from this one.
    group->setCollapsed(collapse);
    emit groupStateChanged(group->text(), collapse);
    // Replaces the group objects, so group must not be used from here on; its text has been read
    // for the signal above.
    updateGeometries();
    viewport()->update();
}

void InstanceView::mouseReleaseEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QPoint visual = event->position().toPoint();
    const QPoint pos = visual + offset();
    const QModelIndex index = indexAt(visual);

    if (event->button() == Qt::LeftButton && m_pressedCategory) {
        VisualGroup::HitResults hits;
        VisualGroup* group = categoryAt(pos, hits);
        // Releasing over another group, or over none, cancels the toggle.
        if (group == m_pressedCategory && (state() == ExpandingState || state() == CollapsingState)) {
            toggleGroupOnRelease(group);
            event->accept();
            m_pressedCategory = nullptr;
            setState(NoState);
            return;
        }
    }

    setState(NoState);
    // A click needs press and release on the same item.
    if (!index.isValid() || index != m_pressedIndex)
        return;
    if (event->button() == Qt::LeftButton)
        emit clicked(index);
    QStyleOptionViewItem option = viewItemOption();
    if (m_pressedAlreadySelected)
        option.state |= QStyle::State_Selected;
    // Styles that activate on a single click do so here; for the others mouseDoubleClickEvent()
    // emits the signal, so one double click does not activate through both paths.
    if (isEnabledItem(index) && style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, &option, this))
        emit activated(index);
}

void InstanceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && isEnabledItem(index) && index == m_pressedIndex) {
        emit doubleClicked(index);
        QStyleOptionViewItem option = viewItemOption();
        if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, &option, this))
            emit activated(index);
        return;
    }
    // A double click elsewhere than on the item last pressed counts as another press, so two quick
    // clicks on a group's header toggle it twice.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    mousePressEvent(&press);
}

// Dragging

QList<std::pair<QRect, QModelIndex>> InstanceView::draggablePaintPairs(const QModelIndexList& indexes, QRect* rect) const
{
    QList<std::pair<QRect, QModelIndex>> pairs;
    for (const QModelIndex& index : indexes) {
        const QRect current = geometryRect(index);
        // rect grows to the union of the tiles in content coordinates. It is added to, not reset,
        // so the caller must pass an empty one.
        pairs.append({current, index});
        *rect |= current;
    }
    return pairs;
}

QPixmap InstanceView::renderToPixmap(const QModelIndexList& indexes, QRect* rect) const
{
    const auto pairs = draggablePaintPairs(indexes, rect);
    if (pairs.isEmpty())
        return QPixmap();
    QPixmap pixmap(rect->size());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionViewItem option = viewItemOption();
    option.state |= QStyle::State_Selected;
    for (const auto& [itemRect, index] : pairs) {
        // Moves the tiles so that the union's corner becomes the pixmap's origin: with tiles at
        // (5, 40) and (110, 40), they are drawn at (0, 0) and (105, 0).
        option.rect = itemRect.translated(-rect->topLeft());
        itemDelegate()->paint(&painter, option, index);
    }
    return pixmap;
}

void InstanceView::startDrag(Qt::DropActions supportedActions)
{
    executeDelayedItemsLayout();
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    QRect rect;
    const QPixmap pixmap = renderToPixmap(indexes, &rect);
    auto* drag = new QDrag(this);
    drag->setPixmap(pixmap);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    // Both points are in content coordinates, so the picture stays under the pointer at the spot
    // where it was grabbed.
    drag->setHotSpot(m_pressedPosition - rect.topLeft());
    // The view's default action is proposed only if the model supports it; otherwise the choice is
    // left to Qt.
    Qt::DropAction defaultAction = Qt::IgnoreAction;
    if (defaultDropAction() != Qt::IgnoreAction && (supportedActions & defaultDropAction()))
        defaultAction = defaultDropAction();
    drag->exec(supportedActions, defaultAction);
}

// Drops

void InstanceView::dragEnterEvent(QDragEnterEvent* event)
{
    executeDelayedItemsLayout();
    viewport()->update();
    event->accept();
}

void InstanceView::dragMoveEvent(QDragMoveEvent* event)
{
    executeDelayedItemsLayout();
    viewport()->update();
    event->accept();
}

void InstanceView::dragLeaveEvent(QDragLeaveEvent* event)
{
    executeDelayedItemsLayout();
    viewport()->update();
    event->accept();
}

bool InstanceView::dragIsFromHere(const QDropEvent* event) const
{
    return event->source() == this;
}

std::pair<VisualGroup*, VisualGroup::HitResults> InstanceView::rowDropPos(const QPoint& point) const
{
    VisualGroup::HitResults hits;
    VisualGroup* group = categoryAt(point + offset(), hits);
    return {group, hits};
}

// A group with an empty name gives the same answer as no group at all, so callers cannot tell the
// two apart.
QString InstanceView::groupNameAt(const QPoint& point)
{
    executeDelayedItemsLayout();
    VisualGroup::HitResults hits;
    const VisualGroup* group = categoryAt(point + offset(), hits);
    return group ? group->text() : QString();
}

void InstanceView::dropEvent(QDropEvent* event)
{
    executeDelayedItemsLayout();
    stopAutoScroll();
    setState(NoState);

    if (dragIsFromHere(event)) {
        if (!(event->dropAction() & Qt::MoveAction))
            return;
        const auto [group, hits] = rowDropPos(event->position().toPoint());
        if (!group) {
            viewport()->update();
            return;
        }
        // A payload that is not UTF-8 names no instance.
        QStringDecoder decode(QStringDecoder::Utf8);
        // The decoder works lazily and holds a view of a temporary byte array. Storing the result
        // as a QString, not as auto, forces the decoding while those bytes exist and before
        // hasError() is read.
        const QString id = decode(event->mimeData()->data(instanceIdMimeType));
        const Application* app = launcherApplication();
        if (!decode.hasError() && app && app->instances())
            app->instances()->setInstanceGroup(id, group->text());
        event->setDropAction(Qt::MoveAction);
        event->accept();
        updateGeometries();
        viewport()->update();
        return;
    }
    // Drags from elsewhere are taken only as URLs, and what becomes of them is up to the listener
    // of droppedURLs().
    if (event->mimeData()->hasUrls()) {
        event->accept();
        emit droppedURLs(event->mimeData()->urls());
    }
}
