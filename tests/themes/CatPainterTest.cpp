// Scaling, placement and opacity of the background painter, and animated pictures.

#include "themes/CatPainter.h"

#include "FileFixtures.h"
#include "ImageFixtures.h"
#include "settings/INISettingsObject.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Paints pictures onto a transparent image in memory and reads the pixels back to learn where, how
// large and how opaque the painter drew them. The still picture and the settings are made once in
// initTestCase() and shared by the tests, which change a setting and reset it afterwards. Animated
// pictures are followed through the painter's updateFrame signal, which needs a running event
// loop.
class CatPainterTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Declared after m_data, so it is destroyed first, while the folder holding its file still
    // exists.
    std::unique_ptr<INISettingsObject> m_settings;
    QString m_picture;

    // The painted area of a 400 by 300 viewport, found by its opaque pixels, and the painter's opacity
    // after the paint.
    std::pair<QRect, qreal> paintedArea(const QString& path)
    {
        CatPainter painter(path, m_settings.get(), nullptr);
        QImage target(400, 300, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        QPainter onTarget(&target);
        painter.paint(&onTarget, target.rect());
        // Read before end(), since a painter that has ended has no opacity to report.
        const qreal opacityAfter = onTarget.opacity();
        onTarget.end();
        // Starts as a null rectangle and grows by one pixel at a time, so it stays null when
        // nothing was painted.
        QRect area;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                if (target.pixelColor(x, y).alpha() > 0)
                    area |= QRect(x, y, 1, 1);
        return {area, opacityAfter};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<INISettingsObject>(m_data.filePath(QStringLiteral("test.cfg")));
        m_settings->registerSetting(QStringLiteral("CatFit"), QStringLiteral("fit"));
        m_settings->registerSetting(QStringLiteral("CatOpacity"), 100);
        m_picture = m_data.filePath(QStringLiteral("cat.png"));
        QImage picture(100, 50, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(m_picture));
    }

    void fitDecidesTheSize_data()
    {
        // The picture is 100 by 50 and the viewport 400 by 300. "fit" leaves it at its own size in
        // the bottom right corner, at 400 - 100 = 300 and 300 - 50 = 250. "fill" scales it by four
        // to 400 by 200, which leaves the top 100 rows bare.
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QRect>("area");
        QTest::newRow("fit") << QStringLiteral("fit") << QRect(300, 250, 100, 50);
        QTest::newRow("fill") << QStringLiteral("fill") << QRect(0, 100, 400, 200);
        QTest::newRow("stretch") << QStringLiteral("strech") << QRect(0, 0, 400, 300);
    }
    void fitDecidesTheSize()
    {
        QFETCH(QString, fit);
        QFETCH(QRect, area);
        m_settings->set(QStringLiteral("CatFit"), fit);
        QCOMPARE(paintedArea(m_picture), std::make_pair(area, 1.0));
        m_settings->reset(QStringLiteral("CatFit"));
    }

    void opacityIsReadAtEachPaint()
    {
        m_settings->set(QStringLiteral("CatOpacity"), 50);
        CatPainter painter(m_picture, m_settings.get(), nullptr);
        QImage target(400, 300, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        QPainter onTarget(&target);
        painter.paint(&onTarget, target.rect());
        onTarget.end();
        // Half of 255 is 127.5, so one step of rounding either way is accepted. The bottom right
        // pixel lies inside the picture.
        QVERIFY(qAbs(target.pixelColor(399, 299).alpha() - 128) <= 1);
        m_settings->reset(QStringLiteral("CatOpacity"));
    }

    void unreadableImagePaintsNothing()
    {
        QCOMPARE(paintedArea(m_data.filePath(QStringLiteral("missing.png"))), std::make_pair(QRect(), 1.0));
    }

    void animatedPicturesRedrawEachFrame()
    {
        const QString path = m_data.filePath(QStringLiteral("cat.gif"));
        QVERIFY(TestSupport::writeFile(path, TestSupport::gif({Qt::red, Qt::green, Qt::blue}, QSize(100, 50))));
        CatPainter painter(path, m_settings.get(), nullptr);
        QSignalSpy frames(&painter, &CatPainter::updateFrame);
        // Waits in the event loop, without which no frame would advance. Four signals are more
        // than the gif's three colours.
        QTRY_VERIFY(frames.size() >= 4);
        // Each paint draws the frame shown at that moment.
        QSet<QRgb> seen;
        for (int i = 0; i < 6; ++i) {
            QImage target(400, 300, QImage::Format_ARGB32);
            target.fill(Qt::transparent);
            QPainter onTarget(&target);
            painter.paint(&onTarget, target.rect());
            onTarget.end();
            seen.insert(target.pixel(399, 299));
            QVERIFY(frames.wait(1000));
        }
        // Two different colours are enough to show that the drawn frame changes.
        QVERIFY(seen.size() >= 2);
    }
};

QTEST_MAIN(CatPainterTest)
#include "CatPainterTest.moc"
