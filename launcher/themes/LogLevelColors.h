#pragma once

#include "utils/MessageLevel.h"

#include <QColor>
#include <QPalette>

#include <map>

// The colours of console lines by level: a line's background and text colour; a level missing from a map
// keeps the view's own colour.
struct LogLevelColors {
    std::map<MessageLevel::Enum, QColor> background;
    std::map<MessageLevel::Enum, QColor> foreground;

    // The colours every theme derives from its palette: named colours for the launcher's, debug, warning,
    // error and fatal lines (tinted toward the text colour on a dark base), and black behind fatal lines.
    static LogLevelColors fromPalette(const QPalette& palette);
};
