#pragma once

// Reads a desktop entry back as a desktop would, so that tests check what a desktop starts rather
// than the text that was written.

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace DesktopEntryReading {

// The desktop-entry reading rules, written from the standard: a string value's escapes first,
// then the Exec line's quoting.
inline QString unescapeValue(const QString& value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != '\\' || i + 1 == value.size()) {
            result += value.at(i);
            continue;
        }
        const auto next = value.at(++i);
        result += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next == 'r' ? QChar('\r') : next;
    }
    return result;
}

inline QStringList splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const auto c = exec.at(i);
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() && QString("\"`$\\").contains(exec.at(i + 1)))
                current += exec.at(++i);
            else if (c == '%' && i + 1 < exec.size() && exec.at(i + 1) == '%')
                current += exec.at(++i);
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == ' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < exec.size() && exec.at(i + 1) == '%') {
            current += exec.at(++i);
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

inline QMap<QString, QString> readEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> keys;
    for (const auto& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const auto equals = line.indexOf('=');
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// The program and arguments of the entry's Exec line.
inline QStringList execArguments(const QMap<QString, QString>& entry)
{
    return splitExec(unescapeValue(entry.value(QStringLiteral("Exec"))));
}

}  // namespace DesktopEntryReading
