#pragma once

#include "instances/ShortcutData.h"

#include <QString>
#include <QStringList>

class BaseInstance;
class QWidget;

// Shortcuts that start the launcher on an instance (desktop entries here), with the instance's icon
// written as "icon.ico" into its folder. Each made shortcut is registered with its instance. The
// functions show their error and success messages themselves.
namespace ShortcutUtils {

struct Shortcut {
    BaseInstance* instance = nullptr;
    // The file name (cleaned) and the name recorded with the instance.
    QString name;
    // What the messages call it: "instance", "world" or "server".
    QString targetString;
    QWidget* parent = nullptr;
    // After "--launch" and the instance's UUID.
    QStringList extraArgs;
    // Empty: the instance's own icon.
    QString iconKey;
    ShortcutTarget target = ShortcutTarget::Other;
};

// At filePath, given without the shortcut's ending; no success message.
bool createInstanceShortcut(const Shortcut& shortcut, const QString& filePath);
bool createInstanceShortcutOnDesktop(const Shortcut& shortcut);
// In the launcher's own folder of the applications menu.
bool createInstanceShortcutInApplications(const Shortcut& shortcut);
// At a place the user picks.
bool createInstanceShortcutInOther(const Shortcut& shortcut);

}  // namespace ShortcutUtils
