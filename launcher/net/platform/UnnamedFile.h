#pragma once

#include <QString>

// Files that get their name only when they are complete: nothing of a download that fails, or of a
// program that stops half-way, is left in the folder.
namespace Net::UnnamedFile {

// An open file without a name in the folder, or -1 where the file system offers none.
int create(const QString& folder);
// Gives the file its name. Fails when something already has that name (alreadyExists is then set).
bool name(int descriptor, const QString& path, bool* alreadyExists, QString* error);
// The permissions of the file at path, given to the open file.
void copyPermissions(const QString& path, int descriptor);
// Closes the file without naming it; it is gone.
void discard(int descriptor);

}  // namespace Net::UnnamedFile
