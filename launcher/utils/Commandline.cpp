/*
 * Turns a typed line into arguments in two passes: splitting removes the quotes, then variables
 * are filled in within each finished argument. Quoting is the counterpart of splitting and relies
 * on its escape rules, so a change to one needs the same change in the other.
 */
#include "utils/Commandline.h"

#include "utils/CodePoints.h"

#include <algorithm>
#include <utility>

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// A digit may also come first, so "$1" looks up a variable called "1".
bool isNameCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return QChar::isLetterOrNumber(c);
}

// Length of the run of name characters that starts at `begin`.
qsizetype nameLength(QStringView text, qsizetype begin)
{
    qsizetype end = begin;
    while (end < text.size()) {
        const auto c = CodePoints::at(text, end);
        if (!isNameCharacter(c.value))
            break;
        end += c.width;
    }
    return end - begin;
}

}  // namespace

namespace Commandline {

QStringList splitArgs(const QString& line)
{
    QStringList arguments;
    QString current;
    QChar quote;  // null outside quotes
    bool escaped = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (escaped) {
            current += c;
            escaped = false;
        } else if (!quote.isNull()) {
            // The backslash is dropped only before the open quote character or another backslash,
            // so "C:\dir" in quotes keeps its backslash. Checking for a next character means an
            // escape is never left pending at the end of the line.
            const bool escapes = c == u'\\' && i + 1 < line.size() && (line[i + 1] == quote || line[i + 1] == u'\\');
            if (escapes)
                escaped = true;
            else if (c == quote)
                quote = QChar();
            else
                current += c;
        } else if (c.isSpace()) {
            // Skipping an empty current keeps a run of blanks from producing empty arguments.
            if (!current.isEmpty())
                arguments.append(std::exchange(current, QString()));
        } else if (isQuote(c)) {
            // Quotes do not end an argument, so a"b c"d becomes the single argument ab cd.
            quote = c;
        } else {
            current += c;
        }
    }
    // Quotes left open run to the end of the line, and their text is kept as the last argument,
    // blanks included.
    if (!current.isEmpty())
        arguments.append(current);
    return arguments;
}

QString expandVariables(const QString& text, const QProcessEnvironment& environment)
{
    const QStringView input(text);
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < input.size()) {
        if (input[i] != u'$' || i + 1 >= input.size()) {
            result += input[i++];
            continue;
        }
        const qsizetype dollar = i;
        if (input[dollar + 1] == u'{') {
            const qsizetype close = input.indexOf(u'}', dollar + 2);
            if (close < 0) {
                // An unclosed reference stays as written.
                result += input.sliced(dollar);
                break;
            }
            // For "${AB}" at index 0, close is 4 and the name is the 2 characters from index 2. An
            // unset variable reads as empty, so the reference is copied through as written.
            const QString value = environment.value(input.sliced(dollar + 2, close - dollar - 2).toString());
            result += value.isEmpty() ? input.sliced(dollar, close + 1 - dollar) : QStringView(value);
            i = close + 1;
            continue;
        }
        // The longest run counts: "$HOME_DIR" looks up HOME_DIR, while "${HOME}_DIR" looks up
        // HOME.
        const qsizetype length = nameLength(input, dollar + 1);
        if (length == 0) {
            // Not a reference; the next character is not looked at as the start of one.
            result += input.sliced(dollar, 2);
            i = dollar + 2;
            continue;
        }
        const QString value = environment.value(input.sliced(dollar + 1, length).toString());
        result += value.isEmpty() ? input.sliced(dollar, length + 1) : QStringView(value);
        i = dollar + 1 + length;
    }
    return result;
}

QStringList process(const QString& line, const QProcessEnvironment& environment)
{
    QStringList arguments = splitArgs(line);
    // Expanding after the split keeps a value with blanks in one argument and its quotes literal.
    // The quotes of the line are gone by now, so '$NAME' is expanded too.
    for (QString& argument : arguments)
        argument = expandVariables(argument, environment);
    return arguments;
}

QString quoteForSplitCommand(const QString& argument)
{
    // Any white space or quote character would make splitArgs cut or strip the argument, not only the blank.
    const bool needsQuotes = std::any_of(argument.begin(), argument.end(), [](QChar c) { return c.isSpace() || isQuote(c); });
    if (!needsQuotes)
        return argument;
    QString escaped = argument;
    // Backslashes must be doubled first; otherwise the ones added before quotes would be doubled
    // as well. The argument a "b" becomes "a \"b\"".
    escaped.replace(u'\\', QLatin1StringView("\\\\"));
    escaped.replace(u'"', QLatin1StringView("\\\""));
    return u'"' + escaped + u'"';
}

}  // namespace Commandline
