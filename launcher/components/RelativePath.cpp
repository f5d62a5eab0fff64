#include "components/RelativePath.h"

#include <QDir>
#include <QDirIterator>

namespace RelativePath {

bool staysInside(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return false;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return false;
    for (const auto part : QStringView(path).tokenize(u'/')) {
        for (const auto piece : part.tokenize(u'\\')) {
            if (piece == u"..")
                return false;
        }
    }
    return true;
}

QStringList regularFilesBelow(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    // The iterator gives the folder's path, "/" and the relative path.
    const QString root = QDir(folder).absolutePath();
    const qsizetype prefix = root.endsWith(QLatin1Char('/')) ? root.size() : root.size() + 1;
    // Without QDir::Hidden the iterator neither lists hidden files nor enters hidden folders, and
    // without FollowSymlinks it does not enter linked folders.
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(prefix));
    return files;
}

}  // namespace RelativePath
