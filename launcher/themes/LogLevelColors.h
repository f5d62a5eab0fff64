#pragma once

#include "utils/MessageLevel.h"

#include <QColor>

#include <map>

// The colours of console lines by level: a line's background and text colour; a level missing from a map,
// or mapped to an invalid colour, keeps the view's own colour.
struct LogLevelColors {
    std::map<MessageLevel::Enum, QColor> background;
    std::map<MessageLevel::Enum, QColor> foreground;
};
