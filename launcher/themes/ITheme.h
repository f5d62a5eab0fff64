#pragma once

#include "themes/LogLevelColors.h"

#include <QString>

class QPalette;

// Stand-in for the widget theme interface, replaced by the themes subsystem (#65): an id, a display name,
// a tool tip, the log colours and applying the look.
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
    // Asked right after the theme was applied: by default the colours that suit the palette then in force.
    virtual LogLevelColors logColorScheme() const;

    // Fatal lines on black; purple, green, orange and red text, tinted toward light text on a dark base.
    static LogLevelColors defaultLogColors(const QPalette& palette);
};
