/*
 * Exercises the colour arithmetic of Rainbow: luma and contrast, mixing and tinting, the hue,
 * chroma and luma form, and painting one colour over another. Slots ending in _data fill a table
 * through addColours, and Qt Test then runs the slot of the same name once per row. Results that
 * went through a conversion are compared by sameColour within a tolerance, since floating-point
 * steps rarely land on equal channels.
 */
#include "utils/Rainbow.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Colours pass through 16-bit channels and the HCY conversion; a round trip stays within a fraction of a step of 8 bits.
constexpr double channelTolerance = 1.0 / 255;

bool sameColour(const QColor& a, const QColor& b, double tolerance = channelTolerance)
{
    return std::abs(a.redF() - b.redF()) <= tolerance && std::abs(a.greenF() - b.greenF()) <= tolerance &&
           std::abs(a.blueF() - b.blueF()) <= tolerance && std::abs(a.alphaF() - b.alphaF()) <= tolerance;
}

QByteArray describe(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.redF()).arg(c.greenF()).arg(c.blueF()).arg(c.alphaF()).toUtf8();
}

}  // namespace

class RainbowTest : public QObject {
    Q_OBJECT

    static void addColours()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << QColor(Qt::red);
        QTest::newRow("green") << QColor(Qt::green);
        QTest::newRow("blue") << QColor(Qt::blue);
        QTest::newRow("magenta side of red") << QColor(200, 30, 90);
        QTest::newRow("muted teal") << QColor(40, 120, 110);
        QTest::newRow("orange half transparent") << QColor(255, 140, 0, 128);
        QTest::newRow("dark violet") << QColor(60, 20, 90);
        QTest::newRow("pale yellow") << QColor(250, 245, 200);
    }

private Q_SLOTS:
    void lumaAndContrast()
    {
        QCOMPARE(Rainbow::luma(Qt::white), 1.0);
        QCOMPARE(Rainbow::luma(Qt::black), 0.0);
        // White has luma 1 and black 0, and 0.05 is added to both before dividing, which gives 21.
        QCOMPARE(Rainbow::contrastRatio(Qt::white, Qt::black), 1.05 / 0.05);
        QVERIFY(std::abs(Rainbow::luma(Qt::green) - 0.7152) < 1e-9);
    }

    void contrastIsSymmetric_data() { addColours(); }

    void contrastIsSymmetric()
    {
        QFETCH(QColor, colour);
        QCOMPARE(Rainbow::contrastRatio(colour, colour), 1.0);
        QCOMPARE(Rainbow::contrastRatio(colour, Qt::darkGray), Rainbow::contrastRatio(Qt::darkGray, colour));
        QVERIFY(Rainbow::contrastRatio(colour, Qt::white) >= 1.0);
    }

    void mix()
    {
        // A bias of 0.25 moves each channel a quarter of the way: colour goes from 0 to 0.25 and
        // alpha from 1 to 0.75. The colour is not weighted by alpha, or the transparent white
        // would add nothing.
        const QColor mixed = Rainbow::mix(QColor(0, 0, 0, 255), QColor(255, 255, 255, 0), 0.25);
        QVERIFY2(sameColour(mixed, QColor::fromRgbF(0.25f, 0.25f, 0.25f, 0.75f), 1e-4), describe(mixed));
        QCOMPARE(Rainbow::mix(Qt::red, Qt::blue, 0), QColor(Qt::red));
        // Biases below 0 and NaN give the first colour, those above 1 the second, so callers need
        // not clamp.
        QCOMPARE(Rainbow::mix(Qt::red, Qt::blue, -3), QColor(Qt::red));
        QCOMPARE(Rainbow::mix(Qt::red, Qt::blue, std::numeric_limits<double>::quiet_NaN()), QColor(Qt::red));
        QCOMPARE(Rainbow::mix(Qt::red, Qt::blue, 1), QColor(Qt::blue));
        QCOMPARE(Rainbow::mix(Qt::red, Qt::blue, 7), QColor(Qt::blue));
    }

    void tint()
    {
        const QColor base(30, 30, 40);
        const QColor toward(250, 200, 60);
        QCOMPARE(Rainbow::tint(base, toward, 0), base);
        QCOMPARE(Rainbow::tint(base, toward, std::numeric_limits<double>::quiet_NaN()), base);
        QCOMPARE(Rainbow::tint(base, toward, 1), toward);
        // In between, the bisection settles on the contrast it aims at.
        for (const double amount : {0.3, 0.5, 0.7}) {
            // The aimed contrast grows with the cube of the amount: at 0.5 only an eighth of
            // (ratio + 1) is added to 1, so a ratio of 9 would give a target of 2.25.
            const double target = 1.0 + (Rainbow::contrastRatio(base, toward) + 1.0) * amount * amount * amount;
            const QColor tinted = Rainbow::tint(base, toward, amount);
            QVERIFY2(std::abs(Rainbow::contrastRatio(base, tinted) - target) < 0.05, describe(tinted));
        }
    }

    void lightenAndDarkenKeepTheColour_data() { addColours(); }

    void lightenAndDarkenKeepTheColour()
    {
        QFETCH(QColor, colour);
        QVERIFY2(sameColour(Rainbow::lighten(colour, 0, 1), colour), describe(Rainbow::lighten(colour, 0, 1)));
        QVERIFY2(sameColour(Rainbow::darken(colour, 0, 1), colour), describe(Rainbow::darken(colour, 0, 1)));
        QVERIFY2(sameColour(Rainbow::shade(colour, 0, 0), colour), describe(Rainbow::shade(colour, 0, 0)));
        // The full amount reaches plain white or black whatever the colour, yet alpha stays as it
        // was.
        QVERIFY(sameColour(Rainbow::lighten(colour, 1, 1), QColor::fromRgbF(1, 1, 1, colour.alphaF())));
        QVERIFY(sameColour(Rainbow::darken(colour, 1, 1), QColor::fromRgbF(0, 0, 0, colour.alphaF())));

        double hue, chroma, luma, saturatedHue, saturatedChroma, saturatedLuma;
        Rainbow::getHcy(colour, &hue, &chroma, &luma);
        // With both arguments 0, lighten leaves luma and hue alone and raises chroma to about 1.
        Rainbow::getHcy(Rainbow::lighten(colour, 0, 0), &saturatedHue, &saturatedChroma, &saturatedLuma);
        QVERIFY(std::abs(saturatedChroma - 1.0) < 0.02);
        QVERIFY(std::abs(saturatedLuma - luma) < 0.01);
        // Hue is circular, so the difference is taken to the nearest whole turn: 0.99 against 0.01
        // counts as 0.02, not 0.98.
        QVERIFY(std::abs(std::remainder(saturatedHue - hue, 1.0)) < 0.01);

        QVERIFY(Rainbow::luma(Rainbow::lighten(colour, 0.3, 1)) > luma);
        QVERIFY(Rainbow::luma(Rainbow::darken(colour, 0.3, 1)) < luma);
        QVERIFY(Rainbow::luma(Rainbow::shade(colour, 0.1, 0)) > luma);
    }

    void greyAndPointers()
    {
        double hue = -1, chroma = -1, luma = -1, alpha = -1;
        Rainbow::getHcy(QColor(128, 128, 128, 51), &hue, &chroma, &luma, &alpha);
        QCOMPARE(hue, 0.0);
        QCOMPARE(chroma, 0.0);
        QVERIFY(luma > 0 && luma < 1);
        QVERIFY(std::abs(alpha - 0.2) < 1e-6);

        hue = luma = alpha = -1;
        // A null chroma pointer makes the call write nothing, even to the valid pointers, so the
        // -1 marks survive. Alpha may be left out, as the next call does.
        Rainbow::getHcy(Qt::red, &hue, nullptr, &luma, &alpha);
        QCOMPARE(hue, -1.0);
        QCOMPARE(luma, -1.0);
        QCOMPARE(alpha, -1.0);
        Rainbow::getHcy(Qt::red, &hue, &chroma, &luma);
        QCOMPARE(alpha, -1.0);
    }

    void hueWraps()
    {
        const QColor quarter = Rainbow::KHCY(0.25, 0.8, 0.4, 1).qColor();
        // Hue counts in whole turns: 1.25 falls on 0.25, and -0.25 on 0.75.
        QVERIFY(sameColour(Rainbow::KHCY(1.25, 0.8, 0.4, 1).qColor(), quarter, 1e-6));
        QVERIFY(sameColour(Rainbow::KHCY(-0.25, 0.8, 0.4, 1).qColor(), Rainbow::KHCY(0.75, 0.8, 0.4, 1).qColor(), 1e-6));
        // Values out of range or not numbers give some colour, never an invalid one.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(Rainbow::KHCY(nan, nan, nan, nan).qColor().isValid());
        // Adding 1 to -1e-18 rounds to exactly 1.0 in a double, so a wrapped hue can end on 1
        // itself instead of below it.
        QVERIFY(Rainbow::KHCY(-1e-18, 5, -5, 3).qColor().isValid());
        QVERIFY(Rainbow::darken(Qt::red, nan, nan).isValid());
    }

    void hcyRoundTrip_data() { addColours(); }

    void hcyRoundTrip()
    {
        QFETCH(QColor, colour);
        const Rainbow::KHCY hcy(colour);
        QVERIFY2(sameColour(hcy.qColor(), colour), describe(hcy.qColor()));
        QVERIFY(std::abs(hcy.luma - Rainbow::luma(colour)) < 1e-12);
    }

    void overlay()
    {
        // The lower colour's alpha of 10 has no effect, and the result is opaque. The upper one
        // covers 128/255 of it: blue becomes 128 and red 255 - 128 = 127.
        const QColor over = Rainbow::overlayColors(QColor(255, 0, 0, 10), QColor(0, 0, 255, 128), QPainter::CompositionMode_SourceOver);
        QCOMPARE(over.alpha(), 255);
        QVERIFY2(std::abs(over.red() - 127) <= 1 && over.green() == 0 && std::abs(over.blue() - 128) <= 1, describe(over));
        // White is the neutral colour for multiply, so the other colour must come back exactly.
        const QColor multiplied = Rainbow::overlayColors(Qt::white, QColor(40, 120, 200), QPainter::CompositionMode_Multiply);
        QCOMPARE(multiplied, QColor(40, 120, 200));
    }
};

QTEST_GUILESS_MAIN(RainbowTest)
#include "RainbowTest.moc"
