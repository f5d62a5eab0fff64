/*
 * Answers accessibility queries for one model index by asking the view and its model afresh on
 * each call, so nothing read from them is kept here. isValid() is the gate: when it fails, state,
 * geometry and text come back empty and changes are dropped. The toggle action picks selectCell()
 * or unselectCell() from isSelected(). Both offer the change to handToTable() first and touch the
 * selection model themselves only when the view selects single items.
 */
#include "ui/mainwindow/AccessibleInstanceViewItem.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QItemSelectionModel>

// An invalid index is reported but still stored; the object then exists with isValid() false for
// good.
AccessibleInstanceViewItem::AccessibleInstanceViewItem(QAbstractItemView* view, const QModelIndex& index) : m_view(view), m_index(index)
{
    if (!index.isValid())
        qWarning() << "AccessibleInstanceViewItem::AccessibleInstanceViewItem with invalid index:" << index;
}

void* AccessibleInstanceViewItem::interface_cast(QAccessible::InterfaceType type)
{
    // With several base classes, each cast has to move the pointer to the right base before it
    // becomes void*; a plain this would give Qt the wrong address.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

// The view pointer clears itself when the view is destroyed and the persistent index turns invalid
// when its row is removed, so the answer can change between two calls.
bool AccessibleInstanceViewItem::isValid() const
{
    return m_view && m_view->model() && m_index.isValid();
}

QAccessible::Role AccessibleInstanceViewItem::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State AccessibleInstanceViewItem::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    // Both rectangles are in screen coordinates. A null item rectangle intersects nothing and so
    // counts as invisible.
    const QRect globalView(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
    if (!globalView.intersects(rect()))
        state.invisible = true;
    QItemSelectionModel* selection = m_view->selectionModel();
    if (selection) {
        state.selected = selection->isSelected(m_index);
        state.focused = selection->currentIndex() == m_index;
    }
    // A model without check states returns an empty variant, which reads as 0, that is
    // Qt::Unchecked.
    state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    if (m_index.flags() & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
        state.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    return state;
}

QRect AccessibleInstanceViewItem::rect() const
{
    if (!isValid())
        return QRect();
    // visualRect() counts from the viewport. The first shift leads to the view's own coordinates,
    // the second to the screen: (10, 20) in a viewport at (1, 1) of a view at (300, 200) becomes
    // (311, 221).
    QRect r = m_view->visualRect(m_index);
    if (!r.isNull()) {
        r.translate(m_view->viewport()->mapTo(m_view, QPoint(0, 0)));
        r.translate(m_view->mapToGlobal(QPoint(0, 0)));
    }
    return r;
}

QString AccessibleInstanceViewItem::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    if (t == QAccessible::Name) {
        const QString accessible = m_index.data(Qt::AccessibleTextRole).toString();
        return accessible.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : accessible;
    }
    if (t == QAccessible::Description)
        return m_index.data(Qt::AccessibleDescriptionRole).toString();
    return QString();
}

// Whichever kind of text is named, the edit role is written, and only for an item the model marks
// as editable.
void AccessibleInstanceViewItem::setText(QAccessible::Text, const QString& text)
{
    if (!isValid() || !(m_index.flags() & Qt::ItemIsEditable))
        return;
    m_view->model()->setData(m_index, text, Qt::EditRole);
}

QAccessibleInterface* AccessibleInstanceViewItem::parent() const
{
    return QAccessible::queryAccessibleInterface(m_view);
}

QAccessibleInterface* AccessibleInstanceViewItem::table() const
{
    return parent();
}

bool AccessibleInstanceViewItem::isSelected() const
{
    return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
}

int AccessibleInstanceViewItem::columnIndex() const
{
    return isValid() ? m_index.column() : -1;
}

int AccessibleInstanceViewItem::rowIndex() const
{
    return isValid() ? m_index.row() : -1;
}

QStringList AccessibleInstanceViewItem::actionNames() const
{
    return {toggleAction()};
}

void AccessibleInstanceViewItem::doAction(const QString& actionName)
{
    if (actionName != toggleAction())
        return;
    if (isSelected())
        unselectCell();
    else
        selectCell();
}

// Views that select whole rows or columns leave it to the table; true when it was handed over.
bool AccessibleInstanceViewItem::handToTable(bool select)
{
    // The view is used here without a test, so callers check isValid() first.
    QAccessibleInterface* iface = table();
    QAccessibleTableInterface* tableInterface = iface ? iface->tableInterface() : nullptr;
    switch (m_view->selectionBehavior()) {
        case QAbstractItemView::SelectRows:
            if (tableInterface)
                select ? tableInterface->selectRow(m_index.row()) : tableInterface->unselectRow(m_index.row());
            // True even without a table interface: the caller must not select a lone cell in a
            // view that works by whole rows.
            return true;
        case QAbstractItemView::SelectColumns:
            if (tableInterface)
                select ? tableInterface->selectColumn(m_index.column()) : tableInterface->unselectColumn(m_index.column());
            return true;
        default:
            return false;
    }
}

void AccessibleInstanceViewItem::selectCell()
{
    // handToTable() stands last because it already changes the selection while the condition is
    // evaluated.
    if (!isValid() || m_view->selectionMode() == QAbstractItemView::NoSelection || handToTable(true))
        return;
    // The Select flag adds to what is selected, so a single selection is emptied first; otherwise
    // two items could end up selected.
    if (m_view->selectionMode() == QAbstractItemView::SingleSelection)
        m_view->clearSelection();
    m_view->selectionModel()->select(m_index, QItemSelectionModel::Select);
}

void AccessibleInstanceViewItem::unselectCell()
{
    if (!isValid() || m_view->selectionMode() == QAbstractItemView::NoSelection || handToTable(false))
        return;
    const QAbstractItemView::SelectionMode mode = m_view->selectionMode();
    // The last selection of a single or contiguous view cannot be removed.
    if (mode != QAbstractItemView::MultiSelection && mode != QAbstractItemView::ExtendedSelection &&
        m_view->selectionModel()->selectedIndexes().size() <= 1)
        return;
    m_view->selectionModel()->select(m_index, QItemSelectionModel::Deselect);
}
