#pragma once

#include <QColor>
#include <QPainter>

// Colour arithmetic for themes and previews: perceived brightness, contrast, mixing, tinting and shading in a
// hue-chroma-luma space. Channels are fractions from 0 to 1; every function is pure.
namespace Rainbow {

// A colour as hue (0 to 1 around the wheel), chroma (0 grey to 1), luma (0 black to 1 white) and alpha.
struct KHCY {
    explicit KHCY(const QColor& color);
    KHCY(double hue, double chroma, double luma, double alpha) : hue(hue), chroma(chroma), luma(luma), alpha(alpha) {}

    QColor qColor() const;

    double hue;
    double chroma;
    double luma;
    double alpha;
};

// Perceived brightness with the Rec. 709 weights on linearised channels.
double luma(const QColor& color);
// (brighter + 0.05) / (darker + 0.05) of the two lumas; 1 or more.
double contrastRatio(const QColor& c1, const QColor& c2);
// Writes the colour's hue, chroma and luma, and its alpha when that pointer is given; nothing at all when any of the
// first three pointers is null.
void getHcy(const QColor& color, double* hue, double* chroma, double* luma, double* alpha = nullptr);

// Straight interpolation of every channel: c1 at bias 0, c2 at bias 1.
QColor mix(const QColor& c1, const QColor& c2, double bias);
// A colour from base toward color whose contrast to base grows with the cube of amount.
QColor tint(const QColor& base, const QColor& color, double amount);
QColor lighten(const QColor& color, double ky, double kc);
QColor darken(const QColor& color, double ky, double kc);
QColor shade(const QColor& color, double ky, double kc);
// The colour of a pixel painted with the opaque base and then with paint in the given composition mode.
QColor overlayColors(const QColor& base, const QColor& paint, QPainter::CompositionMode mode);

}  // namespace Rainbow
