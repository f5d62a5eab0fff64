/*
 * Converts dependency kinds to text and back through one table of names that both directions
 * share.
 */
#include "platforms/Dependency.h"

#include <array>

namespace ModPlatform {

namespace {
// Indexed by the enumerator's value, so the order must match DependencyType: EMBEDDED is 3 and
// therefore the fourth name.
const std::array<const char*, 7> g_dependencyTypeNames = {"REQUIRED", "OPTIONAL", "INCOMPATIBLE", "EMBEDDED", "TOOL", "INCLUDE", "UNKNOWN"};
}

QString dependencyTypeToString(DependencyType type)
{
    const auto index = static_cast<size_t>(type);
    if (index >= g_dependencyTypeNames.size())
        return {};
    return QString::fromLatin1(g_dependencyTypeNames[index]);
}

DependencyType dependencyTypeFromString(const QString& text)
{
    const QString upper = text.toUpper();
    for (size_t i = 0; i < g_dependencyTypeNames.size(); ++i) {
        if (upper == QLatin1String(g_dependencyTypeNames[i]))
            return static_cast<DependencyType>(i);
    }
    return DependencyType::UNKNOWN;
}

}  // namespace ModPlatform
