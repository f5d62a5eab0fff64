// Row layout, hit tests and heights of one group of the instance grid.

#include "GridTestSupport.h"
#include "ui/mainwindow/VisualGroup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

using namespace GridTests;

// The tests build a VisualGroup of their own over a view and name the group it stands for. They
// call update() before they read rows, positions or hits, since that call sorts the items of the
// group into rows.
class VisualGroupTest : public QObject {
    Q_OBJECT

    AppData m_data;

    // Works out the bold line height from the application's font, so the expected pixel values
    // follow the font of the machine instead of being fixed numbers.
    static int boldHeight()
    {
        QFont font = QApplication::font();
        font.setWeight(QFont::Bold);
        return QFontMetrics(font).height();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }

    void headerHeightIsTheBoldFontPlusTwelve() { QCOMPARE(VisualGroup::headerHeight(), boldHeight() + 12); }

    // With three items per row, 7 items make rows of 3, 3 and 1, so the last row holds 1. An empty
    // group still has one row, with nothing in it, which keeps rows().last() valid in the test.
    void itemsBreakIntoRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("lastRowItems");
        QTest::newRow("7 items") << 7 << 3 << 1;
        QTest::newRow("6 items") << 6 << 2 << 3;
        QTest::newRow("no items") << 0 << 1 << 0;
    }
    void itemsBreakIntoRows()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, lastRowItems);
        // Three cells of 105 pixels fit between the margins of a 325-pixel view.
        auto model = tileModel(packs(count, QStringLiteral("G")) + packs(2, QStringLiteral("Other"), 100));
        auto view = gridOver(model.get(), QSize(325, 400));
        QCOMPARE(view->currentItemsPerRow(), 3);

        // The model also holds two packs of "Other". They must not be counted: with 7 packs in "G"
        // the last row has 1 item, not 3.
        VisualGroup group(QStringLiteral("G"), view.get());
        group.update();
        QCOMPARE(group.numRows(), rows);
        QCOMPARE(group.rows().last().items.size(), lastRowItems);
        // Row tops count from the first row of the group, not from the view, and 5 pixels separate
        // two rows.
        if (rows > 1)
            QCOMPARE(group.rows().at(1).top, group.rows().at(0).height + 5);
        // positionOf() gives the column first and the row second. Item 4 is at column 1 of row 1,
        // and 1 * 3 + 1 leads back to 4.
        for (const QModelIndex& index : group.items())
            QCOMPARE(group.items().indexOf(index), group.positionOf(index).second * 3 + group.positionOf(index).first);
    }

    // The view is put together by hand and gets no size, so its items per row stay at -1. The
    // group must not break rows by that number: all five items land in a single row.
    void withoutItemsPerRowEverythingIsOneRow()
    {
        auto model = tileModel(packs(5, QStringLiteral("G")));
        InstanceView view;
        view.setItemDelegate(new ListViewDelegate(&view));
        view.setModel(model.get());
        QCOMPARE(view.currentItemsPerRow(), -1);
        VisualGroup group(QStringLiteral("G"), &view);
        group.update();
        QCOMPARE(group.numRows(), 1);
        QCOMPARE(group.rows().first().items.size(), 5);
    }

    // The group starts at y = 40 and its header is h + 12 high, so the header's last line is 40 +
    // h + 11 and the body begins at 40 + h + 12. The toggle begins at x = 7, y = 42: x = 6 on the
    // same line hits just the header. A hit on the toggle carries the header flag as well.
    void hitScan_data()
    {
        const int h = boldHeight();
        const int p = 40;
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("hits");
        QTest::newRow("above") << false << QPoint(50, p - 1) << int(VisualGroup::NoHit);
        QTest::newRow("header fringe") << false << QPoint(50, p + 1) << int(VisualGroup::HeaderHit);
        QTest::newRow("toggle corner") << false << QPoint(5 + 2, p + 2) << int(VisualGroup::ToggleHit | VisualGroup::HeaderHit);
        QTest::newRow("left of toggle") << false << QPoint(5 + 1, p + 2) << int(VisualGroup::HeaderHit);
        QTest::newRow("header bottom fringe") << false << QPoint(50, p + h + 10) << int(VisualGroup::HeaderHit);
        QTest::newRow("body") << false << QPoint(50, p + h + 12) << int(VisualGroup::BodyHit);
        QTest::newRow("collapsed body") << true << QPoint(50, p + h + 12) << int(VisualGroup::NoHit);
    }
    void hitScan()
    {
        QFETCH(bool, collapsed);
        QFETCH(QPoint, point);
        QFETCH(int, hits);
        auto model = tileModel(packs(4, QStringLiteral("G")));
        auto view = gridOver(model.get());
        VisualGroup group(QStringLiteral("G"), view.get());
        group.update();
        group.setCollapsed(collapsed);
        group.setVerticalPosition(40);
        // Hits can be a combination of flags, so both sides are compared as plain numbers, which
        // also lets the data column be an int.
        QCOMPARE(int(group.hitScan(point)), hits);
    }

    void bodyEndsAtTheContentHeight()
    {
        auto model = tileModel(packs(4, QStringLiteral("G")));
        auto view = gridOver(model.get());
        VisualGroup group(QStringLiteral("G"), view.get());
        group.update();
        group.setVerticalPosition(40);
        const int bottom = 40 + VisualGroup::headerHeight();
        // The lower edge is exclusive: the last line of the body is bottom + contentHeight() - 1,
        // and the line after it belongs to nothing.
        QCOMPARE(group.hitScan(QPoint(50, bottom + group.contentHeight() - 1)), VisualGroup::BodyHit);
        QCOMPARE(group.hitScan(QPoint(50, bottom + group.contentHeight())), VisualGroup::NoHit);

        // A collapsed group takes up the header alone, whatever its content height.
        group.setCollapsed(true);
        QCOMPARE(group.totalHeight(), VisualGroup::headerHeight());
    }

    void anIndexOfAnotherGroupIsReported()
    {
        auto model = tileModel(packs(2, QStringLiteral("G")) + packs(1, QStringLiteral("H"), 10));
        auto view = gridOver(model.get());
        VisualGroup group(QStringLiteral("G"), view.get());
        group.update();
        // Has to be announced before the call that logs it. QtTest also fails the test if the
        // message never comes, so this checks the warning itself. Row 2 is the pack of "H", after
        // the two of "G", and its position falls back to column 0 of row 0.
        QTest::ignoreMessage(QtWarningMsg, "Item 2 \"Pack 10\" not found in visual group \"G\"");
        QCOMPARE(group.positionOf(model->index(2, 0)), qMakePair(0, 0));
    }
};

int main(int argc, char** argv)
{
    // Declared before the test object, so it is destroyed after it and outlives the fixture data
    // and fonts the tests use.
    Application app(argc, argv);
    VisualGroupTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "VisualGroupTest.moc"
