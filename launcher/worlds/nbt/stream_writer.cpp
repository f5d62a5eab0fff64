/*
 * Writes types, names and lengths itself and leaves the payload to the tag, which calls back into
 * the writer for its parts. A size over its limit is refused before its length goes out, but what
 * was written earlier stays in the stream.
 */
#include "worlds/nbt/stream_writer.h"

#include "worlds/nbt/modified_utf8.h"

#include <stdexcept>
#include <string>

namespace nbt::io {

void stream_writer::write_tag(const std::string& key, const tag& t)
{
    write_type(t.get_type());
    write_string(key);
    t.write_payload(*this);
}

void stream_writer::write_string(const std::string& str)
{
    if (needs_modified_utf8(str)) {
        write_bytes(encode_modified_utf8(str));
        return;
    }
    write_bytes(str);
}

void stream_writer::write_bytes(const std::string& bytes)
{
    // The limit holds for the encoded size: 40,000 NULs become 80,000 bytes and are refused. Past
    // this test the cast below cannot cut the length.
    if (bytes.size() > max_string_len) {
        m_os.setstate(std::ios::failbit);
        throw std::length_error("String is too long for NBT (" + std::to_string(bytes.size()) + " > " + std::to_string(max_string_len) +
                                ")");
    }
    write_num(static_cast<std::uint16_t>(bytes.size()));
    m_os.write(bytes.data(), std::streamsize(bytes.size()));
}

void stream_writer::check_size(std::size_t size, std::size_t limit, const char* text)
{
    if (size <= limit)
        return;
    m_os.setstate(std::ios::failbit);
    throw std::length_error(text);
}

void write_tag(const std::string& key, const tag& t, std::ostream& os, endian::endian e)
{
    stream_writer(os, e).write_tag(key, t);
}

}  // namespace nbt::io
