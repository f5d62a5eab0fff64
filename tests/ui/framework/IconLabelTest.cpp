/*
 * Grabs an icon label wider than its icon and probes single pixels, to check the icon fills a
 * centred square.
 */
#include "ui/framework/IconLabel.h"

#include "Screenshot.h"

#include <QPixmap>
#include <QTest>

class IconLabelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paintsACentredSquare()
    {
        QPixmap red(64, 64);
        red.fill(Qt::red);
        IconLabel label(nullptr, QIcon(red), QSize(40, 40));
        QCOMPARE(label.sizeHint(), QSize(40, 40));
        const QImage picture = TestSupport::grabToPng(&label, QStringLiteral("icon-label"), QSize(100, 40));
        // The square of the height's size, from x 30 to 69.
        QCOMPARE(picture.pixelColor(50, 20), QColor(Qt::red));
        // A point near the corner catches an icon drawn too small, which the middle alone would
        // miss.
        QCOMPARE(picture.pixelColor(31, 2), QColor(Qt::red));
        QVERIFY(picture.pixelColor(28, 20) != QColor(Qt::red));
        QVERIFY(picture.pixelColor(71, 20) != QColor(Qt::red));
    }
};

QTEST_MAIN(IconLabelTest)
#include "IconLabelTest.moc"
