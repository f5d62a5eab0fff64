#pragma once

#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>

// Typed reads shared by the version file formats; their messages name a value read by itself "Value".
namespace FormatReading {

// Empty text when the key is absent; otherwise the value must be a string.
inline std::expected<QString, QString> optionalString(const QJsonObject& object, const QString& key)
{
    if (!object.contains(key))
        return QString();
    return Json::requireIsType<QString>(object.value(key));
}

// The value must be an array of elements of type T.
template <typename T>
std::expected<QList<T>, QString> arrayOf(const QJsonValue& value)
{
    auto array = Json::requireIsType<QJsonArray>(value);
    if (!array)
        return std::unexpected(array.error());
    return Json::detail::elementsOf<T>(*array, QStringLiteral("Value"));
}

}  // namespace FormatReading
