/*
 * Checks where MultiDecorationItemDelegate draws the icons of a row and how much room it asks for,
 * with a QStyledItemDelegate as the reference for ordinary decorations. Each case adds rows to one
 * shared model, then either asks for a size or paints a row into a white picture and looks for
 * coloured pixels. The view carries a style with a fixed margin, so the expected positions are
 * plain arithmetic and do not depend on the desktop.
 */
#include "ui/framework/MultiDecorationItemDelegate.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QTest>

namespace {

using Icon = MultiDecorationItemDelegate::Icon;

// The margin that decides the gap between icons.
class MarginStyle : public QProxyStyle {
public:
    // Building on Fusion keeps the remaining metrics the same whatever style the platform would
    // pick.
    explicit MarginStyle(int margin) : QProxyStyle(QStringLiteral("Fusion")), m_margin(margin) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_FocusFrameHMargin)
            return m_margin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_margin;
};

QIcon filled(QColor color, QSize size = QSize(16, 16))
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Lets the test see the option the delegate prepares.
class Delegate : public MultiDecorationItemDelegate {
public:
    using MultiDecorationItemDelegate::initStyleOption;
};

// The leftmost column of the picture that holds the colour, -1 when none does.
int firstColumnOf(const QImage& picture, QColor color)
{
    // Columns form the outer loop, so the first match is the leftmost one at any height. The
    // colour must match exactly, so a blended edge pixel does not count.
    for (int x = 0; x < picture.width(); x++)
        for (int y = 0; y < picture.height(); y++)
            if (picture.pixelColor(x, y) == color)
                return x;
    return -1;
}

}  // namespace

class MultiDecorationItemDelegateTest : public QObject {
    Q_OBJECT

    MarginStyle m_style{1};
    // The style and the model are declared before the view, so they are destroyed after it. The
    // view owns neither of them.
    QStandardItemModel m_model;
    QListView m_view;
    Delegate m_delegate;
    QStyledItemDelegate m_plain;

    // The model takes ownership of the item. The index returned is good until init clears the
    // model. An invalid decoration leaves the role unset, which differs from setting an empty icon
    // list.
    QModelIndex addRow(const QVariant& decoration, const QString& text = QStringLiteral("Sodium"))
    {
        auto* item = new QStandardItem(text);
        if (decoration.isValid())
            item->setData(decoration, Qt::DecorationRole);
        m_model.appendRow(item);
        return item->index();
    }

    QStyleOptionViewItem option() const
    {
        QStyleOptionViewItem option;
        option.initFrom(&m_view);
        // QStyledItemDelegate takes the style from this widget, which is how the fixed margin
        // reaches the layout; without it the application's style would be used.
        option.widget = &m_view;
        option.decorationSize = QSize(16, 16);
        option.features = QStyleOptionViewItem::HasDisplay;
        return option;
    }

    // The row painted on white into a picture of the size.
    QImage paint(const QModelIndex& row, QSize size) const
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QStyleOptionViewItem paintOption = option();
        // The row starts at the origin, so pixel positions in the picture are positions within the
        // row.
        paintOption.rect = QRect(QPoint(0, 0), size);
        m_delegate.paint(&painter, paintOption, row);
        return picture;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_view.setStyle(&m_style);
        m_view.setModel(&m_model);
    }
    // Runs before each test function and each of its data rows, so a row added earlier cannot
    // affect a later case.
    void init() { m_model.clear(); }

    void iconsLineUpWithAGapOfTwoMarginsAndTwo()
    {
        const QModelIndex row =
            addRow(QVariant::fromValue(QList<Icon>{{filled(Qt::red), QSize(16, 16)}, {filled(Qt::blue), QSize(16, 16)}}));
        QStyleOptionViewItem reserved = option();
        m_delegate.initStyleOption(&reserved, row);
        // With a margin of 1 the gap is 2 * 1 + 2 = 4, so two icons take 16 + 4 + 16 = 36. The
        // height of 1 shows that the option reserves width here, not height.
        QCOMPARE(reserved.decorationSize, QSize(36, 1));
        QVERIFY(reserved.features.testFlag(QStyleOptionViewItem::HasDecoration));

        const QImage picture = paint(row, QSize(200, 24));
        QCOMPARE(firstColumnOf(picture, Qt::red), 0);
        // The second icon starts after the first and the gap, at 16 + 4. Vertically a 16 pixel
        // icon is centred in the 24 pixel row, so it begins at (24 - 16) / 2 = 4.
        QCOMPARE(firstColumnOf(picture, Qt::blue), 20);
        QCOMPARE(picture.pixelColor(8, 4), QColor(Qt::red));
        QCOMPARE(picture.pixelColor(8, 3), QColor(Qt::white));
    }

    void aSmallIconIsCentredInItsSlot()
    {
        const QModelIndex row = addRow(QVariant::fromValue(QList<Icon>{{filled(Qt::red, QSize(8, 8)), QSize(16, 16)}}));
        const QImage picture = paint(row, QSize(100, 20));
        // QIcon does not enlarge its pixmap, so 8 pixels stay 8 within a slot of 16 and start at
        // (16 - 8) / 2 = 4. The slot itself begins 2 down in the row of 20, which puts the icon's
        // top at 6.
        QCOMPARE(firstColumnOf(picture, Qt::red), 4);
        QCOMPARE(picture.pixelColor(4, 6), QColor(Qt::red));
        QCOMPARE(picture.pixelColor(4, 5), QColor(Qt::white));
    }

    void plainDecorationsAreSizedAsByTheStandardDelegate_data()
    {
        QTest::addColumn<QVariant>("decoration");
        QTest::newRow("icon") << QVariant::fromValue(filled(Qt::green, QSize(24, 24)));
        QTest::newRow("pixmap") << QVariant::fromValue(filled(Qt::green).pixmap(16, 16));
        QTest::newRow("none") << QVariant();
    }
    void plainDecorationsAreSizedAsByTheStandardDelegate()
    {
        QFETCH(QVariant, decoration);
        const QModelIndex row = addRow(decoration);
        const QSize expected = m_plain.sizeHint(option(), row);
        // Without a decoration only the width has to agree, because this delegate gives such rows
        // the height of decorated ones.
        if (decoration.isValid())
            QCOMPARE(m_delegate.sizeHint(option(), row), expected);
        else
            QCOMPARE(m_delegate.sizeHint(option(), row).width(), expected.width());
    }

    // An empty list reserves no width, yet the row is as tall as one with a decoration.
    void anEmptyListKeepsTheDecorationHeight()
    {
        const QModelIndex empty = addRow(QVariant::fromValue(QList<Icon>{}));
        const QModelIndex withIcon = addRow(QVariant::fromValue(filled(Qt::green)));
        const QModelIndex without = addRow(QVariant());
        // The reference values come from two different rows: the height from one with an icon, the
        // width from one without.
        const QSize size = m_delegate.sizeHint(option(), empty);
        QCOMPARE(size.height(), m_plain.sizeHint(option(), withIcon).height());
        QCOMPARE(size.width(), m_plain.sizeHint(option(), without).width());
        QCOMPARE(m_delegate.sizeHint(option(), without).height(), size.height());
    }

    void aHintFromTheModelIsTakenUnlessNegative()
    {
        const QModelIndex row = addRow(QVariant::fromValue(QList<Icon>{{filled(Qt::red), QSize(16, 16)}}));
        m_model.setData(row, QSize(50, 40), Qt::SizeHintRole);
        QCOMPARE(m_delegate.sizeHint(option(), row), QSize(50, 40));
        // A negative height makes the QSize invalid, so the delegate has to work out a size itself
        // instead of passing the hint on.
        m_model.setData(row, QSize(50, -1), Qt::SizeHintRole);
        QVERIFY(m_delegate.sizeHint(option(), row) != QSize(50, -1));
    }
};

QTEST_MAIN(MultiDecorationItemDelegateTest)
#include "MultiDecorationItemDelegateTest.moc"
