#pragma once

#include <QString>

#include <optional>
#include <string_view>

// What a TOML text may hold before it is given to toml++, which reads the parts of a dotted key or table
// header recursively: one header of tens of thousands of parts overflows the stack and ends the program.
// Arrays and inline tables nested that deep the library refuses by itself.
namespace TomlLimits {

// No real file needs more than a few parts in one key or header.
constexpr int maxDottedParts = 256;

// Why the text may not be parsed, or nothing when it may: a key or table header of more than
// maxDottedParts parts. Strings and comments are passed over; the text is read once.
std::optional<QString> refusal(std::string_view text);

}  // namespace TomlLimits
