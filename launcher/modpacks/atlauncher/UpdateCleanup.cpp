/*
 * Turns base-and-target rules into absolute paths below the resolved game folder and deletes what
 * they select, apart from what the keep rules spare. The constructor resolves the rules once into
 * four path lists; pathsToDelete() reads the disk at each call and matches by path text, and run()
 * checks the listed paths on disk again before deleting them. Matching as text needs the rule
 * paths and the listed paths to start from the same resolved folder.
 */
#include "modpacks/atlauncher/UpdateCleanup.h"

#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace ATLauncher {

namespace {

// The target is relative to the base and may separate its parts with "%s%", which rulePath() turns
// into slashes.
struct Rule {
    QString base;
    QString target;
};

const QList<Rule> builtInDeleteFolders{
    {QStringLiteral("root"), QStringLiteral("mods%s%")},
    {QStringLiteral("root"), QStringLiteral("configs%s%")},
    {QStringLiteral("root"), QStringLiteral("bin%s%")},
};
const QList<Rule> builtInKeepFiles{
    {QStringLiteral("root"), QStringLiteral("mods%s%PortalGunSounds.pak")},
    {QStringLiteral("root"), QStringLiteral("config%s%NEI.cfg")},
    {QStringLiteral("root"), QStringLiteral("options.txt")},
    {QStringLiteral("root"), QStringLiteral("servers.dat")},
};
const QList<Rule> builtInKeepFolders{
    {QStringLiteral("root"), QStringLiteral("mods%s%rei_minimap%s%")},
    {QStringLiteral("root"), QStringLiteral("mods%s%VoxelMods%s%")},
};

template <typename Entry>
QList<Rule> withBuiltIn(QList<Rule> rules, const QList<Entry>& entries)
{
    for (const Entry& entry : entries)
        rules.append({entry.base, entry.target});
    return rules;
}

// The staging folder may lie below a link: every path is compared in its resolved form.
QString resolvedFolder(const QString& folder)
{
    // canonicalFilePath() is empty for a folder that does not exist, so the cleaned absolute path
    // takes its place.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

}  // namespace

// m_gameFolder must be set before the body runs, since ruleBase() builds on it. A rule that yields
// no path is dropped and the others still apply.
UpdateCleanup::UpdateCleanup(const QString& gameFolder, const VersionKeeps& keeps, const VersionDeletes& deletes)
    : m_gameFolder(resolvedFolder(gameFolder))
{
    const auto paths = [this](const QList<Rule>& rules) {
        QStringList result;
        for (const Rule& rule : rules)
            if (auto path = rulePath(rule.base, rule.target))
                result.append(*path);
        return result;
    };
    m_deleteFiles = paths(withBuiltIn({}, deletes.files));
    m_deleteFolders = paths(withBuiltIn(builtInDeleteFolders, deletes.folders));
    m_keepFiles = paths(withBuiltIn(builtInKeepFiles, keeps.files));
    m_keepFolders = paths(withBuiltIn(builtInKeepFolders, keeps.folders));
}

QString UpdateCleanup::ruleBase(const QString& base) const
{
    if (base == QLatin1String("root"))
        return m_gameFolder;
    if (base == QLatin1String("config"))
        return FS::PathCombine(m_gameFolder, QStringLiteral("config"));
    qWarning() << "Unrecognised base path" << base;
    return m_gameFolder;
}

std::optional<QString> UpdateCleanup::rulePath(const QString& base, const QString& target) const
{
    // With base "root", "mods%s%PortalGunSounds.pak" becomes "mods/PortalGunSounds.pak" below the
    // game folder.
    const QString expanded = QString(target).replace(QLatin1String("%s%"), QLatin1String("/"));
    auto path = FS::getSafePathInRoot(ruleBase(base), expanded);
    if (!path) {
        qWarning() << path.error() << expanded;
        return std::nullopt;
    }
    return *path;
}

bool UpdateCleanup::isKept(const QString& path) const
{
    return m_keepFiles.contains(path) ||
           std::any_of(m_keepFolders.cbegin(), m_keepFolders.cend(), [&path](const QString& folder) { return path.startsWith(folder); });
}

bool UpdateCleanup::holdsKeptPath(const QString& folder) const
{
    // The slash keeps siblings apart: a kept "config/NEI.cfg" lies inside "config", while
    // "config2/a.cfg" does not.
    const QString inside = folder + QLatin1Char('/');
    const auto below = [&inside](const QString& kept) { return kept.startsWith(inside); };
    return std::any_of(m_keepFiles.cbegin(), m_keepFiles.cend(), below) || std::any_of(m_keepFolders.cbegin(), m_keepFolders.cend(), below);
}

// If "mods" is a link to a folder elsewhere, "mods/a.jar" is refused because its parent resolves
// outside, but the link "mods" itself passes. A parent that no longer exists is refused too.
bool UpdateCleanup::liesInGameFolder(const QString& path) const
{
    // The entry itself may be a link; where it lies is its folder's resolved path.
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && (folder == m_gameFolder || folder.startsWith(m_gameFolder + QLatin1Char('/')));
}

QStringList UpdateCleanup::pathsToDelete() const
{
    QStringList paths;
    for (const QString& file : m_deleteFiles)
        if (!isKept(file))
            paths.append(file);
    // This lists what lies below the folder, not the folder itself. The System flag brings in
    // broken links as well.
    for (const QString& folder : m_deleteFolders) {
        // Without following links: a linked folder is listed as the link, and its contents are not ours.
        QDirIterator listing(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
        while (listing.hasNext()) {
            const QString path = QDir::cleanPath(listing.next());
            if (!isKept(path))
                paths.append(path);
        }
    }
    // A file rule may name a file that a folder rule also lists.
    paths.removeDuplicates();
    return paths;
}

void UpdateCleanup::run() const
{
    for (const QString& path : pathsToDelete()) {
        const QFileInfo entry(path);
        // A folder deleted earlier in the loop takes its listed contents with it, so later paths
        // may be gone. exists() is false for a broken link, which isSymLink() still catches.
        if (!entry.exists() && !entry.isSymLink())
            continue;
        if (!liesInGameFolder(path)) {
            qWarning() << "Not deleting" << path << ": it lies outside the game folder" << m_gameFolder;
            continue;
        }
        // The folder's other contents are in the list as paths of their own, so skipping it here
        // spares only the way to the kept path.
        if (entry.isDir() && !entry.isSymLink() && holdsKeptPath(path))
            continue;
        FS::deletePath(path);
    }
}

}  // namespace ATLauncher
