/*
 * Defines the order and equality of Java installations. The overloads taking a BaseVersion try a
 * cast and hand over to the typed comparison, or fall back to the base class.
 */
#include "java/JavaInstall.h"

#include "utils/StringUtils.h"

bool JavaInstall::operator<(const JavaInstall& other) const
{
    // Natural order compares digit runs as numbers, so "jdk-8" comes before "jdk-17".
    const int architectureOrder = StringUtils::naturalCompare(architecture, other.architecture, Qt::CaseInsensitive);
    if (architectureOrder != 0)
        return architectureOrder < 0;
    if (version < other.version)
        return true;
    if (version > other.version)
        return false;
    return StringUtils::naturalCompare(path, other.path, Qt::CaseInsensitive) < 0;
}

bool JavaInstall::operator==(const JavaInstall& other) const
{
    return architecture == other.architecture && path == other.path && version == other.version;
}

bool JavaInstall::operator<(BaseVersion& other) const
{
    // The pointer is const, so this reaches the JavaInstall overload and does not call itself
    // again.
    if (const auto* install = dynamic_cast<const JavaInstall*>(&other))
        return *this < *install;
    return BaseVersion::operator<(other);
}

bool JavaInstall::operator>(BaseVersion& other) const
{
    if (const auto* install = dynamic_cast<const JavaInstall*>(&other))
        return *this > *install;
    return BaseVersion::operator>(other);
}

bool sortJavas(const BaseVersion::Ptr& left, const BaseVersion::Ptr& right)
{
    return *right > *left;
}
