#pragma once

#include <QString>

// Stand-in for the widget theme interface, replaced by the themes subsystem: an id, a display name
// and applying the look.
class ITheme {
public:
    virtual ~ITheme() = default;

    // Stored in "ApplicationTheme".
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    // At start-up (initial) a theme may leave the platform's look alone.
    virtual void apply(bool initial) = 0;
};
