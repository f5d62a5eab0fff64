// The glow of the glass style: its transitions on hover, press and release, the widgets it leaves alone, its
// entries after a widget goes, and the colours it paints.

#include "themes/QuorGlassStyle.h"
#include "themes/VitrelQuorTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QTest>
#include <QVariantAnimation>

namespace {

// A paint device that keeps the pen and brush of every shape drawn on it.
class RecordingDevice : public QPaintDevice {
public:
    // Pen and brush are those in force when the shape was drawn. The bounds are those of the
    // geometry alone, without the width of the pen.
    struct Shape {
        QPen pen;
        QBrush brush;
        QRectF bounds;
    };

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<Shape>& shapes() const { return m_engine.shapes; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // QPainter asks the device for its size and resolution. 200 by 100 has room for the
        // rectangle the colour test paints, which ends at 111 by 51.
        switch (metric) {
            case PdmWidth:
                return 200;
            case PdmHeight:
                return 100;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // This metric holds the pixel ratio multiplied by Qt's fixed scale. Returning the
                // bare scale makes the ratio 1, in step with the case above.
                return int(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming every feature keeps QPainter from emulating gradients or other effects, so
        // brushes arrive here as the style set them.
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Qt passes only what changed since the last call, marked by the dirty flags. Pen and
        // brush are therefore remembered here and copied into each shape when it is drawn.
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyPen)
                m_pen = state.pen();
            if (state.state() & DirtyBrush)
                m_brush = state.brush();
        }
        void drawPath(const QPainterPath& path) override { shapes.append({m_pen, m_brush, path.boundingRect()}); }
        // Plain rectangles can reach the engine through this call and not as paths, so both routes
        // append to the same list, in drawing order.
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                shapes.append({m_pen, m_brush, rects[i]});
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return User; }

        QList<Shape> shapes;

    private:
        QPen m_pen;
        QBrush m_brush;
    };

    // Mutable because paintEngine() is const but has to hand out a pointer through which the
    // painter changes the engine.
    mutable Engine m_engine;
};

void send(QWidget* widget, QEvent::Type type)
{
    // Handlers cast an event by its type, so mouse buttons need a real QMouseEvent with a position
    // and a button. On release the left button is the cause of the event but is no longer among
    // those held down.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        QMouseEvent event(type, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        return;
    }
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

QVariantAnimation* animationOf(const QWidget* widget)
{
    // Relies on the style making the animation a direct child of the widget it animates. Returns
    // null when the widget has had no transition.
    return widget->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
}

// Ends the widget's running transition at once.
void finish(QWidget* widget)
{
    // A transition must have been started before, since the pointer is used unchecked. Jumping to
    // the full duration sets the end value and stops the animation without waiting for real time.
    QVariantAnimation* animation = animationOf(widget);
    animation->setCurrentTime(animation->duration());
}

}  // namespace

// Drives the style with synthetic events and reads its state through glowProgress, hasAnimation
// and the animation attached to the widget. init installs a fresh style before each test and data
// row, so no entry survives from an earlier one. Most tests follow one pattern: send an event,
// inspect the animation, then use finish to jump to its end. The colour test paints straight onto
// a RecordingDevice, and the last test compares grabbed images because there a theme has been
// applied over the style.
class QuorGlassStyleTest : public QObject {
    Q_OBJECT

    QuorGlassStyle* m_style = nullptr;

    void useGlassStyle()
    {
        // The sheet is application-wide, and the glass sheet test leaves one behind, so it is
        // cleared before the style goes in.
        qApp->setStyleSheet(QString());
        m_style = new QuorGlassStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // QApplication takes ownership and deletes the style it replaces. m_style is therefore
        // good only until the next setStyle call.
        QApplication::setStyle(m_style);
    }

    // -1 stands for a widget without an entry and cannot be confused with a glow that has faded to
    // 0.
    double progress(const QWidget* widget) const { return m_style->glowProgress(widget).value_or(-1); }

private Q_SLOTS:
    void init() { useGlassStyle(); }

    void hoverReachesFullGlowInAboutItsDuration()
    {
        QPushButton button(QStringLiteral("Play"));
        button.show();
        QElapsedTimer clock;
        clock.start();
        send(&button, QEvent::Enter);
        QTRY_COMPARE_WITH_TIMEOUT(progress(&button), 1.0, 2000);
        // The transition lasts 150 ms. The bound leaves 10 ms for coarse timers, and the generous
        // timeout above tolerates a slow machine.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(animationOf(&button)->easingCurve().type(), QEasingCurve::OutCubic);
    }

    void eventsMoveTheGlow_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("underMouse");
        QTest::addColumn<double>("target");
        QTest::addColumn<int>("duration");
        const int enter = QEvent::Enter;
        const int press = QEvent::MouseButtonPress;
        QTest::newRow("enter") << QList<int>{} << enter << false << 1.0 << 150;
        QTest::newRow("hover enter") << QList<int>{} << int(QEvent::HoverEnter) << false << 1.0 << 150;
        QTest::newRow("leave") << QList<int>{enter} << int(QEvent::Leave) << false << 0.0 << 220;
        QTest::newRow("hover leave") << QList<int>{enter} << int(QEvent::HoverLeave) << false << 0.0 << 220;
        // A press dims the glow to 0.35 in 70 ms. The two release rows share a duration and differ
        // only in whether the pointer is still over the button, which picks 1.0 or 0.0 as the
        // target.
        QTest::newRow("press") << QList<int>{enter} << press << true << 0.35 << 70;
        QTest::newRow("release over the button") << QList<int>{enter, press} << int(QEvent::MouseButtonRelease) << true << 1.0 << 160;
        QTest::newRow("release outside") << QList<int>{enter, press} << int(QEvent::MouseButtonRelease) << false << 0.0 << 160;
    }
    void eventsMoveTheGlow()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, event);
        QFETCH(bool, underMouse);
        QFETCH(double, target);
        QFETCH(int, duration);
        QPushButton button(QStringLiteral("Play"));
        button.show();
        for (int earlier : before) {
            send(&button, QEvent::Type(earlier));
            // Each earlier event is played to its end, so the tested event starts from a settled
            // value: after enter and press that is 0.35.
            finish(&button);
        }
        // A button without an entry reads as -1 here, but its first transition starts from 0.
        const double start = progress(&button) < 0 ? 0 : progress(&button);
        // Synthetic events do not move the real pointer, so the attribute behind underMouse() is
        // set by hand, and before the event, because a release is judged by it.
        button.setAttribute(Qt::WA_UnderMouse, underMouse);
        send(&button, QEvent::Type(event));
        QVariantAnimation* animation = animationOf(&button);
        QVERIFY(animation);
        QCOMPARE(animation->duration(), duration);
        QCOMPARE(animation->startValue().toDouble(), start);
        QCOMPARE(animation->endValue().toDouble(), target);
        finish(&button);
        QCOMPARE(progress(&button), target);
        // One animation serves every transition of the widget.
        QCOMPARE(button.findChildren<QVariantAnimation*>().size(), 1);
    }

    void leavingMidRiseFadesFromTheValueReached()
    {
        QPushButton button(QStringLiteral("Play"));
        button.show();
        send(&button, QEvent::Enter);
        // Half of the 150 ms. With the OutCubic curve the glow is then at 1 - 0.5^3 = 0.875,
        // within the bounds checked below.
        animationOf(&button)->setCurrentTime(75);
        const double reached = progress(&button);
        QVERIFY(reached > 0.5 && reached < 1.0);
        send(&button, QEvent::Leave);
        QCOMPARE(animationOf(&button)->startValue().toDouble(), reached);
        // The fade must begin without a jump, neither back to 0 nor up to the full glow.
        QCOMPARE(progress(&button), reached);
    }

    void noTransitionToTheValueItHas()
    {
        QPushButton button(QStringLiteral("Play"));
        button.show();
        // A button without an entry counts as having glow 0, which is also the target of a leave,
        // so neither an animation nor an entry is made.
        send(&button, QEvent::Leave);
        QVERIFY(!animationOf(&button));
        QVERIFY(!m_style->glowProgress(&button));
    }

    void otherWidgetsAndDisabledButtonsGetNoTransition()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* slider = new QSlider(&window);
        auto* disabled = new QPushButton(QStringLiteral("Off"), &window);
        disabled->setEnabled(false);
        window.show();
        // The casts give the list a single element type. The first two widgets are not buttons,
        // and the third is a button that fails only for being disabled.
        for (QWidget* widget : {static_cast<QWidget*>(edit), static_cast<QWidget*>(slider), static_cast<QWidget*>(disabled)}) {
            send(widget, QEvent::Enter);
            send(widget, QEvent::MouseButtonPress);
            QVERIFY(!animationOf(widget));
            QVERIFY(!m_style->glowProgress(widget));
        }
    }

    void aDisabledButtonKeepsItsLastGlow()
    {
        QPushButton button(QStringLiteral("Play"));
        button.show();
        send(&button, QEvent::Enter);
        finish(&button);
        button.setEnabled(false);
        send(&button, QEvent::Leave);
        // The leave is ignored while the button is disabled: the glow neither fades nor loses its
        // entry.
        QCOMPARE(progress(&button), 1.0);
    }

    // Entries are keyed by the widget's address, which a later widget may get again.
    void entriesGoWithTheirWidget_data()
    {
        QTest::addColumn<bool>("disableFirst");
        QTest::newRow("destroyed mid-animation") << false;
        QTest::newRow("destroyed while disabled") << true;
    }
    void entriesGoWithTheirWidget()
    {
        QFETCH(bool, disableFirst);
        auto* button = new QPushButton(QStringLiteral("Play"));
        button->show();
        send(button, QEvent::Enter);
        // Makes sure the first row really destroys the button in mid-transition. The second row
        // finishes the transition and disables the button, so its entry has to go although such a
        // button's events are ignored.
        QVERIFY(animationOf(button)->state() == QAbstractAnimation::Running);
        if (disableFirst) {
            finish(button);
            button->setEnabled(false);
        }
        // Kept purely as a key for the lookups after the delete; the test does not dereference it.
        const QWidget* gone = button;
        delete button;
        QVERIFY(!m_style->glowProgress(gone));
        QVERIFY(!m_style->hasAnimation(gone));
        // Longer than the 150 ms transition, so a late tick of the animation would have had time
        // to bring the entry back.
        QTest::qWait(200);
        QVERIFY(!m_style->glowProgress(gone));

        // Away to another style and back: every widget is unpolished and polished again.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // The switch to Fusion destroyed the earlier glass style, so m_style has to point to a new
        // one before it is asked again.
        useGlassStyle();
        QPushButton later(QStringLiteral("Later"));
        later.show();
        QVERIFY(!m_style->glowProgress(&later));
    }

    void unpolishStopsTheRunningAnimation()
    {
        QPushButton button(QStringLiteral("Play"));
        button.show();
        send(&button, QEvent::Enter);
        // The QPointer turns null once the animation is deleted, which is how the test sees that
        // happen.
        QPointer<QVariantAnimation> animation = animationOf(&button);
        QVERIFY(animation->state() == QAbstractAnimation::Running);
        m_style->unpolish(&button);
        QVERIFY(!m_style->glowProgress(&button));
        QVERIFY(!m_style->hasAnimation(&button));
        // The stop is immediate while the deletion comes later, through the event loop that
        // QTRY_VERIFY runs. The object has to be alive still at this point.
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QTRY_VERIFY(!animation);
        // An unpolished button is no longer followed, so entering it again makes no new entry.
        send(&button, QEvent::Enter);
        QVERIFY(!m_style->glowProgress(&button));
    }

    void glowColoursFollowTheIntensity_data()
    {
        QTest::addColumn<double>("intensity");
        QTest::addColumn<int>("bandTop");
        QTest::addColumn<int>("bandBottom");
        QTest::addColumn<int>("outline");
        QTest::newRow("full") << 1.0 << 68 << 18 << 120;
        // The alphas scale linearly with the intensity: half of 68, 18 and 120.
        QTest::newRow("half") << 0.5 << 34 << 9 << 60;
    }
    void glowColoursFollowTheIntensity()
    {
        QFETCH(double, intensity);
        QFETCH(int, bandTop);
        QFETCH(int, bandBottom);
        QFETCH(int, outline);
        RecordingDevice device;
        QPainter painter(&device);
        QuorGlassStyle::paintQuorGlow(&painter, QRect(10, 10, 101, 41), intensity, 8);
        painter.end();
        QCOMPARE(device.shapes().size(), 2);

        const RecordingDevice::Shape band = device.shapes().at(0);
        // The rectangle of 101 by 41 is inset by one pixel on each side, giving 99 by 39. The band
        // covers the upper 52 percent of that height, 20.28.
        QCOMPARE(band.bounds, QRectF(11, 11, 99, 39 * 0.52));
        QCOMPARE(band.brush.style(), Qt::LinearGradientPattern);
        // The cast is valid because the pattern check above ends the test when the brush is not a
        // linear gradient.
        const auto* gradient = static_cast<const QLinearGradient*>(band.brush.gradient());
        QCOMPARE(gradient->start(), QPointF(11, 11));
        QCOMPARE(gradient->finalStop(), QPointF(11, 11 + 39 * 0.52));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(gradient->stops(), (QGradientStops{{0, QColor(255, 255, 255, bandTop)}, {1, QColor(210, 250, 255, bandBottom)}}));

        const RecordingDevice::Shape frame = device.shapes().at(1);
        QCOMPARE(frame.brush.style(), Qt::NoBrush);
        QCOMPARE(frame.pen.color(), QColor(34, 198, 232, outline));
        QCOMPARE(frame.pen.widthF(), 1.3);
        QCOMPARE(frame.pen.capStyle(), Qt::SquareCap);
        QCOMPARE(frame.pen.joinStyle(), Qt::BevelJoin);
    }

    // The glass sheet draws buttons without asking the style for them; the glow still shows.
    void glowShowsUnderTheGlassSheet()
    {
        // Applying the theme may replace the application's style, so from here on the test goes by
        // the button's image and its animation and leaves m_style alone.
        VitrelQuorTheme().apply(false);
        QPushButton button(QStringLiteral("Play"));
        // The fixed size puts the sampled pixel (1, 20) on the left edge at mid-height, where the
        // outline runs.
        button.resize(120, 40);
        button.show();
        const QImage resting = button.grab().toImage();
        send(&button, QEvent::Enter);
        finish(&button);
        const QImage glowing = button.grab().toImage();
        const QColor before = resting.pixelColor(1, 20);
        const QColor after = glowing.pixelColor(1, 20);
        // The outline moves toward its cyan.
        QVERIFY2(qAbs(after.red() - 34) < qAbs(before.red() - 34) - 20, qPrintable(after.name()));
    }
};

QTEST_MAIN(QuorGlassStyleTest)
#include "QuorGlassStyleTest.moc"
