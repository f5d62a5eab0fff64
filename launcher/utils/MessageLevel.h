#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// The level of one console line, which decides its colour in the log views.
class MessageLevel {
public:
    enum Enum : quint8 {
        Unknown = 0,
        StdOut = 1,    // a line a child process wrote to its standard output
        StdErr = 2,    // a line a child process wrote to its standard error
        Launcher = 3,  // a line written by the launcher itself
        Trace = 4,
        Debug = 5,
        Info = 6,
        Message = 7,
        Warning = 8,
        Error = 9,
        Fatal = 10,
    };

    constexpr MessageLevel(Enum level = Unknown) : m_level(level) {}
    // Levels compare and order through their numeric values.
    constexpr operator Enum() const { return m_level; }

    static MessageLevel fromQtMsgType(QtMsgType type);
    // The level of a prefix name such as "WARN" or "critical"; Unknown for any name not known.
    static MessageLevel fromName(QStringView name);
    // Takes a leading "!![LEVEL]!" tag off a game output line.
    static MessageLevel takeFromLine(QString& line);
    // Takes the process time and the level word ("   12.345 Warning: ") off a line of the launcher's log file.
    static MessageLevel takeFromLauncherLine(QString& line);

private:
    Enum m_level;
};

Q_DECLARE_METATYPE(MessageLevel)
