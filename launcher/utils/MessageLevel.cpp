#include "utils/MessageLevel.h"

#include "utils/CodePoints.h"

#include <algorithm>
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

template <typename Name>
MessageLevel lookUpUpperCased(Name name)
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

// Drops the first `count` characters: in place when the line is not shared, else by copying only what is kept
// (removing from a shared string would copy all of it and then move the rest).
void dropFront(QString& line, qsizetype count)
{
    count = std::min(count, line.size());
    if (line.isDetached())
        line.remove(0, count);
    else
        line = line.sliced(count);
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
    // Every console line passes here, so ASCII names, the usual case, are upper-cased into a small buffer rather
    // than a new string. Other letters can still upper-case to ASCII (the dotless i becomes 'I'), so they take the
    // full mapping.
    if (!isAscii(name))
        return lookUpUpperCased(name.toString().toUpper());
    constexpr qsizetype longestName = 8;
    if (name.size() > longestName)
        return Unknown;
    std::array<char, longestName> upper{};
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = char(name[i].unicode());
        upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return lookUpUpperCased(QLatin1StringView(upper.data(), name.size()));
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
    dropFront(line, close + 2);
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
    dropFront(line, colon + 2);
    return level;
}
