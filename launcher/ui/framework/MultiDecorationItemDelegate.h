#pragma once

#include "resources/DecorationIcon.h"

// Stand-in until the item delegate that paints several decorations per cell comes with the content pages;
// it replaces this class and keeps the name of the record it paints.
class MultiDecorationItemDelegate {
public:
    using Icon = DecorationIcon;
};
