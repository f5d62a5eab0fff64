#include "themes/ITheme.h"

#include "themes/HintOverrideProxyStyle.h"
#include "utils/Rainbow.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The widgets take a new application palette in no set order, so one may copy its parent's colours before
// the parent has its own: asked again from each window down, every widget inherits the finished ones. A
// widget with colours of its own (those a style sheet gives) keeps them.
void inheritPalettesFrom(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_SetPalette)) {
        QEvent changed(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(widget, &changed);
    }
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            inheritPalettesFrom(static_cast<QWidget*>(child));
    }
}

}  // namespace

void ITheme::apply(bool)
{
    applyWithStyle(new HintOverrideProxyStyle(QStyleFactory::create(qtTheme())));
}

void ITheme::applyWithStyle(QStyle* style) const
{
    // Cleared first, so the old sheet is not polished onto the new style.
    qApp->setStyleSheet(QString());
    QApplication::setStyle(style);
    QApplication::setPalette(colorScheme());
    qApp->setStyleSheet(appStyleSheet());
    QDir::setSearchPaths(QStringLiteral("theme"), searchPaths());
    for (QWidget* window : QApplication::topLevelWidgets())
        inheritPalettesFrom(window);
}

LogLevelColors ITheme::logColorScheme() const
{
    return defaultLogColors(colorScheme());
}

QStringList ITheme::searchPaths() const
{
    return {};
}

QPalette ITheme::fadeInactive(QPalette palette, double amount, const QColor& color)
{
    static constexpr QPalette::ColorRole faded[] = {
        QPalette::Window,          QPalette::WindowText,  QPalette::Base, QPalette::AlternateBase,
        QPalette::ToolTipBase,     QPalette::ToolTipText, QPalette::Text, QPalette::Button,
        QPalette::ButtonText,      QPalette::BrightText,  QPalette::Link, QPalette::Highlight,
        QPalette::HighlightedText,
    };
    for (const QPalette::ColorRole role : faded)
        palette.setBrush(QPalette::Disabled, role, Rainbow::mix(palette.color(QPalette::Active, role), color, amount));
    return palette;
}

LogLevelColors ITheme::defaultLogColors(const QPalette& palette)
{
    LogLevelColors colors;
    colors.background[MessageLevel::Fatal] = QColor(Qt::black);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const bool darkBase = Rainbow::luma(text) > Rainbow::luma(base);
    const std::pair<MessageLevel::Enum, const char*> named[] = {
        {MessageLevel::Launcher, "purple"}, {MessageLevel::Debug, "green"}, {MessageLevel::Warning, "orange"},
        {MessageLevel::Error, "red"},       {MessageLevel::Fatal, "red"},
    };
    for (const auto& [level, name] : named) {
        const QColor color = QColor::fromString(QLatin1String(name));
        // Light text on a dark base gets tints toward the text colour, so the lines stay readable.
        colors.foreground[level] = darkBase ? Rainbow::tint(text, color, 0.5) : color;
    }
    return colors;
}
