/*
 * Joins, cleans, measures and tests paths, partly as plain text and partly by looking at the disk.
 * PathCombine is the base of the name searches and of the root checks, which clean the relative
 * text, join it and then compare absolute forms. The character cleaners share one replacement
 * routine and differ only in whether separators count as forbidden. Failure comes back as an empty
 * text, false or an error value, so callers have to test the result.
 */
#include "filesystem/Paths.h"

#include "filesystem/platform/PlatformPaths.h"

#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace FS {

namespace {

const QString g_badChars = QStringLiteral("<>:\"|?*\r\n!");

// Control characters below 32 are refused, and so is anything above 126 that Qt calls unprintable,
// such as 127; accented letters stay.
bool isForbidden(QChar c, const QString& extra)
{
    const auto among = [c](const QString& set) { return std::find(set.cbegin(), set.cend(), c) != set.cend(); };
    // Every character from the space to "~" is printable.
    return c.unicode() < 32 || (c.unicode() > 126 && !c.isPrint()) || among(g_badChars) || among(extra);
}

QString replaceForbidden(const QString& text, QChar replacement, const QString& extra)
{
    // Most names hold nothing to replace: they are handed back without a copy.
    const auto first = std::find_if(text.cbegin(), text.cend(), [&extra](QChar c) { return isForbidden(c, extra); });
    if (first == text.cend())
        return text;
    QString result = text;
    // Work resumes at the first hit, as everything before it has been tested. Characters are
    // swapped one for one, so the length stays: "a:b?" with "-" becomes "a-b-".
    for (auto c = result.begin() + (first - text.cbegin()); c != result.end(); ++c) {
        if (isForbidden(*c, extra))
            *c = replacement;
    }
    return result;
}

QStringList folderPieces(const QString& path)
{
    return QFileInfo(path).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// "." and ".." would name the folder itself or its parent, not a new child.
bool namesAChild(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

QString PathCombine(const QString& a, const QString& b)
{
    // Joining an empty part with "/" would turn "b" into the absolute "/b".
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    // Cleaning also folds "..": "a/b" and "../c" give "a/c". The result can therefore lie outside
    // the first part, which is why the root checks below compare after joining.
    return QDir::cleanPath(a + QLatin1Char('/') + b);
}

QString PathCombine(const QString& a, const QString& b, const QString& c)
{
    return PathCombine(PathCombine(a, b), c);
}

QString PathCombine(const QString& a, const QString& b, const QString& c, const QString& d)
{
    return PathCombine(PathCombine(a, b, c), d);
}

QString AbsolutePath(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString NormalizePath(const QString& path)
{
    const QDir current(QDir(QDir::currentPath()).absolutePath());
    const auto absolute = QDir(path).absolutePath();
    if (absolute.startsWith(current.absolutePath()))
        return current.relativeFilePath(absolute);
    return absolute;
}

int pathDepth(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const auto pieces = folderPieces(path);
    // A "." adds no level and a ".." takes one back, so it counts once in the size and is
    // subtracted twice: "a/../b/c.txt" has three folder pieces and depth 3 - 2 = 1.
    return int(pieces.size() - pieces.count(QStringLiteral(".")) - 2 * pieces.count(QStringLiteral("..")));
}

QString pathTruncate(const QString& path, int depth)
{
    if (path.isEmpty() || depth < 0)
        return QString();
    const auto parent = QFileInfo(path).path();
    // Drops one last part per call until the parent is shallow enough. With "a/b/c/d.txt" and
    // depth 1, the parent "a/b/c" has depth 2, so the call repeats with it; its parent "a/b" has
    // depth 1 and is the answer.
    if (depth < pathDepth(parent))
        return pathTruncate(parent, depth);

    auto pieces = parent.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // QFileInfo gives "." as the folder of a bare name; it is dropped unless the path itself began
    // with a dot.
    if (!pieces.isEmpty() && pieces.first() == QLatin1String(".") && !path.startsWith(QLatin1Char('.')))
        pieces.removeFirst();
    // Splitting lost the leading "/"; an empty first piece brings it back in the join.
    if (path.startsWith(QLatin1Char('/')))
        pieces.prepend(QString());
    return pieces.join(QLatin1Char('/'));
}

QString DirNameFromString(const QString& name, const QStringList& folders)
{
    const auto base = RemoveInvalidFilenameChars(name, QLatin1Char('-'));
    const auto isFree = [&folders](const QString& candidate) {
        if (!namesAChild(candidate))
            return false;
        for (const auto& folder : folders) {
            if (QFileInfo::exists(PathCombine(folder, candidate)))
                return false;
        }
        return true;
    };

    auto candidate = base;
    // Tries the base, then "base(1)" up to "base(9000)". A base of ".." is never free, so it ends
    // up as "..(1)" or later, and an empty one as "(1)".
    for (int n = 0; n < 9001;) {
        if (isFree(candidate))
            return candidate;
        ++n;
        candidate = base + QStringLiteral("(%1)").arg(n);
    }
    return QString();
}

QString getUniqueResourceName(const QString& path)
{
    static const QString disabled = QStringLiteral(".disabled");
    if (!path.endsWith(disabled, Qt::CaseSensitive))
        return path;
    if (!QFileInfo::exists(path.chopped(disabled.size())))
        return path;

    const QFileInfo info(path);
    // Only the last ending is cut: "foo.jar.disabled" gives "foo.jar.duplicate", then
    // "foo.jar.duplicate2" and so on while the name is taken.
    const auto base = info.completeBaseName() + QStringLiteral(".duplicate");
    const auto folder = info.absolutePath();
    auto candidate = PathCombine(folder, base);
    for (int i = 2; QFileInfo::exists(candidate); ++i)
        candidate = PathCombine(folder, base + QString::number(i));
    return candidate;
}

std::expected<QString, QString> getSafePathInRoot(const QString& root, const QString& relative)
{
    // Separators survive this cleaning, while a colon becomes "-". The joined path is returned in
    // the root's own form, so a relative root gives a relative result.
    const auto full = PathCombine(root, RemoveInvalidPathChars(relative, QLatin1Char('-')));
    // Compare cleaned absolute forms, so "root/./x" and "root/" cannot confuse the test.
    const auto rootUrl = QUrl::fromLocalFile(QDir::cleanPath(QDir(root).absolutePath()));
    const auto fullUrl = QUrl::fromLocalFile(QDir::cleanPath(QDir(full).absolutePath()));
    // isParentOf compares whole folder names, so "/rootx/a" is not inside "/root" as a plain
    // prefix test would say. The root itself passes here.
    if (rootUrl == fullUrl || rootUrl.isParentOf(fullUrl))
        return full;
    return std::unexpected(QStringLiteral("Path is outside root"));
}

std::expected<QString, QString> getSafePathBelowRoot(const QString& root, const QString& relative)
{
    const auto outside = std::unexpected(QStringLiteral("Path is outside root"));
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.startsWith(QLatin1Char('\\')))
        return outside;
    // This has to look at the raw text: getSafePathInRoot would turn "C:x" into "C-x" and accept
    // it.
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':') && relative.at(0).isLetter())
        return outside;
    // Any ".." piece is refused, even in "a/../b", which would end up inside the root.
    for (const auto part : QStringView(relative).tokenize(u'/')) {
        for (const auto piece : part.tokenize(u'\\')) {
            if (piece == u"..")
                return outside;
        }
    }
    const auto inside = getSafePathInRoot(root, relative);
    // A text such as "." passes the inner check but resolves to the root itself, so the two
    // cleaned paths are compared once more.
    if (!inside || QDir::cleanPath(QDir(*inside).absolutePath()) == QDir::cleanPath(QDir(root).absolutePath()))
        return outside;
    return inside;
}

bool isPlainFileName(const QString& name)
{
    return namesAChild(name) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString RemoveInvalidFilenameChars(const QString& text, QChar replacement)
{
    return replaceForbidden(text, replacement, QStringLiteral("\\/"));
}

QString RemoveInvalidPathChars(const QString& text, QChar replacement)
{
    return replaceForbidden(text, replacement, QString());
}

QString plainFileName(const QString& name, QChar replacement)
{
    QString cleaned = RemoveInvalidFilenameChars(name, replacement);
    // With the default replacement ".." becomes "--", since the dots are not forbidden characters
    // and pass the first cleaning.
    if (!cleaned.isEmpty() && !namesAChild(cleaned))
        cleaned.fill(replacement);
    return cleaned;
}

bool fitsInLocal8bit(const QString& text)
{
    // Characters the local encoding lacks do not survive the round trip, so the texts then differ.
    return text == QString::fromLocal8Bit(text.toLocal8Bit());
}

QString getPathNameInLocal8bit(const QString& path)
{
    if (!fitsInLocal8bit(path)) {
        const auto shortPath = shortPathName(path);
        // Without a short form the path goes back unchanged, so the result may still not fit the
        // local encoding.
        if (!shortPath.isEmpty())
            return shortPath;
    }
    return path;
}

QString shortPathName(const QString& path)
{
    return Platform::shortPathName(path);
}

QString ResolveExecutable(QString path)
{
    if (path.isEmpty())
        return QString();
    // Only a name without "/" is searched on PATH; the search gives an empty text when it finds
    // nothing, which the test below catches.
    if (!path.contains(QLatin1Char('/')))
        path = QStandardPaths::findExecutable(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isExecutable())
        return QString();
    return info.absoluteFilePath();
}

bool checkProblemticPathJava(const QDir& folder)
{
    return folder.absolutePath().contains(QLatin1Char('!'));
}

bool entryExists(const QString& path)
{
    // exists() follows a link to its target and so is false for a dangling one; isSymLink() looks
    // at the link itself.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QString nearestExistentAncestor(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    QDir folder(path);
    if (!folder.makeAbsolute())
        return QString();
    do {
        // Climbs one folder per turn and stops at the root at the latest: if only "/a" exists,
        // "/a/b/c" goes to "/a/b" and then "/a".
        folder.setPath(QDir::cleanPath(folder.filePath(QStringLiteral(".."))));
    } while (!folder.exists() && !folder.isRoot());
    return folder.exists() ? folder.path() : QString();
}

bool ensureFilePathExists(const QString& filePath)
{
    const QFileInfo folder(QFileInfo(filePath).path());
    // Mostly the folder is there already (every file of a download job): one look costs less than an
    // attempt to make it.
    return folder.isDir() || QDir().mkpath(folder.filePath());
}

bool ensureFolderPathExists(const QFileInfo& info)
{
    if (info.exists())
        return true;
    return QDir().mkpath(info.filePath());
}

bool ensureFolderPathExists(const QString& folderPath)
{
    return ensureFolderPathExists(QFileInfo(folderPath));
}

}  // namespace FS
