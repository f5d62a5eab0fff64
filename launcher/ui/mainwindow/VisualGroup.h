#pragma once

#include <QFlags>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QSize>
#include <QString>

class InstanceView;
class QPainter;
class QPoint;
class QStyleOptionViewItem;

// One line of cells of a group.
struct VisualRow {
    QModelIndexList items;
    // The delegate's size of each item, in the order of items.
    QList<QSize> sizes;
    int height = 0;
    // Relative to the start of the group's content.
    int top = 0;
};

// The layout record of one group of the instance grid: which model rows belong to it, how they break
// into rows, its heights and position, its hit test and its header.
class VisualGroup {
public:
    enum HitResult {
        NoHit = 0x0,
        ToggleHit = 0x2,
        HeaderHit = 0x4,
        BodyHit = 0x8,
    };
    Q_DECLARE_FLAGS(HitResults, HitResult)

    VisualGroup(const QString& text, InstanceView* view);
    // Keeps the other group's view, name and collapsed flag; no rows.
    explicit VisualGroup(const VisualGroup* other);

    // The height of a header: the bold application font's height + 12.
    static int headerHeight();

    QString text() const { return m_text; }
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed) { m_collapsed = collapsed; }
    int verticalPosition() const { return m_verticalPosition; }
    void setVerticalPosition(int position) { m_verticalPosition = position; }
    const QList<VisualRow>& rows() const { return m_rows; }

    // The model's column-0 indexes whose group is exactly this name, in model order.
    QModelIndexList items() const;
    // Breaks items() into rows of the view's current items per row.
    void update();
    // The same for items the caller has collected already.
    void update(const QModelIndexList& items);

    // (column, row) of the index; (0, 0) with a warning when it is not in this group.
    QPair<int, int> positionOf(const QModelIndex& index) const;
    int rowTopOf(const QModelIndex& index) const;
    int rowHeightOf(const QModelIndex& index) const;
    int numRows() const { return int(m_rows.size()); }
    int contentHeight() const;
    int totalHeight() const;

    // What a point in content coordinates hits of this group.
    HitResults hitScan(const QPoint& pos) const;
    void drawHeader(QPainter* painter, const QStyleOptionViewItem& option) const;

private:
    InstanceView* m_view;
    QString m_text;
    bool m_collapsed = false;
    QList<VisualRow> m_rows;
    int m_verticalPosition = 0;
    // Model row to (column, row), so a lookup need not walk the rows.
    QHash<int, QPair<int, int>> m_positions;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VisualGroup::HitResults)
