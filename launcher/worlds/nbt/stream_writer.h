#pragma once

#include "worlds/nbt/endian_str.h"
#include "worlds/nbt/tag.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace nbt::io {

// Writes tags in the binary form. Values that do not fit the format set the stream's fail state and
// throw std::length_error or std::logic_error; the stream is not tested after writing.
class stream_writer {
public:
    static constexpr std::size_t max_string_len = UINT16_MAX;
    static constexpr std::size_t max_array_len = INT32_MAX;

    explicit stream_writer(std::ostream& os, endian::endian e = endian::big) noexcept : m_os(os), m_endian(e) {}

    std::ostream& get_ostr() const { return m_os; }
    endian::endian get_endian() const { return m_endian; }

    // Type byte, name, payload.
    void write_tag(const std::string& key, const tag& t);
    void write_payload(const tag& t) { t.write_payload(*this); }
    void write_type(tag_type type) { write_num(static_cast<std::int8_t>(type)); }
    // Length and bytes, encoded as modified UTF-8; std::length_error past 65535 encoded bytes.
    void write_string(const std::string& str);

    template <class T>
    void write_num(T x)
    {
        if (m_endian == endian::little)
            endian::write_little(m_os, x);
        else
            endian::write_big(m_os, x);
    }

    // Sets the fail state and throws std::length_error with the text when size is above the limit.
    void check_size(std::size_t size, std::size_t limit, const char* text);

private:
    void write_bytes(const std::string& bytes);

    std::ostream& m_os;
    endian::endian m_endian;
};

void write_tag(const std::string& key, const tag& t, std::ostream& os, endian::endian e = endian::big);

}  // namespace nbt::io
