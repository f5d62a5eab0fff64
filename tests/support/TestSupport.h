#pragma once

#include <QString>

namespace TestSupport {

// Absolute path of a file below tests/fixtures of the source tree.
QString fixturePath(const QString& relativePath);

}  // namespace TestSupport
