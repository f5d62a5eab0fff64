#include "themes/BrightTheme.h"

#include <QCoreApplication>

QString BrightTheme::id() const
{
    return QStringLiteral("bright");
}

QString BrightTheme::name() const
{
    return QCoreApplication::translate("QObject", "Bright");
}

QString BrightTheme::tooltip() const
{
    return QString();
}

bool BrightTheme::hasStyleSheet() const
{
    return false;
}

QString BrightTheme::appStyleSheet() const
{
    return QString();
}

QPalette BrightTheme::colorScheme() const
{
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
    });
}

QColor BrightTheme::fadeColor() const
{
    return QColor(0xffffff);
}

double BrightTheme::fadeAmount() const
{
    return 0.5;
}
