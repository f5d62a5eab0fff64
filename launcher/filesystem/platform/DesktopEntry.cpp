/*
 * Translates between a command and the text of a desktop entry. Two layers lie over each argument:
 * quoting for the command line, then the general escapes of string values. Reading removes them in
 * the opposite order, so a change to one direction needs its match in the other. For example, a"b
 * is quoted as "a\"b" and written as "a\\"b".
 */
#include "filesystem/platform/DesktopEntry.h"

namespace FS::Platform {

namespace {

const QString g_reservedExecChars = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

// The general escapes of string values; applied on top of the Exec quoting.
QString escapeValue(const QString& value)
{
    // An escaped line break also keeps a value on its own line; a raw one in a name would begin a
    // new line of the entry.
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

// Undoes escapeValue, and the "\s" a desktop writes for a blank.
QString unescapeValue(const QString& value)
{
    // The two texts run in parallel: the letter's place in the first picks its meaning from the
    // second. Any other escaped character, a backslash included, stands for itself.
    static const QString escaped = QStringLiteral("sntr");
    static const QString meant = QStringLiteral(" \n\t\r");
    QString plain;
    plain.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != QLatin1Char('\\') || i + 1 == value.size()) {
            plain += value.at(i);
            continue;
        }
        // Steps over the escaped character too, so a doubled backslash followed by "n" gives a
        // backslash and "n", not a line break.
        const QChar next = value.at(++i);
        const qsizetype known = escaped.indexOf(next);
        plain += known >= 0 ? meant.at(known) : next;
    }
    return plain;
}

// Undoes quoteExecArgument for every argument of the line.
QStringList splitExecLine(const QString& line)
{
    QStringList arguments;
    QString current;
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        const QChar next = i + 1 < line.size() ? line.at(i + 1) : QChar();
        // A doubled percent sign is halved inside and outside quotes alike; a single one stays as
        // it is.
        if (c == QLatin1Char('%') && next == QLatin1Char('%')) {
            current += line.at(++i);
            started = true;
        } else if (quoted && c == QLatin1Char('\\') && !next.isNull()) {
            current += line.at(++i);
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // Marks an argument even if nothing follows inside the quotes, so "" yields an empty
            // argument, while repeated blanks yield none.
            started = true;
        } else if (!quoted && c == QLatin1Char(' ')) {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    // An unclosed quote makes the whole line unusable, and the empty list tells the caller so.
    if (quoted)
        return {};
    if (started)
        arguments.append(current);
    return arguments;
}

}  // namespace

QString quoteExecArgument(const QString& argument)
{
    QString result;
    // An empty argument has to be written as "", or it would vanish between the blanks.
    bool needsQuotes = argument.isEmpty();
    for (const auto c : argument) {
        if (g_reservedExecChars.contains(c))
            needsQuotes = true;
        // These four are also in the reserved set, so a backslash added here ends up inside
        // quotes, the only place where splitExecLine treats it as an escape. A percent sign needs
        // no quotes: 50% becomes 50%%.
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

    // Exec is escaped as a whole after its arguments have been quoted and joined, the reverse of
    // the reading order.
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

QStringList desktopEntryCommand(const QString& text)
{
    // Other groups may have an Exec line of their own, so only the first one inside the main group
    // counts.
    bool inMainGroup = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line.trimmed() == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec=")))
            return splitExecLine(unescapeValue(line.mid(5)));
    }
    return {};
}

}  // namespace FS::Platform
