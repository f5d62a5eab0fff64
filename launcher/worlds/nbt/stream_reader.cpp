#include "worlds/nbt/stream_reader.h"

#include "worlds/nbt/tag_compound.h"

namespace nbt::io {

stream_reader::stream_reader(std::istream& is, endian::endian e) noexcept : m_is(is), m_endian(e) {}

std::pair<std::string, std::unique_ptr<tag_compound>> stream_reader::read_compound()
{
    if (read_type() != tag_type::Compound) {
        m_is.setstate(std::ios::failbit);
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
    if (++m_depth > max_depth)
        throw input_error("Too deeply nested");
    std::unique_ptr<tag> t = tag::create(type);
    t->read_payload(*this);
    --m_depth;
    return t;
}

tag_type stream_reader::read_type(bool allow_end)
{
    char byte = 0;
    endian::detail::read_bytes(m_is, &byte, 1);
    if (!m_is)
        throw input_error("Error reading tag type");
    const int type = static_cast<unsigned char>(byte);
    if (!is_valid_type(type, allow_end)) {
        m_is.setstate(std::ios::failbit);
        throw input_error("Invalid tag type: " + std::to_string(type));
    }
    return static_cast<tag_type>(type);
}

std::string stream_reader::read_string()
{
    std::uint16_t length = 0;
    read_num(length);
    if (!m_is)
        throw input_error("Error reading string");
    std::string str(length, '\0');
    endian::detail::read_bytes(m_is, str.data(), length);
    if (!m_is)
        throw input_error("Error reading string");
    return str;
}

std::pair<std::string, std::unique_ptr<tag_compound>> read_compound(std::istream& is, endian::endian e)
{
    return stream_reader(is, e).read_compound();
}

std::pair<std::string, std::unique_ptr<tag>> read_tag(std::istream& is, endian::endian e)
{
    return stream_reader(is, e).read_tag();
}

}  // namespace nbt::io
