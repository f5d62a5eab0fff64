/*
 * Ties an item view to Qt's accessibility layer: one base class binds the object to its widget,
 * the other adds the questions about rows, columns and selection. Cells are asked for by position,
 * and the ids of their interfaces are kept in one hash shared by the const and non-const methods.
 * The function at the end has the signature Qt expects of an installed accessibility factory.
 */
#pragma once

#include <QAccessibleObject>
#include <QAccessibleTableInterface>
#include <QHash>
#include <QString>

class QAbstractItemView;
class QAccessibleInterface;
class QObject;
class QWidget;

// What assistive tools see of the instance grid: a list of one column whose cells are the instances.
class AccessibleInstanceView : public QAccessibleTableInterface, public QAccessibleObject {
public:
    explicit AccessibleInstanceView(QWidget* widget);
    ~AccessibleInstanceView() override;

    bool isValid() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The table half is a second base class, so Qt cannot reach it from a QAccessibleInterface
    // pointer; tableInterface() asks here for it.
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* cellAt(int row, int column) const override;
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    // A row inserted at 2 turns logical index 2 into 3, so ids kept under the old numbers no
    // longer match their items.
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    QAbstractItemView* view() const;
    // row × columns + column; -1 without model or for an invalid index.
    int logicalIndex(const QModelIndex& index) const;
    void deleteCachedInterfaces();
    QModelIndex lineIndex(Qt::Orientation orientation, int line) const;
    bool isLineSelected(Qt::Orientation orientation, int line) const;
    bool selectLine(Qt::Orientation orientation, int line);
    bool unselectLine(Qt::Orientation orientation, int line);

    // Mutable so that const methods can change it. It holds ids, not pointers: Qt's accessibility
    // cache owns the registered interfaces and turns an id back into one.
    mutable QHash<int, QAccessible::Id> m_childIds;
};

// The accessibility factory of the instance grid; none for anything else.
QAccessibleInterface* groupViewAccessibleFactory(const QString& className, QObject* object);
