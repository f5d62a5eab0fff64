#pragma once

#include <QString>

class Task;

// What the pack installs do with a pack once it lies extracted in the staging folder.
namespace ExtractedPack {

// Gives every entry below root owner read and write, and folders owner execute, so that the user can use
// and remove what was unpacked. Symbolic links are left alone and never followed: a mode set through one
// would change whatever it points to. A failure only adds a warning to the task.
void fixPermissions(Task& task, const QString& root);

}  // namespace ExtractedPack
