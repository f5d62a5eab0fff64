#pragma once

#include <QString>

#include <variant>

// Pending actions of a component, carried out by the component update task.

// Set the component to this version.
struct UpdateActionChangeVersion {
    QString targetVersion;
};

// Move the component to the recommended, else the newest, version made for that version of the parent.
struct UpdateActionLatestRecommendedCompatible {
    QString parentUid;
    QString parentName;
    QString parentVersion;
};

// Remove the component from the list.
struct UpdateActionRemove {};

// The user chose this component's version; oldVersion is the cached version before the change.
struct UpdateActionImportantChanged {
    QString oldVersion;
};

using UpdateAction = std::variant<std::monostate,
                                  UpdateActionChangeVersion,
                                  UpdateActionLatestRecommendedCompatible,
                                  UpdateActionRemove,
                                  UpdateActionImportantChanged>;
