#pragma once

#include <QString>

namespace FS::Platform {

// Where a local server of the given name lives. Unix socket paths are short (108 bytes), and a
// deep temporary folder would not hold the link channel's long name, so then /tmp is used; the
// socket's own permissions keep other users out either way.
QString localSocketName(const QString& name);

}  // namespace FS::Platform
