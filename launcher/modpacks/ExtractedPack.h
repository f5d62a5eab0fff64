#pragma once

#include <QString>

#include <expected>

class Task;

// What the pack installs do with a pack once it lies extracted in the staging folder.
namespace ExtractedPack {

// Gives every entry below root owner read and write, and folders owner execute, so that the user can use
// and remove what was unpacked. Symbolic links are left alone and never followed: a mode set through one
// would change whatever it points to. A failure only adds a warning to the task.
void fixPermissions(Task& task, const QString& root);

// The first link below folder (its path relative to the folder) that leads out of the folder wherever
// the folder is moved: each is followed through the links beside it as the system would follow it
// there, with the folder as the top, so a ".." that climbs above the folder leads out whatever lies
// above it now. An absolute link leads out too. "." when the folder is a link itself; empty when every
// link stays inside.
QString linkLeaving(const QString& folder);

// Whether a file made at the relative path below root would be made through a link: the path itself or
// one of the folders on its way below root is one.
bool passesLink(const QString& root, const QString& relative);

// The refusals of a pack that would reach outside its instance through links, with the message the
// import fails with. The overrides folder (named as the pack names it) is about to become, or be merged
// into, the game folder: no link in it may lead out of it.
std::expected<void, QString> checkOverrideLinks(const QString& folder, const QString& name);
// A pack file is about to be made at the relative path below the game folder.
std::expected<void, QString> checkNoLinkOnTheWay(const QString& gameRoot, const QString& relative);

}  // namespace ExtractedPack
