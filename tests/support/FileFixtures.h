#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestSupport {

// Writes the file, creating its folders; true on success.
bool writeFile(const QString& path, const QByteArray& data = "data");
// The file's content, or empty when it cannot be read.
QByteArray readFile(const QString& path);
// Every entry below the folder (hidden ones and links too) relative to it, sorted.
QStringList entriesBelow(const QString& root);

}  // namespace TestSupport
