#pragma once

#include "themes/LogLevelColors.h"

#include <QString>

// Stand-in for the widget theme interface, replaced by the themes subsystem (#65): an id, a display name,
// a tool tip, applying the look and its console colours.
class ITheme {
public:
    virtual ~ITheme() = default;

    // Stored in "ApplicationTheme".
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    // Empty: the chooser shows none.
    virtual QString tooltip() const { return QString(); }
    // At start-up (initial) a theme may leave the platform's look alone.
    virtual void apply(bool initial) = 0;
    // The console colours of the theme's palette.
    virtual LogLevelColors logColorScheme() const = 0;
};
