/*
 * Both directions scan the text first and convert only when the scan finds a candidate, so
 * ordinary text comes back as a plain copy, or is moved through. The conversion walks the bytes
 * once, rewrites the sequences it recognises and copies whatever else it meets byte by byte.
 * Nothing is rejected, so neither direction has an error result, and no state is kept between
 * calls.
 */
#include "worlds/nbt/modified_utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nbt::io {

namespace {

using byte = unsigned char;

bool is_continuation(byte b)
{
    return (b & 0xC0) == 0x80;
}

// Whether the three bytes at p encode a high or a low surrogate.
bool is_surrogate(const byte* p, bool high)
{
    // After ED, a second byte of A0 to AF gives the high half (D800 to DBFF) and B0 to BF the low
    // half (DC00 to DFFF).
    return p[0] == 0xED && (p[1] & 0xF0) == (high ? 0xA0 : 0xB0) && is_continuation(p[2]);
}

unsigned surrogate_bits(const byte* p)
{
    // Keeps the lower ten bits of the unit: ED A0 BD gives 0x00 << 6 | 0x3D = 0x3D.
    return (unsigned(p[1] & 0x0F) << 6) | unsigned(p[2] & 0x3F);
}

void append_three_bytes(std::string& out, unsigned unit)
{
    out += char(0xE0 | (unit >> 12));
    out += char(0x80 | ((unit >> 6) & 0x3F));
    out += char(0x80 | (unit & 0x3F));
}

// Whether a well-formed four-byte UTF-8 sequence starts at p.
bool is_four_byte_character(const byte* p, std::size_t left)
{
    if (left < 4 || p[0] < 0xF0 || p[0] > 0xF4)
        return false;
    // After F0 a second byte below 90 would be an overlong form, and after F4 one above 8F would
    // pass U+10FFFF. The encoder relies on this: code - 0x10000 neither wraps nor exceeds twenty
    // bits.
    const byte low = p[0] == 0xF0 ? 0x90 : 0x80;
    const byte high = p[0] == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= low && p[1] <= high && is_continuation(p[2]) && is_continuation(p[3]);
}

// Only the lead bytes C0 and ED can change in decoding; most strings are plain ASCII, which is
// ruled out eight bytes at a time.
bool holds_changing_lead_byte(const byte* p, std::size_t size)
{
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, sizeof word);
        // The mask is the same in each byte, so the test works on either byte order; memcpy avoids
        // an unaligned read.
        if ((word & 0x8080808080808080ULL) == 0)
            continue;
        if (std::any_of(p + i, p + i + 8, [](byte b) { return b == 0xC0 || b == 0xED; }))
            return true;
    }
    // Covers the tail of fewer than eight bytes.
    return std::any_of(p + i, p + size, [](byte b) { return b == 0xC0 || b == 0xED; });
}

}  // namespace

std::string decode_modified_utf8(const char* bytes, std::size_t size)
{
    const byte* p = reinterpret_cast<const byte*>(bytes);
    if (!holds_changing_lead_byte(p, size))
        return std::string(bytes, size);
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size;) {
        const std::size_t left = size - i;
        if (left >= 2 && p[i] == 0xC0 && p[i + 1] == 0x80) {
            out += '\0';
            i += 2;
        } else if (left >= 6 && is_surrogate(p + i, true) && is_surrogate(p + i + 3, false)) {
            // ED A0 BD ED B8 80 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F
            // 98 80.
            const unsigned code = 0x10000 + (surrogate_bits(p + i) << 10) + surrogate_bits(p + i + 3);
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
            i += 6;
        } else {
            out += char(p[i]);
            ++i;
        }
    }
    return out;
}

std::string decode_modified_utf8(std::string&& bytes)
{
    if (!holds_changing_lead_byte(reinterpret_cast<const byte*>(bytes.data()), bytes.size()))
        return std::move(bytes);
    return decode_modified_utf8(bytes.data(), bytes.size());
}

bool needs_modified_utf8(const std::string& text)
{
    // A byte from F0 up is enough here; the encoder checks the whole sequence and copies what is
    // not well formed.
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\0' || byte(c) >= 0xF0; });
}

std::string encode_modified_utf8(const std::string& text)
{
    if (!needs_modified_utf8(text))
        return text;
    const byte* p = reinterpret_cast<const byte*>(text.data());
    const std::size_t size = text.size();
    std::string out;
    // A four-byte character grows to six bytes, hence the extra half; only NUL doubles, so text
    // full of NULs may still reallocate.
    out.reserve(size + size / 2);
    for (std::size_t i = 0; i < size;) {
        if (p[i] == 0) {
            out += char(0xC0);
            out += char(0x80);
            ++i;
        } else if (is_four_byte_character(p + i, size - i)) {
            const unsigned code = (unsigned(p[i] & 0x07) << 18) | (unsigned(p[i + 1] & 0x3F) << 12) | (unsigned(p[i + 2] & 0x3F) << 6) |
                                  unsigned(p[i + 3] & 0x3F);
            // 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten
            // bits 0x200 give DE00.
            append_three_bytes(out, 0xD800 + ((code - 0x10000) >> 10));
            append_three_bytes(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
            i += 4;
        } else {
            out += char(p[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace nbt::io
