/*
 * Presents a Qt widget style as a theme without a style sheet. The constructor fixes two strings:
 * the id, by which the theme is named and judged native, and the style key, from which the QStyle
 * is created. Being native decides both the palette and whether a start-up apply bypasses the base
 * class.
 */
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

// Names and tooltips of the styles we know, by id in lower case; Fusion keeps its own name.
struct StyleText {
    const char* id;
    // Null when the theme is shown under its id.
    const char* name;
    const char* tooltip;
};

// QT_TRANSLATE_NOOP only marks the texts for extraction; name() and tooltip() translate them when
// called, under the same context.
constexpr StyleText styleTexts[] = {
    {"windowsvista", QT_TRANSLATE_NOOP("QObject", "Windows Vista"),
     QT_TRANSLATE_NOOP("QObject", "Widget style trying to look like your win32 theme")},
    {"windows", QT_TRANSLATE_NOOP("QObject", "Windows 9x"), QT_TRANSLATE_NOOP("QObject", "Windows 9x inspired widget style")},
    {"windows11", QT_TRANSLATE_NOOP("QObject", "Windows 11"), QT_TRANSLATE_NOOP("QObject", "WinUI 3 inspired Qt widget style")},
    {"fusion", nullptr, QT_TRANSLATE_NOOP("QObject", "The default Qt widget style")},
    {"system", QT_TRANSLATE_NOOP("QObject", "System"), QT_TRANSLATE_NOOP("QObject", "Your current system theme")},
};

const StyleText* styleTextOf(const QString& id)
{
    // Lower case lets a key spelled "Fusion" find its entry, whose null name then makes name()
    // return "Fusion".
    const QString key = id.toLower();
    for (const StyleText& text : styleTexts)
        if (key == QLatin1String(text.id))
            return &text;
    return nullptr;
}

}  // namespace

// With isDefaultTheme set and the style key "fusion", the id is "system" while qtTheme() still
// gives "fusion".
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
        // QApplication takes ownership of the style; this path sets no palette and no style sheet.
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
    const StyleText* text = styleTextOf(m_id);
    return text && text->name ? QCoreApplication::translate("QObject", text->name) : m_id;
}

QString SystemTheme::tooltip() const
{
    const StyleText* text = styleTextOf(m_id);
    return text ? QCoreApplication::translate("QObject", text->tooltip) : QString();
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
        // The style is created just to read its palette and is destroyed at the end of this
        // branch; a key the factory does not know yields null and so the default palette.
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
