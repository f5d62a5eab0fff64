/*
 * Converts colours to hue, chroma and luma and back, and builds the theme helpers on that round
 * trip. The KHCY constructor linearises the channels before weighing them and qColor() undoes it,
 * so luma measures linear light, while mix() works on the stored channels directly. lighten(),
 * darken() and shade() change luma and chroma in a KHCY copy and convert it back with the hue
 * untouched; tint() searches along mix() with contrastRatio() as its measure. Nothing is kept
 * between calls.
 */
#include "utils/Rainbow.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// The weights add up to 1, so a linear grey of level v has luma v, and a luma never leaves the
// range between the smallest and the largest channel.
constexpr double redWeight = 0.2126;
constexpr double greenWeight = 0.7152;
constexpr double blueWeight = 0.0722;

double normalize(double x)
{
    if (!(x < 1.0))  // also not a number
        return 1.0;
    if (x <= 0.0)
        return 0.0;
    return x;
}

double toLinear(double x)
{
    return std::pow(normalize(x), 2.2);
}

double fromLinear(double x)
{
    return std::pow(normalize(x), 1.0 / 2.2);
}

double lumag(double r, double g, double b)
{
    return r * redWeight + g * greenWeight + b * blueWeight;
}

}  // namespace

namespace Rainbow {

KHCY::KHCY(const QColor& color)
{
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    alpha = color.alphaF();
    luma = lumag(r, g, b);

    const double p = std::max({r, g, b});
    const double n = std::min({r, g, b});
    // The factor 6 lets each primary reach a sixth of the wheel to either side. Magenta (1, 0, 1)
    // takes the red branch and gets (0 - 1) / 6, a negative hue that qColor() wraps to 5/6.
    const double d = 6.0 * (p - n);
    if (n == p)
        hue = 0.0;
    else if (r == p)
        hue = (g - b) / d;
    else if (g == p)
        hue = (b - r) / d + 1.0 / 3.0;
    else
        hue = (r - g) / d + 2.0 / 3.0;

    // Greys are set apart because black would divide by its luma of 0 and white by 1 - luma, which
    // is also 0.
    if (r == g && g == b)
        chroma = 0.0;
    else
        chroma = std::max((p - luma) / (1.0 - luma), (luma - n) / luma);
}

QColor KHCY::qColor() const
{
    double h = std::fmod(hue, 1.0);
    if (std::isnan(h))
        h = 0.0;
    else if (h < 0.0)
        h += 1.0;
    const double c = normalize(chroma);
    const double y = normalize(luma);

    const double hs = h * 6.0;
    // th is the middle channel of the pure hue, whose other channels are 1 and 0; tm is the luma
    // of that pure colour. Hue 0.25 gives hs 1.5, th 0.5 and tm 0.7152 + 0.2126 * 0.5 = 0.8215.
    double th;
    double tm;
    if (hs < 1.0) {
        th = hs;
        tm = redWeight + greenWeight * th;
    } else if (hs < 2.0) {
        th = 2.0 - hs;
        tm = greenWeight + redWeight * th;
    } else if (hs < 3.0) {
        th = hs - 2.0;
        tm = greenWeight + blueWeight * th;
    } else if (hs < 4.0) {
        th = 4.0 - hs;
        tm = blueWeight + greenWeight * th;
    } else if (hs < 5.0) {
        th = hs - 4.0;
        tm = blueWeight + redWeight * th;
    } else {
        th = 6.0 - hs;
        tm = redWeight + blueWeight * th;
    }

    // Largest, middle and smallest channel: each starts from the grey of luma y and moves away
    // with c so that the weighted sum stays y. Up to the luma of the pure hue, full chroma takes
    // tn to 0; above it, full chroma takes tp to 1. Neither divisor can be zero: tm is at least
    // 0.0722, and in the second branch it is below y, hence below 1.
    double tp;
    double to;
    double tn;
    if (tm >= y) {
        tp = y + y * c * (1.0 - tm) / tm;
        to = y + y * c * (th - tm) / tm;
        tn = y - (y * c);
    } else {
        tp = y + (1.0 - y) * c;
        to = y + (1.0 - y) * c * (th - tm) / (1.0 - tm);
        tn = y - (1.0 - y) * c * tm / (1.0 - tm);
    }

    const auto make = [this](double r, double g, double b) {
        return QColor::fromRgbF(float(fromLinear(r)), float(fromLinear(g)), float(fromLinear(b)), float(normalize(alpha)));
    };
    if (hs < 1.0)
        return make(tp, to, tn);
    if (hs < 2.0)
        return make(to, tp, tn);
    if (hs < 3.0)
        return make(tn, tp, to);
    if (hs < 4.0)
        return make(tn, to, tp);
    if (hs < 5.0)
        return make(to, tn, tp);
    return make(tp, tn, to);
}

double luma(const QColor& color)
{
    return lumag(toLinear(color.redF()), toLinear(color.greenF()), toLinear(color.blueF()));
}

double contrastRatio(const QColor& c1, const QColor& c2)
{
    const double y1 = luma(c1);
    const double y2 = luma(c2);
    // The 0.05 keeps black from dividing by zero; black against white gives 1.05 / 0.05 = 21.
    return (std::max(y1, y2) + 0.05) / (std::min(y1, y2) + 0.05);
}

void getHcy(const QColor& color, double* hue, double* chroma, double* luma, double* alpha)
{
    if (!hue || !chroma || !luma)
        return;
    const KHCY khcy(color);
    *hue = khcy.hue;
    *chroma = khcy.chroma;
    *luma = khcy.luma;
    if (alpha)
        *alpha = khcy.alpha;
}

QColor mix(const QColor& c1, const QColor& c2, double bias)
{
    if (!(bias > 0.0))  // also not a number
        return c1;
    if (bias >= 1.0)
        return c2;
    const auto channel = [bias](double x1, double x2) { return float(x1 + (x2 - x1) * bias); };
    return QColor::fromRgbF(channel(c1.redF(), c2.redF()), channel(c1.greenF(), c2.greenF()), channel(c1.blueF(), c2.blueF()),
                            channel(c1.alphaF(), c2.alphaF()));
}

QColor tint(const QColor& base, const QColor& color, double amount)
{
    if (!(amount > 0.0))  // also not a number
        return base;
    if (amount >= 1.0)
        return color;
    const double baseLuma = luma(base);
    // With a contrast of 21 between the two colours and amount 0.5, the target is 1 + 22 * 0.125 =
    // 3.75.
    const double target = 1.0 + (contrastRatio(base, color) + 1.0) * amount * amount * amount;
    double low = 0.0;
    double high = 1.0;
    QColor candidate;
    // Halves the interval twelve times, down to 1/4096, and returns the last colour tried. A
    // target that no step exceeds drives a towards 1, so the result ends up near color.
    for (int step = 0; step < 12; ++step) {
        const double a = 0.5 * (low + high);
        // The mix runs ahead of the luma: at a = 0.5 it is already about 0.81 of the way to color,
        // while the next line lets the luma go only half the way.
        KHCY mixed(mix(base, color, std::pow(a, 0.3)));
        mixed.luma = baseLuma + (mixed.luma - baseLuma) * a;
        candidate = mixed.qColor();
        if (contrastRatio(base, candidate) > target)
            high = a;
        else
            low = a;
    }
    return candidate;
}

QColor lighten(const QColor& color, double ky, double kc)
{
    KHCY c(color);
    // Scales the distance to white: luma 0.2 with ky 0.5 becomes 1 - 0.5 * 0.8 = 0.6. For chroma,
    // kc 1 changes nothing and smaller values saturate.
    c.luma = 1.0 - normalize((1.0 - ky) * (1.0 - c.luma));
    c.chroma = 1.0 - normalize(kc * (1.0 - c.chroma));
    return c.qColor();
}

QColor darken(const QColor& color, double ky, double kc)
{
    KHCY c(color);
    c.luma = normalize(c.luma * (1.0 - ky));
    c.chroma = normalize(c.chroma * kc);
    return c.qColor();
}

QColor shade(const QColor& color, double ky, double kc)
{
    KHCY c(color);
    c.luma = normalize(c.luma + ky);
    c.chroma = normalize(c.chroma + kc);
    return c.qColor();
}

QColor overlayColors(const QColor& base, const QColor& paint, QPainter::CompositionMode mode)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pixel);
    // A new QImage has undefined contents, so the base must replace the pixel, not blend with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QColor opaque = base;
    opaque.setAlpha(255);
    painter.fillRect(0, 0, 1, 1, opaque);
    painter.setCompositionMode(mode);
    painter.fillRect(0, 0, 1, 1, paint);
    painter.end();
    return pixel.pixelColor(0, 0);
}

}  // namespace Rainbow
