/*
 * Keeps the one list of icon suffixes that the suffix test, the dialog filter and the folder
 * lookup all draw on, so a new format needs adding only there.
 */
#include "services/IconUtils.h"

#include <QDirIterator>
#include <QFileInfo>

namespace IconUtils {

const QStringList g_validIconExtensions{QStringLiteral("svg"), QStringLiteral("png"),  QStringLiteral("ico"), QStringLiteral("gif"),
                                        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")};

bool isIconSuffix(const QString& suffix)
{
    return g_validIconExtensions.contains(suffix);
}

QString getIconFilter()
{
    return QStringLiteral("(*.") + g_validIconExtensions.join(QStringLiteral(" *.")) + QLatin1Char(')');
}

QString findBestIconIn(const QString& folder, const QString& iconKey)
{
    // Subfolders are not entered, and the order is unsorted: with both grass.png and grass.svg
    // present, either may be returned.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        // The complete base name drops only the last suffix, so "a.b.png" answers to the keys
        // "a.b" and "a.b.png" but not to "a".
        if ((file.completeBaseName() == iconKey || file.fileName() == iconKey) && isIconSuffix(file.suffix()))
            return file.absoluteFilePath();
    }
    return QString();
}

}  // namespace IconUtils
