#pragma once

#include <QString>

#include <expected>

namespace TestSupport {

// The message of a failed result, empty for a successful one (whose error() must not be called):
// QVERIFY2(result, qPrintable(errorOf(result))) builds its message even when the check passes.
template <typename T>
QString errorOf(const std::expected<T, QString>& result)
{
    return result ? QString() : result.error();
}

// Absolute path of a file below tests/fixtures of the source tree.
QString fixturePath(const QString& relativePath);

}  // namespace TestSupport
