#include "services/IconUtils.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace IconUtils {

bool isIconSuffix(const QString& suffix)
{
    static const QStringList suffixes{QStringLiteral("svg"), QStringLiteral("png"),  QStringLiteral("ico"), QStringLiteral("gif"),
                                      QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")};
    return suffixes.contains(suffix.toLower());
}

QString findBestIconIn(const QString& folder, const QString& iconKey)
{
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        if ((file.completeBaseName() == iconKey || file.fileName() == iconKey) && isIconSuffix(file.suffix()))
            return file.absoluteFilePath();
    }
    return QString();
}

}  // namespace IconUtils
