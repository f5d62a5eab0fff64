#include "themes/SystemTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyleFactory>

SystemTheme::SystemTheme(const QString& styleName, const QPalette& palette) : m_styleName(styleName), m_palette(palette) {}

QString SystemTheme::id() const
{
    return QStringLiteral("system");
}

QString SystemTheme::name() const
{
    return QCoreApplication::translate("SystemTheme", "System");
}

void SystemTheme::apply(bool initial)
{
    // At start-up the platform's look is already in place.
    if (initial)
        return;
    QApplication::setStyle(QStyleFactory::create(m_styleName));
    QApplication::setPalette(m_palette);
}

LogLevelColors SystemTheme::logColorScheme() const
{
    return LogLevelColors::fromPalette(m_palette);
}
