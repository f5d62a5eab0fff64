#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace ModPlatform {

// The kind of a dependency; its text form is the enumerator's name.
enum class DependencyType : quint8 { REQUIRED = 0, OPTIONAL = 1, INCOMPATIBLE = 2, EMBEDDED = 3, TOOL = 4, INCLUDE = 5, UNKNOWN = 6 };

// "REQUIRED" ... "UNKNOWN"; empty for a value outside the enumeration.
QString dependencyTypeToString(DependencyType type);
// Compared in upper case with the names; UNKNOWN when none matches.
DependencyType dependencyTypeFromString(const QString& text);

// What a file depends on. Metadata files store it under exactly these three names.
struct Dependency {
    // The project depended on.
    QVariant addonId;
    DependencyType type = DependencyType::UNKNOWN;
    // The id of one specific version of that project; empty when any fitting version will do.
    QString version;
};

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::Dependency)
