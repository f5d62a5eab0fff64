/*
 * Draws a fading highlight over buttons, check boxes and combo boxes, on top of what the base
 * style paints. polish makes the style an event filter of those widgets; mouse and hover events
 * start an animation that writes the widget's progress and asks for a repaint. The paint event is
 * then sent on to the widget, and the glow comes either from drawControl or drawComplexControl
 * during that pass or from paintWithGlow after it. Progress and animations are keyed by widget
 * address, so forget has to drop them when a widget is unpolished or destroyed.
 */
#include "themes/QuorGlassStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

bool glows(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QComboBox*>(widget);
}

// The radii match those in drawControl and drawComplexControl, so the outline has the same shape
// whichever path paints it; 7 is left for tool buttons and combo boxes.
double glowRadius(const QWidget* widget)
{
    if (qobject_cast<const QPushButton*>(widget))
        return 8;
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget))
        return 6;
    return 7;
}

}  // namespace

QuorGlassStyle::QuorGlassStyle(QStyle* base) : HintOverrideProxyStyle(base) {}

QuorGlassStyle::~QuorGlassStyle() = default;

void QuorGlassStyle::polish(QWidget* widget)
{
    HintOverrideProxyStyle::polish(widget);
    if (!glows(widget))
        return;
    // Without this attribute Qt sends the widget no HoverEnter or HoverLeave events.
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

void QuorGlassStyle::unpolish(QWidget* widget)
{
    if (glows(widget)) {
        widget->removeEventFilter(this);
        if (QVariantAnimation* animation = m_animations.value(widget)) {
            // Stopped before the entries go, since deleteLater leaves the object alive until the
            // event loop runs and a further value would put the progress back.
            animation->stop();
            animation->deleteLater();
        }
        forget(widget);
    }
    HintOverrideProxyStyle::unpolish(widget);
}

void QuorGlassStyle::forget(const QWidget* widget)
{
    m_animations.remove(widget);
    m_glowProgress.remove(widget);
    m_glowDrawn.remove(widget);
}

bool QuorGlassStyle::eventFilter(QObject* object, QEvent* event)
{
    if (!object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    // Also for a disabled widget: a later widget at the same address must not inherit its glow.
    if (event->type() == QEvent::Destroy) {
        // The animation needs no deletion here, unlike in unpolish: it is a child of the widget
        // and goes with it.
        forget(widget);
        return false;
    }
    // A resting glow is drawn on a disabled widget too.
    if (event->type() == QEvent::Paint)
        return paintWithGlow(widget, static_cast<QPaintEvent*>(event));
    if (widget->testAttribute(Qt::WA_Disabled))
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press dims a full glow from 1 to 0.35; the release brings it back to 1 while the
            // pointer is still over the widget, and otherwise fades it out.
            startTransition(widget, 0.35, 70);
            break;
        case QEvent::MouseButtonRelease:
            startTransition(widget, widget->testAttribute(Qt::WA_UnderMouse) ? 1.0 : 0.0, 160);
            break;
        case QEvent::Enter:
        case QEvent::HoverEnter:
            startTransition(widget, 1.0, 150);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            startTransition(widget, 0.0, 220);
            break;
        default:
            break;
    }
    return false;
}

void QuorGlassStyle::startTransition(QWidget* widget, double target, int durationMs)
{
    // Starting from the value reached so far lets an interrupted fade turn round without a jump:
    // leaving at 0.6 fades from 0.6 to 0.
    const double current = m_glowProgress.value(widget, 0.0);
    if (qFuzzyCompare(current, target))
        return;
    QPointer<QVariantAnimation>& animation = m_animations[widget];
    if (!animation) {
        animation = new QVariantAnimation(widget);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, widget, guard = QPointer<QWidget>(widget)](const QVariant& value) {
                    if (!guard)
                        return;
                    m_glowProgress.insert(widget, value.toDouble());
                    widget->update();
                });
    }
    animation->stop();
    animation->setDuration(durationMs);
    animation->setStartValue(current);
    animation->setEndValue(target);
    // Keeping the stopped animation lets the next transition reuse it and its connection.
    animation->start(QAbstractAnimation::KeepWhenStopped);
}

// A style sheet draws these widgets without asking the style for their controls, so the glow is painted over
// the widget's own painting here unless drawControl or drawComplexControl already did.
bool QuorGlassStyle::paintWithGlow(QWidget* widget, QPaintEvent* event)
{
    const auto progress = glowProgress(widget);
    if (!progress || *progress <= 0.01 || m_repainting.contains(widget))
        return false;
    // The event sent below passes through eventFilter again; the mark makes that nested call
    // return false, so the widget paints itself instead of recursing.
    m_repainting.insert(widget);
    QCoreApplication::sendEvent(widget, event);
    m_repainting.remove(widget);
    // remove returns true when a drawing operation has already painted the glow, and clears the
    // mark for the next paint; painting again would lay the translucent glow on twice.
    if (!m_glowDrawn.remove(widget)) {
        QPainter painter(widget);
        paintQuorGlow(&painter, widget->rect(), *progress, glowRadius(widget));
    }
    return true;
}

std::optional<double> QuorGlassStyle::glowProgress(const QWidget* widget) const
{
    const auto found = m_glowProgress.constFind(widget);
    if (found == m_glowProgress.constEnd())
        return std::nullopt;
    return *found;
}

bool QuorGlassStyle::hasAnimation(const QWidget* widget) const
{
    return m_animations.contains(widget);
}

void QuorGlassStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    HintOverrideProxyStyle::drawControl(element, option, painter, widget);
    if (!painter || !widget || !option)
        return;
    if (element != CE_PushButton && element != CE_CheckBox && element != CE_RadioButton)
        return;
    const auto progress = glowProgress(widget);
    if (!progress || *progress <= 0.01)
        return;
    paintQuorGlow(painter, option->rect, *progress, element == CE_PushButton ? 8 : 6);
    m_glowDrawn.insert(widget);
}

void QuorGlassStyle::drawComplexControl(ComplexControl control,
                                        const QStyleOptionComplex* option,
                                        QPainter* painter,
                                        const QWidget* widget) const
{
    HintOverrideProxyStyle::drawComplexControl(control, option, painter, widget);
    if (!painter || !widget || !option)
        return;
    if (control != CC_ComboBox && control != CC_ToolButton)
        return;
    const auto progress = glowProgress(widget);
    if (!progress || *progress <= 0.01)
        return;
    paintQuorGlow(painter, option->rect, *progress, 7);
    m_glowDrawn.insert(widget);
}

void QuorGlassStyle::paintQuorGlow(QPainter* painter, const QRect& rect, double intensity, double radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(inner, radius, radius);
    painter->setClipPath(clip, Qt::IntersectClip);

    // The shine covers the upper 52 percent: a rectangle 40 high leaves 38 inside and a band of
    // 19.76. The alphas scale with the intensity, so at 0.5 they are 34 and 9 here and 60 for the
    // outline.
    const QRectF band(inner.left(), inner.top(), inner.width(), inner.height() * 0.52);
    QLinearGradient shine(band.topLeft(), band.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, int(68 * intensity)));
    shine.setColorAt(1, QColor(210, 250, 255, int(18 * intensity)));
    painter->fillRect(band, shine);

    QPen outline(QColor(34, 198, 232, int(120 * intensity)), 1.3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(inner, radius, radius);
    painter->restore();
}
