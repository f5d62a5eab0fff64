/*
 * Answers the font and colour roles of a log view and passes the other roles to the source. For a
 * colour it reads the line's level from the source, looks it up in the theme's map for text or
 * background, and falls back to the source's answer when there is no theme manager or no colour
 * for that level.
 */
#include "ui/instancepages/LogFormatProxyModel.h"

#include "app/Application.h"
#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "themes/ThemeManager.h"

#include <QColor>

namespace {

QColor colorOf(const std::map<MessageLevel::Enum, QColor>& colors, int level)
{
    // An invalid QColor stands for a missing entry; data() tests for it.
    const auto found = colors.find(MessageLevel::Enum(level));
    return found == colors.end() ? QColor() : found->second;
}

}  // namespace

LogFormatProxyModel::LogFormatProxyModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant LogFormatProxyModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::FontRole)
        return m_font;
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    const Application* app = launcherApplication();
    const ThemeManager* themes = app ? app->themeManager() : nullptr;
    if (!themes)
        return QIdentityProxyModel::data(index, role);
    const LogLevelColors& colors = themes->getLogColors();
    const int level = QIdentityProxyModel::data(index, LogModel::LevelRole).toInt();
    const QColor color = colorOf(role == Qt::ForegroundRole ? colors.foreground : colors.background, level);
    if (color.isValid())
        return color;
    return QIdentityProxyModel::data(index, role);
}

void LogFormatProxyModel::setFont(const QFont& font)
{
    // No dataChanged is emitted, so a view already showing lines is not told of the new font.
    m_font = font;
}

QFont LogFormatProxyModel::consoleFont(SettingsObject* settings)
{
    bool isNumber = false;
    // toInt gives 0 for text that is no number, so the flag decides, not the value.
    int size = settings->get(QStringLiteral("ConsoleFontSize")).toInt(&isNumber);
    if (!isNumber)
        size = 11;
    return QFont(settings->get(QStringLiteral("ConsoleFont")).toString(), size);
}
