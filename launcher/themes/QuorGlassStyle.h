#pragma once

#include "themes/HintOverrideProxyStyle.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>

class QPaintEvent;
class QVariantAnimation;

// The glass theme's style: an animated glow over push buttons, tool buttons, check boxes, radio buttons and
// combo boxes while the pointer is over them or presses them.
class QuorGlassStyle : public HintOverrideProxyStyle {
public:
    explicit QuorGlassStyle(QStyle* base);
    ~QuorGlassStyle() override;

    bool eventFilter(QObject* object, QEvent* event) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control,
                            const QStyleOptionComplex* option,
                            QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    using HintOverrideProxyStyle::polish;
    using HintOverrideProxyStyle::unpolish;

    // The widget's glow from 0 to 1; none while it has never glowed.
    std::optional<double> glowProgress(const QWidget* widget) const;
    bool hasAnimation(const QWidget* widget) const;
    // The glow of intensity 0 to 1 inside the rectangle, its corners rounded by the radius.
    static void paintQuorGlow(QPainter* painter, const QRect& rect, double intensity, double radius);

private:
    void startTransition(QWidget* widget, double target, int durationMs);
    void forget(const QWidget* widget);
    bool paintWithGlow(QWidget* widget, QPaintEvent* event);

    QHash<const QWidget*, double> m_glowProgress;
    QHash<const QWidget*, QPointer<QVariantAnimation>> m_animations;
    // Widgets whose paint event is being handed on, and those whose glow the drawing operations painted.
    QSet<const QWidget*> m_repainting;
    mutable QSet<const QWidget*> m_glowDrawn;
};
