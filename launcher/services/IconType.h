#pragma once

#include <cstdint>

// The kinds of picture an icon entry can draw from; their numeric order is their precedence, and the
// first three are also the indexes of an entry's sources.
enum IconType : uint32_t { BuiltIn = 0, Intermediate = 1, UserFile = 2, ICONS_TOTAL = 3, NoSource = 4 };

// Steps the kind one place down the precedence (UserFile, Intermediate, BuiltIn, NoSource) and returns the
// kind before the step; NoSource stays.
IconType operator--(IconType& type, int);
