#pragma once

#include "utils/MessageLevel.h"

#include <QColor>
#include <QMap>

// The colours of console lines by level; a level without a valid colour keeps the view's own.
struct LogLevelColors {
    QMap<MessageLevel::Enum, QColor> background;
    QMap<MessageLevel::Enum, QColor> foreground;
};
