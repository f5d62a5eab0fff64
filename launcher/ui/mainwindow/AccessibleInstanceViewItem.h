/*
 * Declares a leaf of the accessibility tree that is interface, table cell and action target in one
 * object. It has no children and no headers and spans one row and one column, so those answers are
 * fixed here, while the rest is worked out from the view and the index. Both are held in guarded
 * forms, since assistive tools may keep the object longer than either lasts.
 */
#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;

// One instance of the grid for assistive tools: a list item that can be read, selected and renamed.
// Once its view is gone it answers every question with the empty answer.
class AccessibleInstanceViewItem : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    AccessibleInstanceViewItem(QAbstractItemView* view, const QModelIndex& index);

    void* interface_cast(QAccessible::InterfaceType type) override;
    // A model item is no QObject, so there is none to return.
    QObject* object() const override { return nullptr; }
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    bool isValid() const override;

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }

    // Cell
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    // Action
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QPersistentModelIndex modelIndex() const { return m_index; }

private:
    void selectCell();
    void unselectCell();
    bool handToTable(bool select);

    // Not owned; becomes null when the view is destroyed.
    QPointer<QAbstractItemView> m_view;
    // Follows the item through changes of the model, which a plain QModelIndex would not: row 4
    // reads as row 5 after an insertion above it.
    QPersistentModelIndex m_index;
};
