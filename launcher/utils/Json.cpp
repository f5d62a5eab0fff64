/*
 * Reads JSON into checked C++ and Qt values and writes such values back. Bytes are first parsed by
 * requireDocument, then narrowed to an object or array, whose values go through the requireIsType
 * specialisations; each step returns either the value or a message, and a message from an earlier
 * step is passed on unchanged. Large arrays can take another path: arrayElements cuts the text
 * into slices without parsing it, and requireElement parses one slice at a time. The setting
 * readers at the end drop the message and fall back to empty results.
 */
#include "utils/Json.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <limits>

namespace Json {

namespace {

std::unexpected<QString> fail(const QString& what, const QString& suffix)
{
    return std::unexpected(what + suffix);
}

// The value's own conversion when it is of the accepted kind, else what + suffix.
template <typename T>
Result<T> ofKind(bool accepted, T converted, const QString& what, const QString& suffix)
{
    // The caller has already converted the value, which does no harm: Qt's conversions give a
    // default for a value of another kind, and it is dropped here.
    if (!accepted)
        return fail(what, suffix);
    return converted;
}

// A parse error is handed on as it is, since it already carries the label. Callers that hold a
// parsed document have it wrapped as a successful Result, so both share the same checks.
template <typename T>
Result<T> requireObjectOrArray(const Result<QJsonDocument>& document, const QString& what)
{
    if (!document)
        return std::unexpected(document.error());
    if constexpr (std::is_same_v<T, QJsonObject>) {
        if (!document->isObject())
            return fail(what, QStringLiteral(" is not an object"));
        return document->object();
    } else {
        if (!document->isArray())
            return fail(what, QStringLiteral(" is not an array"));
        return document->array();
    }
}

}  // namespace

namespace detail {

QString memberLabel(const QString& what, const QString& key)
{
    // Works on a copy because replace changes the string in place. With the default label and the
    // key id the result is 'id', so a missing member reads "'id' is missing from its parent
    // object"; a label without the placeholder stays unchanged.
    QString label = what;
    return label.replace(QStringLiteral("__placeholder__"), QLatin1Char('\'') + key + QLatin1Char('\''));
}

QString missingMember(const QString& label)
{
    return label + QStringLiteral(" is missing from its parent object");
}

}  // namespace detail

Result<QJsonDocument> requireDocument(const QByteArray& data, const QString& what)
{
    // The magic of Qt's former binary JSON format.
    if (data.startsWith(QByteArrayLiteral("qbjs")))
        return fail(what, QStringLiteral(": Invalid JSON. Binary JSON unsupported"));
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(what, QStringLiteral(": Error parsing JSON at: %1 reason: %2").arg(error.offset).arg(error.errorString()));
    return document;
}

Result<QJsonObject> requireObject(const QByteArray& data, const QString& what)
{
    return requireObjectOrArray<QJsonObject>(requireDocument(data, what), what);
}

Result<QJsonObject> requireObject(const QJsonDocument& document, const QString& what)
{
    return requireObjectOrArray<QJsonObject>(document, what);
}

Result<QJsonArray> requireArray(const QByteArray& data, const QString& what)
{
    return requireObjectOrArray<QJsonArray>(requireDocument(data, what), what);
}

Result<QJsonArray> requireArray(const QJsonDocument& document, const QString& what)
{
    return requireObjectOrArray<QJsonArray>(document, what);
}

template <>
Result<QString> requireIsType<QString>(const QJsonValue& value, const QString& what)
{
    return ofKind(value.isString(), value.toString(), what, QStringLiteral(" is not a string"));
}

namespace {

// The kinds kept as text read the text first, so a value of the wrong kind reports " is not a string".
template <typename T, typename Convert>
Result<T> fromText(const QJsonValue& value, const QString& what, Convert convert)
{
    auto text = requireIsType<QString>(value, what);
    if (!text)
        return std::unexpected(text.error());
    return convert(*text);
}

}  // namespace

template <>
Result<bool> requireIsType<bool>(const QJsonValue& value, const QString& what)
{
    return ofKind(value.isBool(), value.toBool(), what, QStringLiteral(" is not a bool"));
}

template <>
Result<double> requireIsType<double>(const QJsonValue& value, const QString& what)
{
    return ofKind(value.isDouble(), value.toDouble(), what, QStringLiteral(" is not a double"));
}

template <>
Result<int> requireIsType<int>(const QJsonValue& value, const QString& what)
{
    auto number = requireIsType<double>(value, what);
    if (!number)
        return std::unexpected(number.error());
    // Whole numbers outside the 32-bit range are not integers here rather than silently clamped.
    const double d = *number;
    // The remainder test takes 3.0 and refuses 3.5. Both int limits are exact as doubles, so
    // 2147483647 passes and 2147483648 does not, and the cast below stays in range.
    if (std::fmod(d, 1.0) != 0.0 || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return fail(what, QStringLiteral(" is not an integer"));
    return static_cast<int>(d);
}

template <>
Result<QJsonArray> requireIsType<QJsonArray>(const QJsonValue& value, const QString& what)
{
    return ofKind(value.isArray(), value.toArray(), what, QStringLiteral(" is not an array"));
}

template <>
Result<QJsonObject> requireIsType<QJsonObject>(const QJsonValue& value, const QString& what)
{
    return ofKind(value.isObject(), value.toObject(), what, QStringLiteral(" is not an object"));
}

template <>
Result<QJsonValue> requireIsType<QJsonValue>(const QJsonValue& value, const QString& what)
{
    // Every other kind passes, including false, 0 and an empty string.
    if (value.isNull() || value.isUndefined())
        return fail(what, QStringLiteral(" is null or undefined"));
    return value;
}

template <>
Result<QVariant> requireIsType<QVariant>(const QJsonValue& value, const QString& what)
{
    auto checked = requireIsType<QJsonValue>(value, what);
    if (!checked)
        return std::unexpected(checked.error());
    return checked->toVariant();
}

template <>
Result<QByteArray> requireIsType<QByteArray>(const QJsonValue& value, const QString& what)
{
    return fromText<QByteArray>(value, what, [&](const QString& text) -> Result<QByteArray> {
        const QByteArray latin1 = text.toLatin1();
        // Characters outside Latin-1 do not survive toLatin1, so converting back and comparing
        // finds the loss before decoding. The text "0aff" gives the two bytes 0x0A and 0xFF.
        if (QString::fromLatin1(latin1) != text)
            return fail(what, QStringLiteral(" is not encodable as Latin1"));
        return QByteArray::fromHex(latin1);
    });
}

template <>
Result<QDir> requireIsType<QDir>(const QJsonValue& value, const QString& what)
{
    // An absolute path is kept; a relative one depends on the working directory at the time of
    // reading.
    return fromText<QDir>(value, what, [&](const QString& text) -> Result<QDir> { return QDir(QDir::current().absoluteFilePath(text)); });
}

template <>
Result<QUrl> requireIsType<QUrl>(const QJsonValue& value, const QString& what)
{
    return fromText<QUrl>(value, what, [&](const QString& text) -> Result<QUrl> {
        // Qt counts an empty URL as invalid, so it has to be accepted before the validity check.
        if (text.isEmpty())
            return QUrl();
        QUrl url(text, QUrl::StrictMode);
        if (!url.isValid())
            return fail(what, QStringLiteral(" is not a correctly formatted URL"));
        return url;
    });
}

template <>
Result<QUuid> requireIsType<QUuid>(const QJsonValue& value, const QString& what)
{
    return fromText<QUuid>(value, what, [&](const QString& text) -> Result<QUuid> {
        const QUuid uuid(text);
        // Text that does not parse gives a null UUID, which prints differently from the text, so
        // this one comparison refuses both malformed and non-canonical input.
        if (uuid.toString() != text)
            return fail(what, QStringLiteral(" is not a valid UUID"));
        return uuid;
    });
}

template <>
Result<QDateTime> requireIsType<QDateTime>(const QJsonValue& value, const QString& what)
{
    return fromText<QDateTime>(value, what, [&](const QString& text) -> Result<QDateTime> {
        QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
        if (!dateTime.isValid())
            return fail(what, QStringLiteral(" is not a ISO formatted date/time value"));
        return dateTime;
    });
}

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns the text's size when only white space is left, so callers must check the bound before
// they index.
qsizetype skipSpace(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isJsonSpace(text[at]))
        ++at;
    return at;
}

// The end of the element that starts at `at`: the position of the comma or bracket after it at the
// array's own depth, or -1 when a string or bracket is left open.
qsizetype elementEnd(QByteArrayView text, qsizetype at)
{
    // Counts the brackets opened inside the element. In [1,{"a":[2,3]}] a scan from position 3
    // passes the comma at 10 with depth 2 and returns 14, the outer bracket. Whether inner
    // brackets pair by kind is left to the parser.
    int depth = 0;
    bool inString = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            // Steps over the escaped character too, so that an escaped quote does not end the
            // string.
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // At depth 0 only a square bracket can close the array; a brace here was never opened.
            if (depth == 0)
                return c == ']' ? at : -1;
            --depth;
        } else if (c == ',' && depth == 0) {
            return at;
        }
    }
    return -1;
}

}  // namespace

std::optional<QList<QByteArrayView>> arrayElements(QByteArrayView text)
{
    // A UTF-8 byte order mark is skipped. The slices still point into the caller's bytes, so they
    // are valid only as long as those bytes are.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    qsizetype at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != '[')
        return std::nullopt;
    QList<QByteArrayView> elements;
    at = skipSpace(text, at + 1);
    // The empty array is settled before the loop, which would refuse it as an empty element. Only
    // white space may follow the closing bracket.
    if (at < text.size() && text[at] == ']')
        return skipSpace(text, at + 1) == text.size() ? std::optional(elements) : std::nullopt;
    while (true) {
        const qsizetype end = elementEnd(text, at);
        if (end < 0)
            return std::nullopt;
        // White space before the comma or bracket is trimmed, so [1 , 2] gives the slices 1 and 2.
        qsizetype last = end;
        while (last > at && isJsonSpace(text[last - 1]))
            --last;
        // Nothing between two separators, as in [1,,2] or after the last comma of [1,], makes the
        // whole text invalid.
        if (last == at)
            return std::nullopt;
        elements.append(text.sliced(at, last - at));
        if (text[end] == ']')
            return skipSpace(text, end + 1) == text.size() ? std::optional(elements) : std::nullopt;
        // This may reach the end of the text, as after "[1,"; elementEnd then returns -1 and the
        // loop ends.
        at = skipSpace(text, end + 1);
    }
}

Result<QJsonValue> requireElement(QByteArrayView text, QByteArrayView element, const QString& what)
{
    // An array of the one element, as the parser takes only arrays and objects.
    QByteArray wrapped;
    wrapped.reserve(element.size() + 2);
    wrapped.append('[').append(element).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError) {
        // Both views must lie in the same buffer for the subtraction to hold. The 1 taken off is
        // the bracket added in front: for an element at 10 and a parser offset of 4, the message
        // names 13.
        const qsizetype offset = element.data() - text.data() + qMax(0, error.offset - 1);
        return fail(what, QStringLiteral(": Error parsing JSON at: %1 reason: %2").arg(offset).arg(error.errorString()));
    }
    // The element must come from arrayElements: such a slice is never empty, so the array has a
    // first value.
    return document.array().first();
}

QJsonDocument parseUntilGarbage(const QByteArray& data, QJsonParseError* error, QString* garbage)
{
    QJsonDocument document = QJsonDocument::fromJson(data, error);
    if (error->error != QJsonParseError::GarbageAtEnd)
        return document;
    // Saved first because the second parse overwrites error. For {}xyz the offset is 2: the first
    // two bytes are parsed again and xyz becomes the garbage. On any other outcome garbage is left
    // untouched.
    const qsizetype offset = error->offset;
    document = QJsonDocument::fromJson(data.left(offset), error);
    if (garbage)
        *garbage = QString::fromUtf8(data.mid(qMax<qsizetype>(offset, 0)));
    return document;
}

QStringList toStringList(const QString& jsonText)
{
    auto document = requireDocument(jsonText.toUtf8());
    if (!document)
        return {};
    // One element that is not a string empties the whole list: ["a", 1] gives no entries rather
    // than one.
    return requireIsArrayOf<QString>(*document).value_or(QStringList());
}

QString fromStringList(const QStringList& list)
{
    return QString::fromUtf8(toText(QJsonArray::fromStringList(list)));
}

QVariantMap toMap(const QString& jsonText)
{
    // A text whose top level is an array fails like a malformed one and gives an empty map.
    return requireObject(jsonText.toUtf8()).value_or(QJsonObject()).toVariantMap();
}

QString fromMap(const QVariantMap& map)
{
    return QString::fromUtf8(toText(QJsonObject::fromVariantMap(map)));
}

QByteArray toText(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray toText(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonValue toJson(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QJsonValue toJson(const QDir& dir)
{
    // Relative to the working directory, so reading it back gives the same folder only while that
    // directory is unchanged.
    return QDir::current().relativeFilePath(dir.absolutePath());
}

QJsonValue toJson(const QUrl& url)
{
    // Fully encoded, so that the strict parsing of the URL reader accepts it.
    return url.toString(QUrl::FullyEncoded);
}

QJsonValue toJson(const QUuid& uuid)
{
    // The default form has braces and lower-case digits, the only one the UUID reader takes.
    return uuid.toString();
}

QJsonValue toJson(const QVariant& variant)
{
    return QJsonValue::fromVariant(variant);
}

QJsonValue toJson(const QDateTime& dateTime)
{
    // This format holds whole seconds; milliseconds are not written.
    return dateTime.toString(Qt::ISODate);
}

void writeString(QJsonObject& object, const QString& key, const QString& value)
{
    // An empty value does not remove a member already stored under the key, while a non-empty one
    // replaces it.
    if (!value.isEmpty())
        object.insert(key, value);
}

void writeStringList(QJsonObject& object, const QString& key, const QStringList& values)
{
    if (!values.isEmpty())
        object.insert(key, QJsonArray::fromStringList(values));
}

}  // namespace Json
