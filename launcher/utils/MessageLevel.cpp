#include "utils/MessageLevel.h"

#include "utils/CodePoints.h"

#include <array>

namespace {

struct LevelName {
    QLatin1StringView name;
    MessageLevel::Enum level;
};

// Searched in this order.
constexpr std::array<LevelName, 11> levelNames{{
    {QLatin1StringView("UNKNOWN"), MessageLevel::Unknown},
    {QLatin1StringView("LAUNCHER"), MessageLevel::Launcher},
    {QLatin1StringView("TRACE"), MessageLevel::Trace},
    {QLatin1StringView("DEBUG"), MessageLevel::Debug},
    {QLatin1StringView("INFO"), MessageLevel::Info},
    {QLatin1StringView("MESSAGE"), MessageLevel::Message},
    {QLatin1StringView("WARNING"), MessageLevel::Warning},
    {QLatin1StringView("WARN"), MessageLevel::Warning},
    {QLatin1StringView("ERROR"), MessageLevel::Error},
    {QLatin1StringView("CRITICAL"), MessageLevel::Error},
    {QLatin1StringView("FATAL"), MessageLevel::Fatal},
}};

MessageLevel lookUpUpperCased(QStringView name)
{
    for (const auto& entry : levelNames) {
        if (name == entry.name)
            return entry.level;
    }
    return MessageLevel::Unknown;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isTimeCharacter(char32_t c)
{
    return c == '.' || CodePoints::isDecimalDigit(c) || QChar::isSpace(c);
}

}  // namespace

MessageLevel MessageLevel::fromQtMsgType(QtMsgType type)
{
    switch (type) {
        case QtDebugMsg:
            return Debug;
        case QtInfoMsg:
            return Info;
        case QtWarningMsg:
            return Warning;
        case QtCriticalMsg:
            return Error;
        case QtFatalMsg:
            return Fatal;
    }
    return Unknown;
}

MessageLevel MessageLevel::fromName(QStringView name)
{
    // Every console line passes here: ASCII names, the usual case, are matched without building an upper-cased copy.
    // Other letters can still upper-case to ASCII (the dotless i becomes 'I'), so they take the full mapping.
    if (!isAscii(name))
        return lookUpUpperCased(name.toString().toUpper());
    for (const auto& entry : levelNames) {
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.level;
    }
    return Unknown;
}

MessageLevel MessageLevel::takeFromLine(QString& line)
{
    static constexpr QLatin1StringView open("!![");
    if (!line.startsWith(open))
        return Unknown;
    // The opening tag holds no ']', so the first "]!" of the line lies after it.
    const qsizetype close = line.indexOf(QLatin1StringView("]!"), open.size());
    if (close < 0)
        return Unknown;
    const MessageLevel level = fromName(QStringView(line).sliced(open.size(), close - open.size()));
    line.remove(0, close + 2);
    return level;
}

MessageLevel MessageLevel::takeFromLauncherLine(QString& line)
{
    const QStringView text(line);
    qsizetype p = 0;
    while (p < text.size()) {
        const auto c = CodePoints::at(text, p);
        if (!isTimeCharacter(c.value))
            break;
        p += c.width;
    }
    // The time holds no ':', so the first one of the line ends the level word.
    const qsizetype colon = text.indexOf(u':');
    if (p >= text.size() || colon < 0)
        return Unknown;
    const MessageLevel level = fromName(text.sliced(p, colon - p));
    line.remove(0, std::min(colon + 2, line.size()));
    return level;
}
