// What assistive tools see of the instance grid and its cells.

#include "GridTestSupport.h"
#include "instances/BaseInstance.h"
#include "ui/mainwindow/AccessibleInstanceView.h"
#include "ui/mainwindow/AccessibleInstanceViewItem.h"
#include "ui/mainwindow/InstanceProxyModel.h"

#include <QAccessible>
#include <QListView>
#include <QTest>

using namespace GridTests;

namespace {

// Checks the instance grid through Qt's accessibility interfaces, the way a screen reader would
// walk it. The tests put a tile model or the real instance list under a shown grid, ask Qt for the
// view's interface, and go from there to its children, whose number is the row in the view's
// model. Cells are then read, renamed and toggled, and the effect is checked in the model or the
// selection. The data directory is prepared once and is needed only where an instance is renamed.
std::unique_ptr<QStandardItemModel> namedTiles(const QStringList& names)
{
    QList<std::pair<QString, QString>> rows;
    for (const QString& name : names)
        rows.append({name, QString()});
    auto model = tileModel(rows);
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row)->setData(names.at(row) + QStringLiteral(" Instance"), Qt::AccessibleTextRole);
    return model;
}

// Qt's accessibility cache owns the interface behind the returned pointer, so callers must not
// delete it. The result is null when the widget has no accessible interface or its interface is
// not a table.
QAccessibleTableInterface* tableOf(QWidget* view)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    return iface ? iface->tableInterface() : nullptr;
}

}  // namespace

class AccessibleInstanceViewTest : public QObject {
    Q_OBJECT

    AppData m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }

    void factoryAnswersOnlyForTheGrid()
    {
        InstanceView grid;
        QListView list;
        QObject plain;
        QAccessibleInterface* iface = groupViewAccessibleFactory(QStringLiteral("InstanceView"), &grid);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::List);
        // Registering hands the interface to Qt's cache, and deleting by the returned id destroys
        // it there, while the grid it describes still exists.
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(iface));
        QVERIFY(!groupViewAccessibleFactory(QStringLiteral("QListView"), &list));
        QVERIFY(!groupViewAccessibleFactory(QStringLiteral("InstanceView"), &plain));
        QVERIFY(!groupViewAccessibleFactory(QStringLiteral("InstanceView"), nullptr));
    }

    void gridIsAListOfOneColumn()
    {
        auto model = namedTiles({"Alpha", "Beta", "Gamma"});
        auto view = gridOver(model.get());
        QAccessibleTableInterface* table = tableOf(view.get());
        QVERIFY(table);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view.get());
        QCOMPARE(iface->role(), QAccessible::List);
        QCOMPARE(table->columnCount(), 1);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(iface->childCount(), 3);

        QAccessibleInterface* cell = iface->child(1);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::ListItem);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Beta Instance"));
        QCOMPARE(cell->text(QAccessible::Description), QString());
        // Asking again must give the same object, not a new one for the same row; the pointer
        // comparisons below depend on that.
        QCOMPARE(iface->child(1), cell);
        QCOMPARE(iface->indexOfChild(cell), 1);
        QCOMPARE(table->cellAt(1, 0), cell);
        // Accessible rectangles are in screen coordinates, while visualRect() is relative to the
        // viewport, hence the mapping.
        QCOMPARE(cell->rect().center(), view->viewport()->mapToGlobal(view->visualRect(model->index(1, 0)).center()));
        QCOMPARE(iface->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        // Three tiles fill only part of the first row, so a point 3 pixels in from the bottom
        // right corner (637, 477) hits no cell.
        QVERIFY(!iface->childAt(view->mapToGlobal(QPoint(view->width() - 3, view->height() - 3)).x(),
                                view->mapToGlobal(QPoint(view->width() - 3, view->height() - 3)).y()));
        // Row 7 of 3 is refused with a warning. ignoreMessage() also makes the test fail if that
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AccessibleInstanceView::cellAt: invalid index:"));
        QVERIFY(!table->cellAt(7, 0));

        model->clear();
        model->appendRow(new QStandardItem(QStringLiteral("Delta")));
        // The reset event is passed to modelChange() by hand, so that child(0) describes the new
        // row. "Delta" has no accessible text, so its name comes from the display text.
        QAccessibleTableModelChangeEvent reset(view.get(), QAccessibleTableModelChangeEvent::ModelReset);
        table->modelChange(&reset);
        QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Delta"));
    }

    void setTextRenamesThroughTheModel()
    {
        QVERIFY(m_data.addInstance(QStringLiteral("named"), QStringLiteral("Old name")));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        auto view = gridOver(&proxy);
        // Children are counted in the proxy's rows, which can differ from the list's own, so the
        // row has to be mapped.
        const int row = proxy.mapFromSource(m_data.list()->getInstanceIndexById(QStringLiteral("named"))).row();
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(view.get())->child(row);
        cell->setText(QAccessible::Name, QStringLiteral("New name"));
        QCOMPARE(m_data.list()->getInstanceById(QStringLiteral("named"))->name(), QStringLiteral("New name"));
        // A name of blanks only is ignored, and the instance keeps the name it had.
        cell->setText(QAccessible::Name, QStringLiteral("  "));
        QCOMPARE(m_data.list()->getInstanceById(QStringLiteral("named"))->name(), QStringLiteral("New name"));
    }

    void toggleKeepsTheOnlySelection()
    {
        auto model = namedTiles({"Alpha", "Beta"});
        auto view = gridOver(model.get());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view.get());
        view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select);
        QAccessibleActionInterface* beta = iface->child(1)->actionInterface();
        QVERIFY(beta);
        QCOMPARE(beta->actionNames(), QStringList({QAccessibleActionInterface::toggleAction()}));
        // In single selection, toggling Beta moves the selection from Alpha to Beta. The second
        // toggle would leave nothing selected, so it changes nothing, and unselectRow(1) returns
        // false for the same row.
        beta->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList({model->index(1, 0)}));
        QVERIFY(iface->child(1)->state().selected);
        beta->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList({model->index(1, 0)}));
        QVERIFY(!tableOf(view.get())->unselectRow(1));
    }

    void cellOfADestroyedViewAnswersEmpty()
    {
        auto model = namedTiles({"Alpha"});
        auto view = gridOver(model.get());
        // Built directly on the stack, outside Qt's cache, so the cell outlives the view that is
        // destroyed below.
        AccessibleInstanceViewItem cell(view.get(), model->index(0, 0));
        QCOMPARE(cell.text(QAccessible::Name), QStringLiteral("Alpha Instance"));
        view.reset();
        QVERIFY(!cell.isValid());
        QCOMPARE(cell.text(QAccessible::Name), QString());
        QCOMPARE(cell.rect(), QRect());
        QCOMPARE(cell.rowIndex(), -1);
        QVERIFY(!cell.isSelected());
        QCOMPARE(cell.state().selected, false);
        // Without a view both calls must do nothing; the model still exists, so a stray rename
        // would show in its text.
        cell.doAction(QAccessibleActionInterface::toggleAction());
        cell.setText(QAccessible::Name, QStringLiteral("Renamed"));
        QCOMPARE(model->item(0)->text(), QStringLiteral("Alpha"));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    AccessibleInstanceViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AccessibleInstanceViewTest.moc"
