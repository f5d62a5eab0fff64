#include "ui/instancepages/LogFormatProxyModel.h"

#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "utils/MessageLevel.h"
#include "utils/Rainbow.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace {

QColor foregroundOf(MessageLevel level)
{
    QString name;
    switch (MessageLevel::Enum(level)) {
        case MessageLevel::Launcher:
            name = QStringLiteral("purple");
            break;
        case MessageLevel::Debug:
            name = QStringLiteral("green");
            break;
        case MessageLevel::Warning:
            name = QStringLiteral("orange");
            break;
        case MessageLevel::Error:
        case MessageLevel::Fatal:
            name = QStringLiteral("red");
            break;
        default:
            return {};
    }
    const QColor color = QColor::fromString(name);
    const QPalette palette = QApplication::palette();
    const QColor text = palette.color(QPalette::Text);
    // Light text on a dark base gets tints toward the text colour, so the lines stay readable.
    if (Rainbow::luma(text) > Rainbow::luma(palette.color(QPalette::Base)))
        return Rainbow::tint(text, color, 0.5);
    return color;
}

QColor backgroundOf(MessageLevel level)
{
    return level == MessageLevel::Fatal ? QColor(Qt::black) : QColor();
}

}  // namespace

LogFormatProxyModel::LogFormatProxyModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant LogFormatProxyModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::FontRole)
        return m_font;
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    const MessageLevel level = MessageLevel::Enum(QIdentityProxyModel::data(index, LogModel::LevelRole).toInt());
    const QColor color = role == Qt::ForegroundRole ? foregroundOf(level) : backgroundOf(level);
    if (color.isValid())
        return color;
    return QIdentityProxyModel::data(index, role);
}

void LogFormatProxyModel::setFont(const QFont& font)
{
    m_font = font;
}

QFont LogFormatProxyModel::consoleFont(SettingsObject* settings)
{
    bool isNumber = false;
    int size = settings->get(QStringLiteral("ConsoleFontSize")).toInt(&isNumber);
    if (!isNumber)
        size = 11;
    return QFont(settings->get(QStringLiteral("ConsoleFont")).toString(), size);
}
