#include "platforms/IndexedVersion.h"

#include <QObject>

#include <array>

namespace ModPlatform {

namespace {
const std::array<const char*, 4> g_versionTypeNames = {"Unknown", "Release", "Beta", "Alpha"};

// The first game version, unless the display name already names one of them.
QString gameVersionPart(const QString& name, const QStringList& gameVersions)
{
    QString part;
    for (const QString& gameVersion : gameVersions) {
        if (name.contains(gameVersion))
            return {};
        if (part.isEmpty())
            part = QObject::tr(" for %1").arg(gameVersion);
    }
    return part;
}
}  // namespace

QString indexedVersionTypeToString(IndexedVersionType type)
{
    const auto index = static_cast<size_t>(type);
    if (index >= g_versionTypeNames.size())
        return {};
    return QString::fromLatin1(g_versionTypeNames[index]);
}

IndexedVersionType indexedVersionTypeFromString(const QString& text)
{
    for (size_t i = 0; i < g_versionTypeNames.size(); ++i) {
        if (text.compare(QLatin1String(g_versionTypeNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<IndexedVersionType>(i);
    }
    return IndexedVersionType::Unknown;
}

QString IndexedVersion::getVersionDisplayString() const
{
    const QString typePart =
        versionType == IndexedVersionType::Unknown ? QString() : QStringLiteral(" [%1]").arg(indexedVersionTypeToString(versionType));
    // Right after the name, where a box too narrow for the whole text still shows it; no dash without it.
    const QString numberPart = version.contains(versionNumber) ? QString() : QStringLiteral(" \u2014 ") + versionNumber;
    // One substitution pass: percent signs inside the names stay as they are.
    return QStringLiteral("%1%2%3%4").arg(version, numberPart, gameVersionPart(version, mcVersion), typePart);
}

}  // namespace ModPlatform
