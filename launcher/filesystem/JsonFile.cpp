/*
 * Joins JSON parsing and serialising to file access: reading loads the bytes, parses them and, if
 * asked, requires an object, and the first step that fails supplies the error.
 */
#include "filesystem/JsonFile.h"

#include "filesystem/FileIO.h"

namespace Json {

Result<QJsonDocument> requireDocument(const QString& filename, const QString& what)
{
    auto data = FS::read(filename);
    // With what as "Settings", the message begins "Settings: Error reading file: " and ends with
    // the read's own text.
    if (!data)
        return std::unexpected(what + QStringLiteral(": Error reading file: ") + data.error());
    return requireDocument(*data, what);
}

Result<QJsonObject> requireObject(const QString& filename, const QString& what)
{
    auto document = requireDocument(filename, what);
    if (!document)
        return std::unexpected(document.error());
    return requireObject(*document, what);
}

std::expected<void, QString> write(const QJsonDocument& document, const QString& filename)
{
    return FS::write(filename, document.toJson(QJsonDocument::Indented));
}

std::expected<void, QString> write(const QJsonObject& object, const QString& filename)
{
    return write(QJsonDocument(object), filename);
}

std::expected<void, QString> write(const QJsonArray& array, const QString& filename)
{
    return write(QJsonDocument(array), filename);
}

}  // namespace Json
