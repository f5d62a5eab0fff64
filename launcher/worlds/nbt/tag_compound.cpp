/*
 * Holds a compound's entries in a vector sorted by name, with no name twice, so lookups are binary
 * searches and a new entry goes in at its lower bound. Reading appends in the order of the data
 * and restores the sorting at the end. Writing follows name order, which may differ from the order
 * read. Adding or erasing entries can invalidate iterators and references held from before.
 */
#include "worlds/nbt/tag_compound.h"

#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <algorithm>
#include <stdexcept>

namespace nbt {

namespace {

bool key_less(const tag_compound::entry_type& entry, const std::string& key)
{
    // The order is by bytes, so "Zoo" comes before "apple".
    return entry.first < key;
}

bool entry_less(const tag_compound::entry_type& lhs, const tag_compound::entry_type& rhs)
{
    return lhs.first < rhs.first;
}

}  // namespace

tag_compound::tag_compound(std::initializer_list<std::pair<std::string, value_initializer>> init)
{
    m_tags.reserve(init.size());
    // Elements of an initializer list are const, so each value is built anew, not moved out. Of a
    // repeated name the first stays, as insert does not overwrite.
    for (const auto& [key, val] : init)
        insert(key, value(val));
}

tag_compound::iterator tag_compound::lower_bound(const std::string& key)
{
    return std::lower_bound(m_tags.begin(), m_tags.end(), key, key_less);
}

tag_compound::const_iterator tag_compound::find(const std::string& key) const
{
    const auto it = std::lower_bound(m_tags.begin(), m_tags.end(), key, key_less);
    // The lower bound may be a larger name: searching "b" among "a" and "c" lands on "c", hence
    // the second test.
    return it != m_tags.end() && it->first == key ? it : m_tags.end();
}

value& tag_compound::at(const std::string& key)
{
    // as_const selects the const overload; without it this function would call itself without end.
    return const_cast<value&>(std::as_const(*this).at(key));
}

const value& tag_compound::at(const std::string& key) const
{
    const auto it = find(key);
    if (it == m_tags.end())
        throw std::out_of_range("tag_compound::at: no entry " + key);
    return it->second;
}

value& tag_compound::operator[](const std::string& key)
{
    // An absent name gets an empty value, which must be filled before the compound can be written.
    return insert(key, value()).first->second;
}

std::pair<tag_compound::iterator, bool> tag_compound::put(const std::string& key, value_initializer&& val)
{
    const auto it = lower_bound(key);
    if (it != m_tags.end() && it->first == key) {
        // Only the value changes, so the entry keeps its place in the order.
        it->second = std::move(val);
        return {it, false};
    }
    return {m_tags.emplace(it, key, std::move(val)), true};
}

std::pair<tag_compound::iterator, bool> tag_compound::insert(const std::string& key, value_initializer&& val)
{
    const auto it = lower_bound(key);
    // The argument is not moved from in this case, so the caller still has its value.
    if (it != m_tags.end() && it->first == key)
        return {it, false};
    return {m_tags.emplace(it, key, std::move(val)), true};
}

bool tag_compound::erase(const std::string& key)
{
    const auto it = lower_bound(key);
    if (it == m_tags.end() || it->first != key)
        return false;
    m_tags.erase(it);
    return true;
}

bool tag_compound::has_key(const std::string& key, tag_type type) const
{
    const auto it = find(key);
    // False for an absent name as well as for another type; an Int entry does not count as a Long.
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
            // Names the type of the entry whose key failed; errors from payloads pass through
            // unchanged.
            throw io::input_error(std::string("Error reading key of tag_") + detail::type_name(type));
        }
        // Most compounds hold a handful of entries: room for them at once saves growing step by step.
        if (m_tags.empty())
            m_tags.reserve(4);
        // Added without a search, so the sorting is suspended until the loop has ended.
        m_tags.emplace_back(std::move(key), value(reader.read_payload(type)));
    }
    // The game writes its entries in hash order; of a repeated name the first read stays.
    const auto out_of_order = [](const entry_type& a, const entry_type& b) { return !(a.first < b.first); };
    // The test catches equal neighbours too, so returning here means that the names strictly rise
    // and none repeats.
    if (std::adjacent_find(m_tags.begin(), m_tags.end(), out_of_order) == m_tags.end())
        return;
    // std::unique keeps the first of equal neighbours, so the sort must be stable for that to be
    // the first read: b=1, a=2, b=3 becomes a=2, b=1, b=3 and then a=2, b=1.
    std::stable_sort(m_tags.begin(), m_tags.end(), entry_less);
    m_tags.erase(std::unique(m_tags.begin(), m_tags.end(), [](const entry_type& a, const entry_type& b) { return a.first == b.first; }),
                 m_tags.end());
}

void tag_compound::write_payload(io::stream_writer& writer) const
{
    for (const auto& [key, val] : m_tags) {
        // An entry left empty (through operator[]) has no written form.
        if (!val.get_ptr()) {
            // Entries before this one may already be written, so the fail state marks the output
            // as incomplete.
            writer.get_ostr().setstate(std::ios::failbit);
            throw std::logic_error("The compound entry \"" + key + "\" holds no value");
        }
        writer.write_tag(key, val.get());
    }
    // End has neither name nor payload, so only its type byte is written.
    writer.write_type(tag_type::End);
}

bool operator==(const tag_compound& lhs, const tag_compound& rhs)
{
    // Both sides are sorted, so comparing in pairs is enough and the order of insertion does not
    // matter. The sizes come first because this form of std::equal would run past the end of a
    // shorter right side.
    return lhs.size() == rhs.size() && std::equal(lhs.begin(), lhs.end(), rhs.begin());
}

bool operator!=(const tag_compound& lhs, const tag_compound& rhs)
{
    return !(lhs == rhs);
}

}  // namespace nbt
