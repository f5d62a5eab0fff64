#pragma once

#include <QString>

// Where a shortcut of an instance was created.
enum class ShortcutTarget : quint8 { Desktop = 0, ApplicationsMenu = 1, Other = 2 };

// One shortcut created for an instance, as kept in its "shortcuts" setting.
struct ShortcutData {
    QString name;
    QString filePath;
    ShortcutTarget target = ShortcutTarget::Other;

    bool operator==(const ShortcutData&) const = default;
};
