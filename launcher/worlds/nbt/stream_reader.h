#pragma once

#include "worlds/nbt/endian_str.h"
#include "worlds/nbt/tag.h"
#include "worlds/nbt/tag_fwd.h"

#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace nbt::io {

// Malformed input: the only exception the reader raises for bad data.
class input_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads tags from the binary form. A reader that threw is not reused.
class stream_reader {
public:
    // Levels of payloads below the root compound.
    static constexpr int max_depth = 1024;

    explicit stream_reader(std::istream& is, endian::endian e = endian::big) noexcept;

    std::istream& get_istr() const { return m_is; }
    endian::endian get_endian() const { return m_endian; }

    // The root: a named tag that must be a compound.
    std::pair<std::string, std::unique_ptr<tag_compound>> read_compound();
    // One named tag of any type but End.
    std::pair<std::string, std::unique_ptr<tag>> read_tag();
    std::unique_ptr<tag> read_payload(tag_type type);
    tag_type read_type(bool allow_end = false);
    std::string read_string();

    template <class T>
    void read_num(T& x)
    {
        if (m_endian == endian::little)
            endian::read_little(m_is, x);
        else
            endian::read_big(m_is, x);
    }

private:
    std::istream& m_is;
    int m_depth = 0;
    endian::endian m_endian;
};

std::pair<std::string, std::unique_ptr<tag_compound>> read_compound(std::istream& is, endian::endian e = endian::big);
std::pair<std::string, std::unique_ptr<tag>> read_tag(std::istream& is, endian::endian e = endian::big);

}  // namespace nbt::io
