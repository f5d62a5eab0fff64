/*
 * Supplies the values of a dark look on top of the shared Fusion base, which turns them into a
 * finished palette. The colours listed here pass through fadedPalette, which reads fadeColor and
 * fadeAmount back from this class to derive the disabled group. No style sheet takes part, so the
 * whole look rests on the palette. The getters hold no state, and each call builds its answer
 * afresh.
 */
#include "themes/DarkTheme.h"

#include <QCoreApplication>

QString DarkTheme::id() const
{
    return QStringLiteral("dark");
}

// Looked up at each call, so the name follows the translator installed at that moment, while id
// stays the same in every language. Context and source text together form the lookup key, so
// changing either loses the existing translations.
QString DarkTheme::name() const
{
    return QCoreApplication::translate("QObject", "Dark");
}

QString DarkTheme::tooltip() const
{
    return QString();
}

bool DarkTheme::hasStyleSheet() const
{
    return false;
}

QString DarkTheme::appStyleSheet() const
{
    return QString();
}

// The listed colours go into the active, inactive and disabled groups alike, then the disabled
// group is faded for the roles that fadeInactive names. PlaceholderText and the shades from Light
// to Shadow are not among those, so they look the same on disabled widgets. A role left out here
// keeps the value of the palette in use before.
QPalette DarkTheme::colorScheme() const
{
    return fadedPalette({
        {QPalette::Window, QColor(0x313131)},
        {QPalette::WindowText, QColor(Qt::white)},
        {QPalette::Base, QColor(0x222222)},
        {QPalette::AlternateBase, QColor(0x2a2a2a)},
        {QPalette::ToolTipBase, QColor(0x2a82da)},
        {QPalette::ToolTipText, QColor(Qt::white)},
        {QPalette::Text, QColor(Qt::white)},
        {QPalette::Button, QColor(0x303030)},
        {QPalette::ButtonText, QColor(Qt::white)},
        {QPalette::BrightText, QColor(Qt::red)},
        {QPalette::Link, QColor(0x2fa3c6)},
        {QPalette::Highlight, QColor(0x96db59)},
        {QPalette::HighlightedText, QColor(Qt::black)},
        {QPalette::PlaceholderText, QColor(Qt::darkGray)},
        // The shades of separators and of the etch under disabled text, which would otherwise be those of
        // the theme before (white after the light themes).
        {QPalette::Light, QColor(0x454545)},
        {QPalette::Midlight, QColor(0x3a3a3a)},
        {QPalette::Mid, QColor(0x282828)},
        {QPalette::Dark, QColor(0x1e1e1e)},
        {QPalette::Shadow, QColor(0x141414)},
    });
}

// The same value as the Window role above, so disabled colours sink toward the window background
// and a disabled Window stays as it is. Change the two together.
QColor DarkTheme::fadeColor() const
{
    return QColor(0x313131);
}

// Half way: disabled white text lands midway between 0xffffff and 0x313131, a middle grey that
// still shows on the window.
double DarkTheme::fadeAmount() const
{
    return 0.5;
}
