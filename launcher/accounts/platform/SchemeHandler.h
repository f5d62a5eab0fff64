#pragma once

#include <QString>

namespace Accounts::Platform {

// Whether the desktop hands links of the URL scheme to this program: the default handler of
// "x-scheme-handler/<scheme>" in the freedesktop mimeapps.list files is a desktop entry whose Exec
// line starts this program.
bool isSchemeHandlerRegistered(const QString& scheme);

}  // namespace Accounts::Platform
