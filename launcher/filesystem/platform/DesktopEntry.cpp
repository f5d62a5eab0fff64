#include "filesystem/platform/DesktopEntry.h"

namespace FS::Platform {

namespace {

const QString g_reservedExecChars = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

// The general escapes of string values; applied on top of the Exec quoting.
QString escapeValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const auto c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

QString quoteExecArgument(const QString& argument)
{
    QString result;
    bool needsQuotes = argument.isEmpty();
    for (const auto c : argument) {
        if (g_reservedExecChars.contains(c))
            needsQuotes = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            result += QLatin1Char('%');
        result += c;
    }
    if (!needsQuotes)
        return result;
    return QLatin1Char('"') + result + QLatin1Char('"');
}

QString desktopEntryText(const QString& name,
                         const QString& program,
                         const QStringList& arguments,
                         const QString& workingFolder,
                         const QString& icon)
{
    QStringList exec = {quoteExecArgument(program)};
    for (const auto& argument : arguments)
        exec.append(quoteExecArgument(argument));

    QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=") + escapeValue(name),
        QStringLiteral("Exec=") + escapeValue(exec.join(QLatin1Char(' '))),
        QStringLiteral("Path=") + escapeValue(workingFolder),
        QStringLiteral("Terminal=false"),
    };
    if (!icon.isEmpty())
        lines.append(QStringLiteral("Icon=") + escapeValue(icon));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace FS::Platform
