/*
 * Supplies the colours, style and style sheet of one glass theme on top of FusionTheme. The
 * widgets are drawn by a QuorGlassStyle wrapped around the Qt style that qtTheme() names, while
 * the style sheet text comes from glassStyleSheet().
 */
#include "themes/VitrelQuorTheme.h"

#include "themes/GlassStyleSheet.h"
#include "themes/QuorGlassStyle.h"

#include <QCoreApplication>
#include <QStyleFactory>

// The flag is not read, so a first and a later application do the same work.
void VitrelQuorTheme::apply(bool)
{
    applyWithStyle(new QuorGlassStyle(QStyleFactory::create(qtTheme())));
}

// Not translated, unlike the name and the tooltip, so it is the same in every language.
QString VitrelQuorTheme::id() const
{
    return QStringLiteral("vitrel_quor");
}

QString VitrelQuorTheme::name() const
{
    return QCoreApplication::translate("QObject", "Vitrel Quor");
}

QString VitrelQuorTheme::tooltip() const
{
    return QCoreApplication::translate("QObject", "Glossy sky-blue and emerald glass theme inspired by the classic Vitrel Quor aesthetic.");
}

bool VitrelQuorTheme::hasStyleSheet() const
{
    return true;
}

QString VitrelQuorTheme::appStyleSheet() const
{
    return glassStyleSheet();
}

// The table passes through fadedPalette() before it is returned, so a colour changed here is not
// necessarily the only one that changes.
QPalette VitrelQuorTheme::colorScheme() const
{
    return fadedPalette({
        {QPalette::Window, QColor(0xe4f4fc)},
        {QPalette::WindowText, QColor(0x0c2b44)},
        {QPalette::Base, QColor(0xf6fcff)},
        {QPalette::AlternateBase, QColor(0xe0f4fc)},
        {QPalette::ToolTipBase, QColor(0xecf9ff)},
        {QPalette::ToolTipText, QColor(0x0c2b44)},
        {QPalette::Text, QColor(0x0c2b44)},
        {QPalette::Button, QColor(0xdcf2fc)},
        {QPalette::ButtonText, QColor(0x0b2e4a)},
        {QPalette::BrightText, QColor(0xffffff)},
        {QPalette::Link, QColor(0x007acc)},
        {QPalette::LinkVisited, QColor(0x009488)},
        {QPalette::Highlight, QColor(0x22a6f2)},
        {QPalette::HighlightedText, QColor(0xffffff)},
        {QPalette::Light, QColor(0xffffff)},
        {QPalette::Midlight, QColor(0xc8eafa)},
        {QPalette::Mid, QColor(0x8ac6e4)},
        {QPalette::Dark, QColor(0x589cc4)},
    });
}

// The same value as AlternateBase in colorScheme().
QColor VitrelQuorTheme::fadeColor() const
{
    return QColor(0xe0f4fc);
}

double VitrelQuorTheme::fadeAmount() const
{
    return 0.45;
}
