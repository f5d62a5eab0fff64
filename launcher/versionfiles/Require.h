#pragma once

// The requirement record and the JSON readers that the metadata service's documents share with the
// component version files.

#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <expected>
#include <set>

namespace Meta {

// A requirement of a component; ordered and compared by uid alone, so a set holds one per uid.
struct Require {
    QString uid;
    QString equals;    // the exact version required; empty when any version does
    QString suggests;  // a suggested version; empty when none

    bool operator<(const Require& other) const { return uid < other.uid; }
    bool operator==(const Require& other) const { return uid == other.uid; }
};

// Two sets are equal when they hold the same uids; equals and suggests do not count.
using RequireSet = std::set<Require>;

// Reads the requirements under key into out. The first bad element ends the read; those before it stay.
inline std::expected<void, QString> parseRequires(const QJsonObject& object, RequireSet* out, const char* key)
{
    const QString name = QString::fromLatin1(key);
    if (!object.contains(name))
        return {};
    auto array = Json::requireIsType<QJsonArray>(object, name);
    if (!array)
        return std::unexpected(array.error());
    for (const QJsonValue& element : *array) {
        auto entry = Json::requireIsType<QJsonObject>(element);
        if (!entry)
            return std::unexpected(entry.error());
        auto uid = Json::requireIsType<QString>(*entry, QStringLiteral("uid"));
        if (!uid)
            return std::unexpected(uid.error());
        out->insert(Require{*uid, entry->value("equals").toString(), entry->value("suggests").toString()});
    }
    return {};
}

// Writes the requirements under key in uid order; an empty set writes nothing.
inline void serializeRequires(QJsonObject& object, const RequireSet* requirements, const char* key)
{
    if (!requirements || requirements->empty())
        return;
    QJsonArray array;
    for (const Require& requirement : *requirements) {
        QJsonObject entry{{"uid", requirement.uid}};
        Json::writeString(entry, QStringLiteral("equals"), requirement.equals);
        Json::writeString(entry, QStringLiteral("suggests"), requirement.suggests);
        array.append(entry);
    }
    object.insert(QString::fromLatin1(key), array);
}

// The documents' "formatVersion": 0 and 1 are read (the result is then always 1).
inline std::expected<int, QString> parseFormatVersion(const QJsonObject& object, bool required)
{
    if (!object.contains("formatVersion")) {
        if (required)
            return std::unexpected(QStringLiteral("format version is missing"));
        return 1;
    }
    const QJsonValue value = object.value("formatVersion");
    if (!value.isDouble())
        return std::unexpected(QStringLiteral("format version is not a number"));
    const int version = value.toInt(0);
    if (version != 0 && version != 1)
        return std::unexpected(QStringLiteral("format version is not supported"));
    return 1;
}

inline void serializeFormatVersion(QJsonObject& object, int version)
{
    object.insert("formatVersion", version);
}

}  // namespace Meta

// The version list model hands requirement sets out in its "requires" role.
Q_DECLARE_METATYPE(Meta::RequireSet)
