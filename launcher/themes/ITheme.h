#pragma once

#include "themes/LogLevelColors.h"

#include <QString>

// Stand-in for the widget theme interface, replaced by the themes subsystem: an id, a display name,
// applying the look and its console colours.
class ITheme {
public:
    virtual ~ITheme() = default;

    // Stored in "ApplicationTheme".
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    // At start-up (initial) a theme may leave the platform's look alone.
    virtual void apply(bool initial) = 0;
    // The console colours of the theme's palette.
    virtual LogLevelColors logColorScheme() const = 0;
};
