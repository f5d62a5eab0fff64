#include "worlds/nbt/tag_compound.h"

#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <stdexcept>

namespace nbt {

tag_compound::tag_compound(std::initializer_list<std::pair<std::string, value_initializer>> init)
{
    for (const auto& [key, val] : init)
        m_tags.emplace(key, val);
}

std::pair<tag_compound::iterator, bool> tag_compound::put(const std::string& key, value_initializer&& val)
{
    return m_tags.insert_or_assign(key, std::move(val));
}

std::pair<tag_compound::iterator, bool> tag_compound::insert(const std::string& key, value_initializer&& val)
{
    return m_tags.try_emplace(key, std::move(val));
}

bool tag_compound::has_key(const std::string& key, tag_type type) const
{
    const auto it = m_tags.find(key);
    return it != m_tags.end() && it->second.get_type() == type;
}

void tag_compound::read_payload(io::stream_reader& reader)
{
    m_tags.clear();
    for (tag_type type = reader.read_type(true); type != tag_type::End; type = reader.read_type(true)) {
        std::string key;
        try {
            key = reader.read_string();
        } catch (const io::input_error&) {
            throw io::input_error(std::string("Error reading key of tag_") + detail::type_name(type));
        }
        // Of two entries with one name the first stays; the later one is read all the same.
        value val(reader.read_payload(type));
        m_tags.try_emplace(std::move(key), std::move(val));
    }
}

void tag_compound::write_payload(io::stream_writer& writer) const
{
    for (const auto& [key, val] : m_tags) {
        // An entry left empty (through operator[]) has no written form.
        if (!val.get_ptr()) {
            writer.get_ostr().setstate(std::ios::failbit);
            throw std::logic_error("The compound entry \"" + key + "\" holds no value");
        }
        writer.write_tag(key, val.get());
    }
    writer.write_type(tag_type::End);
}

bool operator==(const tag_compound& lhs, const tag_compound& rhs)
{
    if (lhs.size() != rhs.size())
        return false;
    for (auto l = lhs.begin(), r = rhs.begin(); l != lhs.end(); ++l, ++r) {
        if (l->first != r->first || l->second != r->second)
            return false;
    }
    return true;
}

bool operator!=(const tag_compound& lhs, const tag_compound& rhs)
{
    return !(lhs == rhs);
}

}  // namespace nbt
