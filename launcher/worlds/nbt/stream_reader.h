#pragma once

#include "worlds/nbt/endian_str.h"
#include "worlds/nbt/tag.h"
#include "worlds/nbt/tag_fwd.h"

#include <cstring>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace nbt::io {

// Malformed input: the only exception the reader raises for bad data.
class input_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads tags from the binary form, from bytes in memory or from a stream. A reader that threw is not
// reused.
class stream_reader {
public:
    // Levels of payloads below the root compound.
    static constexpr int max_depth = 1024;
    // Tags below the root: real files hold a few hundred thousand at most, and each tag costs tens of
    // bytes of memory for as little as one byte of data.
    static constexpr std::size_t max_tags = 1'000'000;

    // Takes from the stream only the bytes it reads; a short read fails the stream.
    explicit stream_reader(std::istream& is, endian::endian e = endian::big) noexcept;
    // Reads the bytes in place; they must outlive the reader.
    explicit stream_reader(std::string_view bytes, endian::endian e = endian::big) noexcept;

    endian::endian get_endian() const { return m_endian; }

    // The root: a named tag that must be a compound.
    std::pair<std::string, std::unique_ptr<tag_compound>> read_compound();
    // One named tag of any type but End.
    std::pair<std::string, std::unique_ptr<tag>> read_tag();
    std::unique_ptr<tag> read_payload(tag_type type);
    tag_type read_type(bool allow_end = false);
    // One string, decoded from modified UTF-8.
    std::string read_string();

    // A short read makes failed() true and leaves the number unspecified.
    template <class T>
    void read_num(T& x)
    {
        endian::detail::bits_of<T> bits{};
        if (!take(reinterpret_cast<char*>(&bits), sizeof bits))
            return;
        bits = endian::detail::in_order<T>(bits, m_endian == endian::big);
        std::memcpy(&x, &bits, sizeof x);
    }
    // Count numbers into out, taken in one read.
    template <class T>
    void read_nums(T* out, std::size_t count)
    {
        if (!take(reinterpret_cast<char*>(out), count * sizeof(T)))
            return;
        for (std::size_t i = 0; i < count; ++i) {
            endian::detail::bits_of<T> bits{};
            std::memcpy(&bits, out + i, sizeof bits);
            bits = endian::detail::in_order<T>(bits, m_endian == endian::big);
            std::memcpy(out + i, &bits, sizeof bits);
        }
    }

    // Whether a read ran short or the data was refused (then a stream has its fail state too).
    bool failed() const { return m_failed; }
    // Refuses the data.
    void fail();
    // Whether the bytes come from a stream, whose length is unknown.
    bool from_stream() const { return m_is != nullptr; }
    // The bytes not read yet; for a stream as many as a count may claim.
    std::size_t bytes_left() const;
    // How many of count elements of at least min_size bytes each are worth room in advance: no more
    // than the data and the tag budget can hold.
    std::size_t room_for(std::size_t count, std::size_t min_size) const;

private:
    bool take(char* out, std::size_t count)
    {
        if (std::size_t(m_end - m_next) >= count) {
            std::memcpy(out, m_next, count);
            m_next += count;
            return true;
        }
        if (!m_is) {
            fail();
            return false;
        }
        endian::detail::read_bytes(*m_is, out, std::streamsize(count));
        m_failed = !*m_is;
        return !m_failed;
    }

    std::istream* m_is = nullptr;
    const char* m_next = nullptr;
    const char* m_end = nullptr;
    bool m_failed = false;
    int m_depth = 0;
    std::size_t m_tags = 0;
    endian::endian m_endian;
};

// The fewest bytes a payload of the type takes.
std::size_t min_payload_size(tag_type type);

std::pair<std::string, std::unique_ptr<tag_compound>> read_compound(std::istream& is, endian::endian e = endian::big);
std::pair<std::string, std::unique_ptr<tag_compound>> read_compound(std::string_view bytes, endian::endian e = endian::big);
std::pair<std::string, std::unique_ptr<tag>> read_tag(std::istream& is, endian::endian e = endian::big);

}  // namespace nbt::io
