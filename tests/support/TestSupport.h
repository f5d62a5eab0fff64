#pragma once

#include <QString>

#include <expected>

namespace TestSupport {

// Absolute path of a file below tests/fixtures of the source tree.
QString fixturePath(const QString& relativePath);

// The error of a failed result, empty for a success: a test message that is safe to build either way.
template <typename T>
QString errorOf(const std::expected<T, QString>& result)
{
    return result ? QString() : result.error();
}

}  // namespace TestSupport
