/*
 * Presents an item view to assistive technology as a list that also answers table queries. Cells
 * are addressed by one logical index, row by row; child() creates their interfaces on demand and
 * keeps the ids in m_childIds, which the lookups by position, point and selection all share. Row
 * and column selection go through common line helpers that follow the view's selection mode and
 * behavior. Since the cache is keyed by position, modelChange() has to be told of structural
 * changes in the model, or cached ids would stand for the wrong cells.
 */
#include "ui/mainwindow/AccessibleInstanceView.h"

#include "ui/mainwindow/AccessibleInstanceViewItem.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QItemSelectionModel>
#include <QWidget>

AccessibleInstanceView::AccessibleInstanceView(QWidget* widget) : QAccessibleObject(widget) {}

AccessibleInstanceView::~AccessibleInstanceView()
{
    deleteCachedInterfaces();
}

// The interfaces are registered with QAccessible, so they are deleted through it by id and not
// with delete. The map is cleared afterwards because its ids no longer name anything.
void AccessibleInstanceView::deleteCachedInterfaces()
{
    for (const QAccessible::Id id : std::as_const(m_childIds))
        QAccessible::deleteAccessibleInterface(id);
    m_childIds.clear();
}

// Null once the widget is gone or if it is no item view. isValid() reports just that; the other
// methods use the result unchecked and so need a valid interface.
QAbstractItemView* AccessibleInstanceView::view() const
{
    return qobject_cast<QAbstractItemView*>(object());
}

// Cells are numbered along the rows: with 3 columns, row 2, column 1 is 2 * 3 + 1 = 7. child()
// reverses this, so the two must use the same column count. Without a model or for an invalid
// index the result is -1.
int AccessibleInstanceView::logicalIndex(const QModelIndex& index) const
{
    if (!view()->model() || !index.isValid())
        return -1;
    return index.row() * view()->model()->columnCount(view()->rootIndex()) + index.column();
}

bool AccessibleInstanceView::isValid() const
{
    return view();
}

QAccessible::Role AccessibleInstanceView::role() const
{
    return QAccessible::List;
}

QAccessible::State AccessibleInstanceView::state() const
{
    return {};
}

QString AccessibleInstanceView::text(QAccessible::Text t) const
{
    // Requests for a kind of text other than the description are answered with the name.
    return t == QAccessible::Description ? view()->accessibleDescription() : view()->accessibleName();
}

QRect AccessibleInstanceView::rect() const
{
    // A hidden view has an empty rectangle; otherwise the result is in screen coordinates, as
    // accessibility clients expect.
    if (!view()->isVisible())
        return QRect();
    return QRect(view()->mapToGlobal(QPoint(0, 0)), view()->size());
}

QAccessibleInterface* AccessibleInstanceView::parent() const
{
    QObject* parentObject = view()->parent();
    return parentObject ? QAccessible::queryAccessibleInterface(parentObject) : nullptr;
}

int AccessibleInstanceView::childCount() const
{
    const QAbstractItemModel* model = view()->model();
    // Counts cells, not rows: 4 rows of 3 columns make 12 children, with logical indices 0 to 11.
    return model ? model->rowCount(view()->rootIndex()) * model->columnCount(view()->rootIndex()) : 0;
}

QAccessibleInterface* AccessibleInstanceView::child(int logical) const
{
    const QAbstractItemModel* model = view()->model();
    if (!model)
        return nullptr;
    // A cell asked for before keeps its interface and id, so clients see the same object for it
    // each time until modelChange() drops it.
    const auto cached = m_childIds.constFind(logical);
    if (cached != m_childIds.cend())
        return QAccessible::accessibleInterface(*cached);
    const int columns = model->columnCount(view()->rootIndex());
    // With 3 columns, 7 gives row 7 / 3 = 2 and column 7 % 3 = 1. The test for zero columns avoids
    // a division by zero; the model then decides whether the index is valid.
    const int row = columns > 0 ? logical / columns : logical;
    const int column = columns > 0 ? logical % columns : 0;
    const QModelIndex index = model->index(row, column, view()->rootIndex());
    if (!index.isValid()) {
        qWarning("AccessibleInstanceView::child: Invalid index at: %d %d", row, column);
        return nullptr;
    }
    // Registering hands the interface over to QAccessible, and only its id is kept here. An
    // invalid index returned earlier, so it leaves no entry in the cache.
    auto* cell = new AccessibleInstanceViewItem(view(), index);
    m_childIds.insert(logical, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int AccessibleInstanceView::indexOfChild(const QAccessibleInterface* iface) const
{
    // The parent test comes before the cast below: a cell or list item belonging to another view
    // must not be given a position in this one.
    if (!view()->model() || !iface || iface->parent() != this)
        return -1;
    switch (iface->role()) {
        case QAccessible::Cell:
        case QAccessible::ListItem:
            return logicalIndex(static_cast<const AccessibleInstanceViewItem*>(iface)->modelIndex());
        case QAccessible::Pane:
            return 0;
        default:
            qWarning() << "AccessibleInstanceView::indexOfChild has a child with unknown role..." << iface->role()
                       << iface->text(QAccessible::Name);
            return -1;
    }
}

QAccessibleInterface* AccessibleInstanceView::childAt(int x, int y) const
{
    // indexAt() expects viewport coordinates, while mapFromGlobal() gives those of the view.
    // Subtracting the viewport's offset inside the view makes up for a frame or margins around it.
    const QPoint viewportOffset = view()->viewport()->mapTo(view(), QPoint(0, 0));
    const QPoint local = view()->mapFromGlobal(QPoint(x, y) - viewportOffset);
    const QModelIndex index = view()->indexAt(local);
    return index.isValid() ? child(logicalIndex(index)) : nullptr;
}

void* AccessibleInstanceView::interface_cast(QAccessible::InterfaceType type)
{
    // The caller receives an untyped pointer, so the cast to the table base must happen here: with
    // several base classes that part can lie at another address than this object.
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
}

QAccessibleInterface* AccessibleInstanceView::cellAt(int row, int column) const
{
    if (!view()->model())
        return nullptr;
    const QModelIndex index = view()->model()->index(row, column, view()->rootIndex());
    if (!index.isValid()) {
        qWarning() << "AccessibleInstanceView::cellAt: invalid index:" << index << "for" << view();
        return nullptr;
    }
    // Going through child() makes table and list access return the same cached interface for a
    // cell.
    return child(logicalIndex(index));
}

QAccessibleInterface* AccessibleInstanceView::caption() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleInstanceView::summary() const
{
    return nullptr;
}

QString AccessibleInstanceView::columnDescription(int column) const
{
    const QAbstractItemModel* model = view()->model();
    return model ? model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

QString AccessibleInstanceView::rowDescription(int row) const
{
    const QAbstractItemModel* model = view()->model();
    return model ? model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString() : QString();
}

int AccessibleInstanceView::columnCount() const
{
    return view()->model() ? 1 : 0;
}

int AccessibleInstanceView::rowCount() const
{
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

int AccessibleInstanceView::selectedCellCount() const
{
    return view()->selectionModel() ? int(view()->selectionModel()->selectedIndexes().size()) : 0;
}

int AccessibleInstanceView::selectedColumnCount() const
{
    // selectedColumns(0) returns a column only when all its rows are selected, represented by its
    // index in row 0. Single selected cells therefore count in selectedCellCount() but not
    // necessarily here.
    return view()->selectionModel() ? int(view()->selectionModel()->selectedColumns(0).size()) : 0;
}

int AccessibleInstanceView::selectedRowCount() const
{
    // The counterpart for rows: a row counts when all its columns are selected, and column 0
    // stands for it.
    return view()->selectionModel() ? int(view()->selectionModel()->selectedRows(0).size()) : 0;
}

QList<QAccessibleInterface*> AccessibleInstanceView::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (!view()->selectionModel())
        return cells;
    // Cells not yet asked for get their interface created here, so reading a large selection also
    // fills the cache.
    for (const QModelIndex& index : view()->selectionModel()->selectedIndexes())
        cells.append(child(logicalIndex(index)));
    return cells;
}

QList<int> AccessibleInstanceView::selectedColumns() const
{
    QList<int> columns;
    if (!view()->selectionModel())
        return columns;
    for (const QModelIndex& index : view()->selectionModel()->selectedColumns(0))
        columns.append(index.column());
    return columns;
}

QList<int> AccessibleInstanceView::selectedRows() const
{
    QList<int> rows;
    if (!view()->selectionModel())
        return rows;
    for (const QModelIndex& index : view()->selectionModel()->selectedRows(0))
        rows.append(index.row());
    return rows;
}

bool AccessibleInstanceView::isColumnSelected(int column) const
{
    return view()->selectionModel() && view()->selectionModel()->isColumnSelected(column, QModelIndex());
}

bool AccessibleInstanceView::isRowSelected(int row) const
{
    return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, QModelIndex());
}

// Rows and columns are selected alike; a "line" is a row under Qt::Vertical and a column under Qt::Horizontal.
QModelIndex AccessibleInstanceView::lineIndex(Qt::Orientation orientation, int line) const
{
    const bool rows = orientation == Qt::Vertical;
    return view()->model()->index(rows ? line : 0, rows ? 0 : line, view()->rootIndex());
}

// Uses the selection model unchecked; selectLine() and unselectLine() test for one before they
// call this.
bool AccessibleInstanceView::isLineSelected(Qt::Orientation orientation, int line) const
{
    QItemSelectionModel* selection = view()->selectionModel();
    return orientation == Qt::Vertical ? selection->isRowSelected(line, view()->rootIndex())
                                       : selection->isColumnSelected(line, view()->rootIndex());
}

bool AccessibleInstanceView::selectLine(Qt::Orientation orientation, int line)
{
    if (!view()->model() || !view()->selectionModel())
        return false;
    const bool rows = orientation == Qt::Vertical;
    const QModelIndex index = lineIndex(orientation, line);
    const QAbstractItemView::SelectionBehavior own = rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectColumns;
    const QAbstractItemView::SelectionBehavior other = rows ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows;
    // A view that selects whole columns cannot take a row, nor one that selects whole rows a
    // column. A line outside the model is refused here too.
    if (!index.isValid() || view()->selectionBehavior() == other)
        return false;
    const bool neighbourSelected = (line > 0 && isLineSelected(orientation, line - 1)) || isLineSelected(orientation, line + 1);
    switch (view()->selectionMode()) {
        case QAbstractItemView::NoSelection:
            return false;
        case QAbstractItemView::SingleSelection:
            // A view that selects single items can take the line only if it is one cell long by
            // this class's own row or column count.
            if (view()->selectionBehavior() != own && (rows ? columnCount() : rowCount()) > 1)
                return false;
            // A single row is selected alone; a single column goes on as in a contiguous view.
            if (rows || !neighbourSelected)
                view()->clearSelection();
            break;
        // The selection has to stay one run. With rows 2 and 3 selected, row 4 has a selected
        // neighbour and extends the run to 2 to 4; row 6 has none, so the old run is cleared and
        // row 6 stands alone.
        case QAbstractItemView::ContiguousSelection:
            if (!neighbourSelected)
                view()->clearSelection();
            break;
        default:
            break;
    }
    // The Rows or Columns flag widens the single index to its whole line. Select only adds, so
    // what remains of an earlier selection was decided by the clearing above.
    view()->selectionModel()->select(index,
                                     QItemSelectionModel::Select | (rows ? QItemSelectionModel::Rows : QItemSelectionModel::Columns));
    return true;
}

bool AccessibleInstanceView::unselectLine(Qt::Orientation orientation, int line)
{
    if (!view()->model() || !view()->selectionModel())
        return false;
    const bool rows = orientation == Qt::Vertical;
    const QModelIndex index = lineIndex(orientation, line);
    if (!index.isValid())
        return false;
    QItemSelection selection(index, index);
    const int selectedLines = rows ? selectedRowCount() : selectedColumnCount();
    // In both restricted modes a request is refused while just one line is selected, so that line
    // cannot be taken away here. The other modes deselect freely.
    switch (view()->selectionMode()) {
        case QAbstractItemView::SingleSelection:
            if (selectedLines == 1)
                return false;
            break;
        case QAbstractItemView::ContiguousSelection:
            if (selectedLines == 1)
                return false;
            // Unselecting inside a run also unselects the lines after it.
            if ((!line || isLineSelected(orientation, line - 1)) && isLineSelected(orientation, line + 1))
                selection.select(index, lineIndex(orientation, (rows ? rowCount() : columnCount()) - 1));
            break;
        default:
            break;
    }
    view()->selectionModel()->select(selection,
                                     QItemSelectionModel::Deselect | (rows ? QItemSelectionModel::Rows : QItemSelectionModel::Columns));
    return true;
}

bool AccessibleInstanceView::selectRow(int row)
{
    return selectLine(Qt::Vertical, row);
}

bool AccessibleInstanceView::selectColumn(int column)
{
    return selectLine(Qt::Horizontal, column);
}

bool AccessibleInstanceView::unselectRow(int row)
{
    return unselectLine(Qt::Vertical, row);
}

bool AccessibleInstanceView::unselectColumn(int column)
{
    return unselectLine(Qt::Horizontal, column);
}

// Keeps the cache's keys in step with the model. With one column and a row inserted at 1, the cell
// cached under 3 belongs under 4. The new key is computed from the cell's modelIndex(), so this
// depends on that index following the model.
void AccessibleInstanceView::modelChange(QAccessibleTableModelChangeEvent* event)
{
    if (m_childIds.isEmpty())
        return;
    switch (event->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::ModelReset:
            deleteCachedInterfaces();
            return;
        // Changed contents move no cell, so the keys stay right.
        case QAccessibleTableModelChangeEvent::DataChanged:
            return;
        case QAccessibleTableModelChangeEvent::RowsInserted:
        case QAccessibleTableModelChangeEvent::ColumnsInserted: {
            // Entries go into a second map because a new key may equal the old key of a cell not
            // yet visited; writing in place could overwrite it.
            QHash<int, QAccessible::Id> kept;
            for (const QAccessible::Id id : std::as_const(m_childIds)) {
                QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
                const int index = indexOfChild(iface);
                if (index >= 0)
                    kept.insert(index, id);
                else
                    QAccessible::deleteAccessibleInterface(id);
            }
            m_childIds = kept;
            return;
        }
        case QAccessibleTableModelChangeEvent::RowsRemoved:
        case QAccessibleTableModelChangeEvent::ColumnsRemoved: {
            QHash<int, QAccessible::Id> kept;
            for (const QAccessible::Id id : std::as_const(m_childIds)) {
                QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
                if (iface->role() != QAccessible::Cell && iface->role() != QAccessible::ListItem)
                    continue;
                const auto* cell = static_cast<const AccessibleInstanceViewItem*>(iface);
                // An index that has become invalid belonged to a removed row or column, so its
                // interface is deleted. The surviving cells are entered under their new positions.
                if (cell->modelIndex().isValid())
                    kept.insert(indexOfChild(cell), id);
                else
                    QAccessible::deleteAccessibleInterface(id);
            }
            m_childIds = kept;
            return;
        }
    }
}

// Has the form of a QAccessible factory, where null means that this one does not handle the
// object. The text must equal the view's meta-object class name, so renaming that class means
// changing it here. The isWidgetType() test is what makes the static cast valid.
QAccessibleInterface* groupViewAccessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String("InstanceView"))
        return nullptr;
    return new AccessibleInstanceView(static_cast<QWidget*>(object));
}
