#pragma once

#include "utils/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <expected>

// The file forms of Json's readers and writers: a file's read or write error goes into the message.
namespace Json {

Result<QJsonDocument> requireDocument(const QString& filename, const QString& what = QStringLiteral("Document"));
Result<QJsonObject> requireObject(const QString& filename, const QString& what = QStringLiteral("Document"));

// Writes the document indented and atomically (FS::write), creating missing folders; its result unchanged.
std::expected<void, QString> write(const QJsonDocument& document, const QString& filename);
std::expected<void, QString> write(const QJsonObject& object, const QString& filename);
std::expected<void, QString> write(const QJsonArray& array, const QString& filename);

}  // namespace Json
