/*
 * Checks when a VersionListView paints its label in place of rows, and which text it picks. The
 * text is read through currentEmptyString(), while showsLabel() renders the view and looks for
 * painted pixels, so the row tests judge what is really drawn.
 */
#include "ui/framework/VersionListView.h"

#include "Screenshot.h"

#include <QApplication>
#include <QPalette>
#include <QStandardItemModel>
#include <QTest>

namespace {

// The label is a box in the text colour across the middle of the viewport.
bool showsLabel(VersionListView& view)
{
    view.resize(400, 240);
    view.show();
    // Handles the pending show, layout and paint events before the viewport is grabbed.
    QApplication::processEvents();
    const QImage picture = view.viewport()->grab().toImage();
    // A band ten pixels high around the centre: a viewport 200 high gives y 95 to 104. The single
    // row left in these tests sits at the top and stays out of the band, so it does not count as a
    // label.
    const QRect middle(0, picture.height() / 2 - 5, picture.width(), 10);
    return TestSupport::hasPixelsOtherThan(picture, middle, QApplication::palette().color(QPalette::Base));
}

}  // namespace

class VersionListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyViewPaintsItsText()
    {
        VersionListView view;
        QCOMPARE(view.currentEmptyString(), QStringLiteral("No versions are currently available."));
        TestSupport::grabToPng(&view, QStringLiteral("version-list-empty"), QSize(400, 240));
        QVERIFY(showsLabel(view));
    }

    void modeChoosesTheText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");

        // The initial and the empty mode share one text; only the error mode has its own.
        QTest::newRow("initial") << int(VersionListView::Initial) << "Nothing here";
        QTest::newRow("empty") << int(VersionListView::EmptyString) << "Nothing here";
        QTest::newRow("error") << int(VersionListView::EmptyErrorString) << "It broke";
    }
    void modeChoosesTheText()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);

        VersionListView view;
        view.setEmptyString(QStringLiteral("Nothing here"));
        view.setEmptyErrorString(QStringLiteral("It broke"));
        view.setEmptyMode(VersionListView::EmptyMode(mode));
        QCOMPARE(view.currentEmptyString(), text);
        QCOMPARE(view.accessibleDescription(), text);
    }

    // The view counts rows from the model's notifications and recounts them on a reset.
    void rowsSwitchBetweenTreeAndLabel()
    {
        QStandardItemModel model;
        VersionListView view;
        view.setModel(&model);
        QVERIFY(showsLabel(view));
        model.appendRow(new QStandardItem(QStringLiteral("1.21")));
        QVERIFY(!showsLabel(view));
        model.removeRow(0);
        QVERIFY(showsLabel(view));
        model.appendRow(new QStandardItem(QStringLiteral("1.20")));
        model.appendRow(new QStandardItem(QStringLiteral("1.19")));
        // Removes one of two rows. The view must subtract just the removed one and keep showing
        // the tree.
        model.setRowCount(1);
        QVERIFY(!showsLabel(view));
        // clear() announces a reset and not removed rows, so a count kept from removals alone
        // would stay at 1 and hide the label.
        model.clear();
        QVERIFY(showsLabel(view));
    }
};

QTEST_MAIN(VersionListViewTest)
#include "VersionListViewTest.moc"
