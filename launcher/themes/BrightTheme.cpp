/*
 * Describes a light theme by fixed values: an id, a translated name, a palette and the colour and
 * strength of its fade. It brings no style sheet, so its colours are changed in colorScheme().
 */
#include "themes/BrightTheme.h"

#include <QCoreApplication>

QString BrightTheme::id() const
{
    return QStringLiteral("bright");
}

QString BrightTheme::name() const
{
    // Translated at each call, so the name varies with the language and is unfit as a key, unlike
    // id().
    return QCoreApplication::translate("QObject", "Bright");
}

QString BrightTheme::tooltip() const
{
    return QString();
}

bool BrightTheme::hasStyleSheet() const
{
    // Has to agree with appStyleSheet(), which is empty.
    return false;
}

QString BrightTheme::appStyleSheet() const
{
    return QString();
}

QPalette BrightTheme::colorScheme() const
{
    // The numbers are 0xRRGGBB and give opaque colours: 0x89cf54 is red 137, green 207, blue 84.
    return fadedPalette({
        {QPalette::Window, QColor(0xffffff)},
        {QPalette::WindowText, QColor(0x111111)},
        {QPalette::Base, QColor(0xfafafa)},
        {QPalette::AlternateBase, QColor(0xf0f0f0)},
        {QPalette::ToolTipBase, QColor(0x111111)},
        {QPalette::ToolTipText, QColor(0xffffff)},
        {QPalette::Text, QColor(Qt::black)},
        {QPalette::Button, QColor(0xf9f9f9)},
        {QPalette::ButtonText, QColor(Qt::black)},
        {QPalette::BrightText, QColor(Qt::red)},
        {QPalette::Link, QColor(0x2589a4)},
        {QPalette::Highlight, QColor(0x89cf54)},
        {QPalette::HighlightedText, QColor(Qt::black)},
        // Fusion's own shades of separators and frames, which would otherwise be those of the theme before
        // (the glass theme's blues).
        {QPalette::Light, QColor(0xffffff)},
        {QPalette::Midlight, QColor(0xcacaca)},
        {QPalette::Mid, QColor(0xb8b8b8)},
        {QPalette::Dark, QColor(0x9f9f9f)},
        {QPalette::Shadow, QColor(0x767676)},
    });
}

QColor BrightTheme::fadeColor() const
{
    return QColor(0xffffff);
}

double BrightTheme::fadeAmount() const
{
    // The same strength that CustomTheme uses when a manifest gives no "fadeAmount".
    return 0.5;
}
