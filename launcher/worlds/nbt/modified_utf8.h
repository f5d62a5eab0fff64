#pragma once

#include <cstddef>
#include <string>

// The game writes every NBT string as Java's modified UTF-8: NUL as the two bytes C0 80 and a character
// outside the basic plane as two three-byte surrogates. The tree holds plain UTF-8, so these two convert
// at the edge of the binary form; every string the game writes comes back byte for byte.
namespace nbt::io {

// Surrogate pairs become four-byte characters and C0 80 becomes NUL; every other byte is kept, so a
// lone surrogate or bytes that are no UTF-8 at all survive a read and a write unchanged.
std::string decode_modified_utf8(const char* bytes, std::size_t size);
// The same for bytes already in a string, which comes back as it is when nothing changes.
std::string decode_modified_utf8(std::string&& bytes);
// The reverse: NUL becomes C0 80 and a four-byte character two surrogates; every other byte is kept.
std::string encode_modified_utf8(const std::string& text);
// Whether encode_modified_utf8 would change the text.
bool needs_modified_utf8(const std::string& text);

}  // namespace nbt::io
