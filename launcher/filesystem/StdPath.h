#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

// Conversions between Qt texts and the standard library's paths and errors, in the file-name encoding.
namespace FS {

inline std::filesystem::path toStdPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString fromStdPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

inline QString errorText(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

}  // namespace FS
