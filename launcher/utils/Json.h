#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <expected>
#include <optional>

class QDateTime;
class QDir;
class QUrl;
class QUuid;

// Typed JSON reading with messages that name what is missing or of the wrong kind, and JSON writing.
// Every message is the caller's label followed directly by a fixed suffix; nothing here throws or logs.
namespace Json {

template <typename T>
using Result = std::expected<T, QString>;

Result<QJsonDocument> requireDocument(const QByteArray& data, const QString& what = QStringLiteral("Document"));

Result<QJsonObject> requireObject(const QByteArray& data, const QString& what = QStringLiteral("Document"));
Result<QJsonObject> requireObject(const QJsonDocument& document, const QString& what = QStringLiteral("Document"));

Result<QJsonArray> requireArray(const QByteArray& data, const QString& what = QStringLiteral("Document"));
Result<QJsonArray> requireArray(const QJsonDocument& document, const QString& what = QStringLiteral("Document"));

template <typename T>
Result<T> requireIsType(const QJsonValue& value, const QString& what = QStringLiteral("Value"));

template <>
Result<QString> requireIsType<QString>(const QJsonValue& value, const QString& what);
template <>
Result<bool> requireIsType<bool>(const QJsonValue& value, const QString& what);
template <>
Result<double> requireIsType<double>(const QJsonValue& value, const QString& what);
template <>
Result<int> requireIsType<int>(const QJsonValue& value, const QString& what);
template <>
Result<QJsonArray> requireIsType<QJsonArray>(const QJsonValue& value, const QString& what);
template <>
Result<QJsonObject> requireIsType<QJsonObject>(const QJsonValue& value, const QString& what);
template <>
Result<QJsonValue> requireIsType<QJsonValue>(const QJsonValue& value, const QString& what);
template <>
Result<QVariant> requireIsType<QVariant>(const QJsonValue& value, const QString& what);
// Hexadecimal text.
template <>
Result<QByteArray> requireIsType<QByteArray>(const QJsonValue& value, const QString& what);
// Resolved against the current working directory.
template <>
Result<QDir> requireIsType<QDir>(const QJsonValue& value, const QString& what);
template <>
Result<QUrl> requireIsType<QUrl>(const QJsonValue& value, const QString& what);
// Only the canonical form: lower case, in braces.
template <>
Result<QUuid> requireIsType<QUuid>(const QJsonValue& value, const QString& what);
template <>
Result<QDateTime> requireIsType<QDateTime>(const QJsonValue& value, const QString& what);

namespace detail {
// Every "__placeholder__" in what replaced by the key in single quotes.
QString memberLabel(const QString& what, const QString& key);
QString missingMember(const QString& label);
}  // namespace detail

template <typename T>
Result<T> requireIsType(const QJsonObject& parent, const QString& key, const QString& what = QStringLiteral("__placeholder__"))
{
    const auto found = parent.constFind(key);
    if (found == parent.constEnd())
        return std::unexpected(detail::missingMember(detail::memberLabel(what, key)));
    // The label is made only for a message: readers of large answers make most of their reads here.
    auto value = requireIsType<T>(found.value(), QString());
    if (!value)
        return requireIsType<T>(found.value(), detail::memberLabel(what, key));
    return value;
}

namespace detail {
template <typename T>
Result<QList<T>> elementsOf(const QJsonArray& array, const QString& label)
{
    QList<T> result;
    result.reserve(array.size());
    for (const QJsonValue& element : array) {
        auto item = requireIsType<T>(element, label);
        if (!item)
            return std::unexpected(item.error());
        result.append(std::move(*item));
    }
    return result;
}
}  // namespace detail

// The member's elements, each of type T. A member that is present but not an array reads as empty.
template <typename T>
Result<QList<T>> requireIsArrayOf(const QJsonObject& parent, const QString& key, const QString& what = QStringLiteral("__placeholder__"))
{
    const QString label = detail::memberLabel(what, key);
    if (!parent.contains(key))
        return std::unexpected(detail::missingMember(label));
    return detail::elementsOf<T>(parent.value(key).toArray(), label);
}

// The elements of the document's top-level array, each of type T.
template <typename T>
Result<QList<T>> requireIsArrayOf(const QJsonDocument& document)
{
    const QString label = QStringLiteral("Document");
    auto array = requireArray(document, label);
    if (!array)
        return std::unexpected(array.error());
    return detail::elementsOf<T>(*array, label);
}

// The elements of a text whose top level is a JSON array, as slices of it, to be parsed one at a time:
// the parsed form of a whole text takes several times its size. None when the text is no array of
// elements with closed strings and brackets (requireDocument then says why, or what it is instead).
std::optional<QList<QByteArrayView>> arrayElements(QByteArrayView text);
// One element of arrayElements parsed; the error names its offset within text.
Result<QJsonValue> requireElement(QByteArrayView text, QByteArrayView element, const QString& what = QStringLiteral("Document"));

// Parses data; when a document is followed by something else, returns that document and hands
// what followed it to garbage (when given). error is required.
QJsonDocument parseUntilGarbage(const QByteArray& data, QJsonParseError* error, QString* garbage = nullptr);

// List- and map-valued settings are stored as JSON text; reading them gives empty results on any failure.
QStringList toStringList(const QString& jsonText);
QString fromStringList(const QStringList& list);
QVariantMap toMap(const QString& jsonText);
QString fromMap(const QVariantMap& map);

// Compact serialisation.
QByteArray toText(const QJsonObject& object);
QByteArray toText(const QJsonArray& array);

// Encoders whose output the value reader of the same type reads back.
QJsonValue toJson(const QByteArray& bytes);
QJsonValue toJson(const QDir& dir);
QJsonValue toJson(const QUrl& url);
QJsonValue toJson(const QUuid& uuid);
QJsonValue toJson(const QVariant& variant);
QJsonValue toJson(const QDateTime& dateTime);

// Add the member only when there is something to add; otherwise the object is left as it is.
void writeString(QJsonObject& object, const QString& key, const QString& value);
void writeStringList(QJsonObject& object, const QString& key, const QStringList& values);

}  // namespace Json
