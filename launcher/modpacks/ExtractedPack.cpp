/*
 * Mends the permissions of an extracted pack and finds symbolic links through which its files
 * would reach outside the game folder. linkLeaving walks a folder and has staysBelow follow each
 * link by its text alone, while passesLink only asks whether a path meets a link at all. The two
 * check functions turn these answers into the messages an import fails with. Nothing is kept
 * between calls, so an answer holds only for the files as they lay at that moment.
 */
#include "modpacks/ExtractedPack.h"

#include "tasks/Task.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <optional>

namespace ExtractedPack {

namespace {

// As many links as the system itself follows in one path.
constexpr int maxLinkHops = 40;

// The text of the link at the path; nothing when the path is no link.
std::optional<QString> linkText(const QString& path)
{
    namespace fs = std::filesystem;
    // The overloads taking an error code do not throw. A path that does not exist has a status
    // too, one that is no symlink, and so yields nothing.
    std::error_code error;
    const fs::path native(QFile::encodeName(path).toStdString());
    if (!fs::is_symlink(fs::symlink_status(native, error)))
        return std::nullopt;
    const fs::path target = fs::read_symlink(native, error);
    // A link that cannot be read gives an empty text, which staysBelow takes as leaving the
    // folder.
    if (error)
        return QString();
    return QFile::decodeName(target.c_str());
}

// Whether the path below root, followed through every link on its way, stays below root.
bool staysBelow(const QString& root, const QString& relative)
{
    // Walks the path part by part, with resolved as the place reached below root. For a link
    // "mods/a" with the text "../../x", "a" is dropped again, the first ".." removes "mods", and
    // the second finds resolved empty: the link leaves the folder.
    QStringList pending = relative.split(QLatin1Char('/'));
    QStringList resolved;
    int hops = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (resolved.isEmpty())
                return false;
            resolved.removeLast();
            continue;
        }
        resolved.append(part);
        const auto target = linkText(root + QLatin1Char('/') + resolved.join(QLatin1Char('/')));
        if (!target)
            continue;
        // The hop limit also ends links that lead to each other in a circle, which would otherwise
        // refill pending for ever.
        if (++hops > maxLinkHops || target->isEmpty() || target->startsWith(QLatin1Char('/')))
            return false;
        // A link's text counts from the folder the link lies in, so its own name goes and its text
        // is walked before the rest of the path.
        resolved.removeLast();
        pending = target->split(QLatin1Char('/')) + pending;
    }
    return true;
}

}  // namespace

void fixPermissions(Task& task, const QString& root)
{
    qDebug() << "Fixing permissions for extracted pack files...";
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink())
            continue;
        QFile::Permissions wanted = QFile::ReadOwner | QFile::WriteOwner;
        if (entry.isDir())
            wanted |= QFile::ExeOwner;
        const QFile::Permissions current = entry.permissions();
        if ((current & wanted) == wanted)
            continue;
        // Bits are only added: whatever the entry already allowed to group and others stays.
        if (QFile::setPermissions(entry.filePath(), current | wanted))
            qDebug() << "Fixed" << entry.filePath();
        else
            task.logWarning(QCoreApplication::translate("InstanceTask", "Could not fix permissions for %1").arg(entry.filePath()));
    }
}

QString linkLeaving(const QString& folder)
{
    if (QFileInfo(folder).isSymLink())
        return QStringLiteral(".");
    const QDir top(folder);
    // Links to folders are not entered: each is judged by where it leads.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (!entry.isSymLink())
            continue;
        const QString relative = top.relativeFilePath(entry.filePath());
        if (!staysBelow(top.absolutePath(), relative))
            return relative;
    }
    return QString();
}

bool passesLink(const QString& root, const QString& relative)
{
    // For "mods/a.jar" this tests root/mods and then root/mods/a.jar. Parts that do not exist yet
    // are no links, so a path still to be made can be asked about; root itself is not tested.
    QString path = root;
    for (const QString& part : QDir::cleanPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (QFileInfo(path).isSymLink())
            return true;
    }
    return false;
}

std::expected<void, QString> checkOverrideLinks(const QString& folder, const QString& name)
{
    const QString leaving = linkLeaving(folder);
    if (leaving.isEmpty())
        return {};
    // cleanPath drops the "." that stands for the folder itself, so a linked "overrides" is shown
    // as "overrides", not "overrides/.".
    return std::unexpected(
        QCoreApplication::translate("ExtractedPack",
                                    "The overrides hold a link that leads outside the game folder (%1). This is a security "
                                    "risk and isn't allowed.")
            .arg(QDir::cleanPath(name + QLatin1Char('/') + leaving)));
}

std::expected<void, QString> checkNoLinkOnTheWay(const QString& gameRoot, const QString& relative)
{
    if (!passesLink(gameRoot, relative))
        return {};
    return std::unexpected(QCoreApplication::translate("ExtractedPack",
                                                       "The modpack is trying to place a file through a link (%1). This is a security risk "
                                                       "and isn't allowed.")
                               .arg(relative));
}

}  // namespace ExtractedPack
