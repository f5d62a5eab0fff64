#pragma once

#include <QString>

// What Linux offers for Windows path notions.
namespace FS::Platform {

// Linux has no short (8.3) names.
QString shortPathName(const QString& path);

}  // namespace FS::Platform
