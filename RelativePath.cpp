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
    const QDir root(folder);
    QStringList files;
    // Without QDir::Hidden the iterator neither lists hidden files nor enters hidden folders, and
    // without FollowSymlinks it does not enter linked folders.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    return files;
}

}  // namespace RelativePath
