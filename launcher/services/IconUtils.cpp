#include "services/IconUtils.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace IconUtils {

namespace {

const QStringList& iconSuffixes()
{
    static const QStringList suffixes{QStringLiteral("svg"), QStringLiteral("png"),  QStringLiteral("ico"), QStringLiteral("gif"),
                                      QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")};
    return suffixes;
}

}  // namespace

bool isIconSuffix(const QString& suffix)
{
    return iconSuffixes().contains(suffix.toLower());
}

QString getIconFilter()
{
    return QStringLiteral("(*.") + iconSuffixes().join(QStringLiteral(" *.")) + QLatin1Char(')');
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
