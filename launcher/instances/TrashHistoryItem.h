#pragma once

#include "instances/ShortcutData.h"

#include <QList>
#include <QString>

// A shortcut file moved to the trash together with its instance.
struct TrashShortcutItem {
    ShortcutData shortcut;
    QString trashPath;
};

// What an undo needs to put a trashed instance back.
struct TrashHistoryItem {
    QString id;
    QString previousPath;
    QString trashPath;
    QString group;
    QList<TrashShortcutItem> shortcuts;
};
