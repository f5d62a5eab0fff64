#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace FS {

// The whole contents of the file, or a message naming the path and the cause.
std::expected<QByteArray, QString> read(const QString& path);

// Replaces the file atomically by data, creating missing parent folders first. After a failure
// the target is left exactly as it was.
std::expected<void, QString> write(const QString& path, const QByteArray& data);

// Adds data to the end of the file in place (not atomic: a failure may leave part of the data).
std::expected<void, QString> append(const QString& path, const QByteArray& data);

// Adds data to the end of the file by rewriting it atomically. A missing file is created; a file that
// exists but cannot be read fails with the read's message and is left alone.
std::expected<void, QString> appendSafe(const QString& path, const QByteArray& data);

// Sets the file's access and modification times to now; false when that fails (for example, no such file).
bool updateTimestamp(const QString& path);

}  // namespace FS
