#include "accounts/platform/SchemeHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace Accounts::Platform {

namespace {

// The value of a key in one group of a freedesktop key file (mimeapps.list, a desktop entry).
std::optional<QString> keyFileValue(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// The mimeapps.list files, the one that decides first: the user's, then the system's configuration,
// then the older places among the applications; desktop-specific ones before the general one.
QStringList mimeAppsLists()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList files;
    auto addFolder = [&](const QString& folder) {
        for (const QString& desktop : desktops)
            files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    };
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        addFolder(folder);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        addFolder(folder);
    return files;
}

// The program an Exec line starts: its first argument, after the value's own escapes and the
// line's quoting.
QString execProgram(const QString& exec)
{
    QString program;
    const bool quoted = exec.startsWith(QLatin1Char('"'));
    for (qsizetype i = quoted ? 1 : 0; i < exec.size(); ++i) {
        QChar c = exec.at(i);
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            c = exec.at(++i);
            if (c == QLatin1Char('s'))
                c = QLatin1Char(' ');
        } else if (quoted ? c == QLatin1Char('"') : c.isSpace()) {
            break;
        }
        program += c;
    }
    return program;
}

bool startsThisProgram(const QString& exec)
{
    QString program = execProgram(exec);
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !program.isEmpty() && !self.isEmpty() && QFileInfo(program).canonicalFilePath() == self;
}

std::optional<QString> installedDesktopEntry(const QString& id)
{
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = folder + QLatin1Char('/') + id;
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

}  // namespace

bool isSchemeHandlerRegistered(const QString& scheme)
{
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    for (const QString& list : mimeAppsLists()) {
        const auto handlers = keyFileValue(list, QStringLiteral("Default Applications"), mimeType);
        if (!handlers)
            continue;
        // The first listed entry that is installed is the handler.
        for (const QString& id : handlers->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (const auto entry = installedDesktopEntry(id.trimmed())) {
                const auto exec = keyFileValue(*entry, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
                return exec && startsThisProgram(*exec);
            }
        }
    }
    return false;
}

}  // namespace Accounts::Platform
