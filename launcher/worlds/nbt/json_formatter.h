#pragma once

#include "worlds/nbt/tag.h"

#include <ostream>

namespace nbt::text {

// Prints a tree as indented, JSON-like text: names unquoted, numbers other than Int with a one-letter
// suffix, arrays and flat lists on one line. Keeps no state, so prints may run at once.
class json_formatter {
public:
    // Writes no newline at the end; the stream keeps the floating-point precision set here.
    void print(std::ostream& os, const tag& t) const;
};

}  // namespace nbt::text
