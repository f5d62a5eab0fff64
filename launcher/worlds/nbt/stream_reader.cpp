/*
 * Parses the binary form by recursion: the type byte picks a class, and the new tag's own
 * read_payload pulls its numbers and strings back through this reader, a compound re-entering it
 * for each entry. The depth and tag counters are shared by the whole parse and bound its recursion
 * and its memory. Bad data sets the failed state or throws input_error directly.
 */
#include "worlds/nbt/stream_reader.h"

#include "worlds/nbt/modified_utf8.h"
#include "worlds/nbt/tag_compound.h"

#include <algorithm>
#include <limits>

namespace nbt::io {

// The memory range stays null here, so its length is zero and a read of one byte or more goes to
// the stream.
stream_reader::stream_reader(std::istream& is, endian::endian e) noexcept : m_is(&is), m_failed(!is), m_endian(e) {}

stream_reader::stream_reader(std::string_view bytes, endian::endian e) noexcept
    : m_next(bytes.data()), m_end(bytes.data() + bytes.size()), m_endian(e)
{
}

std::pair<std::string, std::unique_ptr<tag_compound>> stream_reader::read_compound()
{
    if (read_type() != tag_type::Compound) {
        fail();
        throw input_error("Tag is not a compound");
    }
    std::string key = read_string();
    // The root does not count towards the nesting depth.
    auto root = nbt::make_unique<tag_compound>();
    root->read_payload(*this);
    return {std::move(key), std::move(root)};
}

std::pair<std::string, std::unique_ptr<tag>> stream_reader::read_tag()
{
    const tag_type type = read_type();
    std::string key = read_string();
    return {std::move(key), read_payload(type)};
}

std::unique_ptr<tag> stream_reader::read_payload(tag_type type)
{
    // Both limits are tested before the tag is created. A throw skips the decrement below, so the
    // depth stays raised afterwards; the tag count is never lowered.
    if (++m_depth > max_depth)
        throw input_error("Too deeply nested");
    if (++m_tags > max_tags)
        throw input_error("Too many tags (more than " + std::to_string(max_tags) + ")");
    std::unique_ptr<tag> t = tag::create(type);
    t->read_payload(*this);
    --m_depth;
    return t;
}

tag_type stream_reader::read_type(bool allow_end)
{
    std::uint8_t byte = 0;
    read_num(byte);
    // Tested before the value: after a short read the byte is still 0, which would pass for End
    // where End is allowed.
    if (m_failed)
        throw input_error("Error reading tag type");
    if (!is_valid_type(byte, allow_end)) {
        fail();
        throw input_error("Invalid tag type: " + std::to_string(byte));
    }
    return static_cast<tag_type>(byte);
}

std::string stream_reader::read_string()
{
    std::uint16_t length = 0;
    read_num(length);
    if (m_failed)
        throw input_error("Error reading string");
    // Bytes in memory are decoded straight from the source. A string longer than what is left
    // falls through to take, which fails.
    if (std::size_t(m_end - m_next) >= length) {
        const char* start = m_next;
        m_next += length;
        return decode_modified_utf8(start, length);
    }
    // The length is 16 bits wide, so at most 65535 bytes are allocated before the data proves to
    // be there.
    std::string raw(length, '\0');
    if (!take(raw.data(), length))
        throw input_error("Error reading string");
    return decode_modified_utf8(std::move(raw));
}

void stream_reader::fail()
{
    m_failed = true;
    // Emptying the range makes later reads of one byte or more fail as well.
    m_next = m_end;
    if (m_is)
        m_is->setstate(std::ios::failbit);
}

std::size_t stream_reader::bytes_left() const
{
    return m_is ? std::numeric_limits<std::size_t>::max() : std::size_t(m_end - m_next);
}

std::size_t stream_reader::room_for(std::size_t count, std::size_t min_size) const
{
    // A stream cannot confirm a claimed count, so no room is made in advance.
    if (m_is)
        return 0;
    // With 1000 elements of 4 bytes claimed and 40 bytes left, the answer is at most 10. The inner
    // min keeps the subtraction from wrapping, as m_tags stands one above the limit once that
    // limit has thrown.
    return std::min({count, bytes_left() / std::max<std::size_t>(min_size, 1), max_tags - std::min(m_tags, max_tags)});
}

// Types of variable length count only their fixed part: 2 bytes of length for a string, 4 of count
// for an array, a type byte and a count for a list.
std::size_t min_payload_size(tag_type type)
{
    switch (type) {
        case tag_type::Short:
        case tag_type::String:
            return 2;
        case tag_type::Int:
        case tag_type::Float:
        case tag_type::Byte_Array:
        case tag_type::Int_Array:
        case tag_type::Long_Array:
            return 4;
        case tag_type::List:
            return 5;
        case tag_type::Long:
        case tag_type::Double:
            return 8;
        default:
            // A byte, or the lone End of an empty compound.
            return 1;
    }
}

std::pair<std::string, std::unique_ptr<tag_compound>> read_compound(std::istream& is, endian::endian e)
{
    // Each call has a fresh reader, so the limits apply per root; bytes after the root stay
    // unread.
    return stream_reader(is, e).read_compound();
}

std::pair<std::string, std::unique_ptr<tag_compound>> read_compound(std::string_view bytes, endian::endian e)
{
    return stream_reader(bytes, e).read_compound();
}

std::pair<std::string, std::unique_ptr<tag>> read_tag(std::istream& is, endian::endian e)
{
    return stream_reader(is, e).read_tag();
}

}  // namespace nbt::io
