#pragma once

#include <QString>

class FileIgnoreProxy;

// What no export of an instance carries: the game folder's logs, crash reports and caches, junk files
// of file browsers, and Java heap dumps, which hold the player's session.
namespace ExportIgnores {

void addTo(FileIgnoreProxy& proxy, const QString& instanceRoot, const QString& gameRoot);

}  // namespace ExportIgnores
