#include "themes/SystemTheme.h"

#include "themes/HintOverrideProxyStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace {

// The themes that keep the platform's palette; compared with the id as it is spelled.
const QStringList S_NATIVE_STYLES{QStringLiteral("windows11"), QStringLiteral("windowsvista"), QStringLiteral("macos"),
                                  QStringLiteral("system"), QStringLiteral("windows")};

}  // namespace

SystemTheme::SystemTheme(const QString& styleKey, const QPalette& defaultPalette, bool isDefaultTheme)
    : m_defaultPalette(defaultPalette), m_styleKey(styleKey), m_id(isDefaultTheme ? QStringLiteral("system") : styleKey)
{
}

bool SystemTheme::isNative() const
{
    return S_NATIVE_STYLES.contains(m_id);
}

void SystemTheme::apply(bool initial)
{
    // At start-up a native look stays as the platform set it up.
    if (initial && isNative()) {
        QApplication::setStyle(new HintOverrideProxyStyle(QStyleFactory::create(qtTheme())));
        return;
    }
    ITheme::apply(initial);
}

QString SystemTheme::id() const
{
    return m_id;
}

QString SystemTheme::name() const
{
    const QString id = m_id.toLower();
    if (id == QLatin1String("windowsvista"))
        return QCoreApplication::translate("QObject", "Windows Vista");
    if (id == QLatin1String("windows"))
        return QCoreApplication::translate("QObject", "Windows 9x");
    if (id == QLatin1String("windows11"))
        return QCoreApplication::translate("QObject", "Windows 11");
    if (id == QLatin1String("system"))
        return QCoreApplication::translate("QObject", "System");
    return m_id;
}

QString SystemTheme::tooltip() const
{
    const QString id = m_id.toLower();
    if (id == QLatin1String("windowsvista"))
        return QCoreApplication::translate("QObject", "Widget style trying to look like your win32 theme");
    if (id == QLatin1String("windows"))
        return QCoreApplication::translate("QObject", "Windows 9x inspired widget style");
    if (id == QLatin1String("windows11"))
        return QCoreApplication::translate("QObject", "WinUI 3 inspired Qt widget style");
    if (id == QLatin1String("fusion"))
        return QCoreApplication::translate("QObject", "The default Qt widget style");
    if (id == QLatin1String("system"))
        return QCoreApplication::translate("QObject", "Your current system theme");
    return QString();
}

bool SystemTheme::hasStyleSheet() const
{
    return false;
}

QString SystemTheme::appStyleSheet() const
{
    return QString();
}

QString SystemTheme::qtTheme() const
{
    return m_styleKey;
}

QPalette SystemTheme::colorScheme() const
{
    if (m_colorPalette)
        return *m_colorPalette;
    if (isNative()) {
        m_colorPalette = m_defaultPalette;
    } else {
        const std::unique_ptr<QStyle> style(QStyleFactory::create(m_styleKey));
        m_colorPalette = style ? style->standardPalette() : m_defaultPalette;
    }
    return *m_colorPalette;
}

QColor SystemTheme::fadeColor() const
{
    return QColor(0x80, 0x80, 0x80);
}

double SystemTheme::fadeAmount() const
{
    return 0.5;
}
