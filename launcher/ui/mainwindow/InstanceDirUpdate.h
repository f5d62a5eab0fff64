#pragma once

#include <QString>

class BaseInstance;
class QWidget;

// After the instance got the name newName instead of oldName, moves its folder to a folder named after
// newName as the setting "InstRenamingMode" says, asking the user where the mode wants it. Returns the
// new root folder when the folder moved, else an empty string (only the name changed).
QString askToUpdateInstanceDirName(BaseInstance* instance, const QString& oldName, const QString& newName, QWidget* parent);

// Before renaming or deleting the folder of the instance id: true when no other instance links to it,
// or when the user wants to go on although some do. verb is the operation's gerund, "Deleting" or
// "Renaming", translated.
bool checkLinkedInstances(const QString& id, QWidget* parent, const QString& verb);
