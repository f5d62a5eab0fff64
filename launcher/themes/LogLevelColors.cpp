/*
 * Derives the colours of console lines from a palette: five levels get a text colour, and only
 * fatal lines get a background, which is black.
 */
#include "themes/LogLevelColors.h"

#include "utils/Rainbow.h"

LogLevelColors LogLevelColors::fromPalette(const QPalette& palette)
{
    LogLevelColors colors;
    colors.background[MessageLevel::Fatal] = QColor(Qt::black);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // The base counts as dark when the text on it is the lighter of the two: white text on black
    // means dark, equal lumas do not.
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
