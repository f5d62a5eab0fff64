#pragma once

#include <QAbstractItemView>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/mainwindow/VisualGroup.h"

class CatPainter;

// The instance grid: the instances of its model in collapsible named groups, each a header followed by
// rows of fixed-pitch cells that the item delegate paints. It lays out, scrolls, hit-tests and paints by
// itself; activating, renaming and the context menu are left to whoever listens to its signals.
class InstanceView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit InstanceView(QWidget* parent = nullptr);
    ~InstanceView() override;

    // Asked for the initial collapsed state of a group the view has not shown before.
    void setGroupCollapsedSource(std::function<bool(const QString&)> source);
    // Shows or hides the background picture of the current background pack.
    void setPaintCat(bool visible);

    int itemWidth() const { return m_itemWidth; }
    int leftMargin() const { return m_leftMargin; }
    int currentItemsPerRow() const { return m_currentItemsPerRow; }
    int contentWidth() const;
    int calculateItemsPerRow() const;
    QPoint offset() const;
    // An option filled as the view fills it for its delegate.
    QStyleOptionViewItem viewItemOption() const;

    VisualGroup* category(const QModelIndex& index) const;
    VisualGroup* category(const QString& name) const;
    // The first group a content point hits, with what it hits; null and NoHit for none.
    VisualGroup* categoryAt(const QPoint& pos, VisualGroup::HitResults& hits) const;
    // The group under a viewport point, header or body; empty for none.
    QString groupNameAt(const QPoint& point);
    std::pair<VisualGroup*, VisualGroup::HitResults> rowDropPos(const QPoint& point) const;

    // In content coordinates; empty for invalid, hidden and non-zero-column indexes.
    QRect geometryRect(const QModelIndex& index) const;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void setModel(QAbstractItemModel* model) override;

    QPixmap renderToPixmap(const QModelIndexList& indexes, QRect* rect) const;
    QList<std::pair<QRect, QModelIndex>> draggablePaintPairs(const QModelIndexList& indexes, QRect* rect) const;

Q_SIGNALS:
    void droppedURLs(QList<QUrl> urls);
    void groupStateChanged(QString group, bool collapsed);

public Q_SLOTS:
    void updateGeometries() override;

protected Q_SLOTS:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void modelReset();
    void rowsRemoved();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void startDrag(Qt::DropActions supportedActions) override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

    // Whether a drop comes from a drag this view started.
    virtual bool dragIsFromHere(const QDropEvent* event) const;

private:
    void updateScrollbar();
    void fillGeometryCache();
    int verticalScrollToValue(const QRect& rect, ScrollHint hint) const;
    int groupIndexOf(const VisualGroup* group) const;
    QModelIndex cursorUpDown(const VisualGroup* group, int groupIndex, int row, bool down) const;
    QModelIndex cursorLeftRight(const VisualGroup* group, int groupIndex, int column, int row, bool right);
    // The nearest expanded group before (step -1) or after (step 1) the one at groupIndex.
    const VisualGroup* nearestExpandedGroup(int groupIndex, int step) const;
    QModelIndex itemAtColumn(const VisualRow& row) const;
    void paintHeaders(QPainter& painter, const QStyleOptionViewItem& option, const QRect& exposed);
    void paintItems(QPainter& painter, const QStyleOptionViewItem& option, const QRect& exposed);
    void paintWelcome(QPainter& painter, const QRect& exposed) const;
    void toggleGroupOnRelease(VisualGroup* group);
    bool isEnabledItem(const QModelIndex& index) const;

    std::vector<std::unique_ptr<VisualGroup>> m_groups;
    QHash<QString, VisualGroup*> m_groupByName;
    std::function<bool(const QString&)> m_groupCollapsedSource;
    int m_leftMargin = 5;
    int m_rightMargin = 5;
    int m_bottomMargin = 5;
    int m_categoryMargin = 5;
    int m_spacing = 5;
    int m_itemWidth = 100;
    int m_currentItemsPerRow = -1;
    int m_currentCursorColumn = -1;
    // Every model row's rectangle in content coordinates, for the current layout pass; empty for rows
    // the layout did not place.
    std::vector<QRect> m_geometryCache;
    CatPainter* m_catPainter = nullptr;
    QPoint m_pressedPosition;
    QPersistentModelIndex m_pressedIndex;
    bool m_pressedAlreadySelected = false;
    VisualGroup* m_pressedCategory = nullptr;
};
