#include "themes/ITheme.h"

#include "utils/Rainbow.h"

#include <QApplication>
#include <QPalette>

LogLevelColors ITheme::logColorScheme() const
{
    return defaultLogColors(QApplication::palette());
}

LogLevelColors ITheme::defaultLogColors(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    LogLevelColors colors;
    colors.background.insert(MessageLevel::Fatal, QColor(Qt::black));
    const QList<std::pair<MessageLevel::Enum, QString>> named{{MessageLevel::Launcher, QStringLiteral("purple")},
                                                              {MessageLevel::Debug, QStringLiteral("green")},
                                                              {MessageLevel::Warning, QStringLiteral("orange")},
                                                              {MessageLevel::Error, QStringLiteral("red")},
                                                              {MessageLevel::Fatal, QStringLiteral("red")}};
    for (const auto& [level, name] : named) {
        QColor color = QColor::fromString(name);
        // Light text on a dark base: tints toward the text, so the lines stay readable.
        if (Rainbow::luma(text) > Rainbow::luma(base))
            color = Rainbow::tint(text, color, 0.5);
        colors.foreground.insert(level, color);
    }
    return colors;
}
