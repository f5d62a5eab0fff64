#pragma once

#include "utils/Version.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

// The kinds of mod loader the launcher knows, with the name shown for each, the component that installs it,
// the oldest game version it supports and its icon.
class ModLoaderType {
public:
    enum Value : quint8 {
        NeoForge = 1,
        Forge = 2,
        LiteLoader = 3,
        Fabric = 4,
        Quilt = 5,
        Babric = 6,
        BTA = 7,
        LegacyFabric = 8,
        Ornithe = 9,
        Rift = 10,
        DataPack = 11,
    };

    constexpr ModLoaderType() = default;
    constexpr ModLoaderType(Value value) : m_value(value) {}
    // Any byte; values outside 1 to 11 are undefined and have no properties.
    constexpr explicit ModLoaderType(quint8 value) : m_value(value) {}

    constexpr quint8 value() const { return m_value; }

    // Empty for an undefined value.
    QString displayName() const;
    std::optional<QString> componentId() const;
    std::optional<Version> minGameVersion() const;
    // A name of the current icon theme.
    std::optional<QString> icon() const;

    // Every defined value in ascending order, as user interfaces offer them.
    static QList<ModLoaderType> all();

    constexpr auto operator<=>(const ModLoaderType&) const = default;

private:
    quint8 m_value = 0;
};

inline size_t qHash(ModLoaderType type, size_t seed = 0)
{
    return ::qHash(type.value(), seed);
}

Q_DECLARE_METATYPE(std::optional<ModLoaderType>)
