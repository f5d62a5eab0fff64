/*
 * Builds, edits, compares and serialises a list whose elements all hold one tag type. The
 * constructors for single element kinds share the init template; push_back, set and read_payload
 * compare or set m_elementType before they store anything. Callers can still change elements
 * through the references and iterators the list hands out, so write_payload tests every element
 * again.
 */
#include "worlds/nbt/tag_list.h"

#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <cstdint>
#include <stdexcept>

namespace nbt {

namespace {

const char* const type_mismatch = "The tag type does not match the list's content type";

}  // namespace

// Arg is the type in the braces and T the tag class built from it: {1, 2} gives two tag_int values
// under the content type Int.
template <class T, class Arg>
void tag_list::init(std::initializer_list<Arg> init)
{
    m_elementType = T::type;
    m_tags.reserve(init.size());
    for (const Arg& arg : init)
        m_tags.emplace_back(nbt::make_unique<T>(arg));
}

tag_list::tag_list(std::initializer_list<signed char> init)
{
    // The parameter hides the member template of the same name, hence this->.
    this->init<tag_byte>(init);
}
tag_list::tag_list(std::initializer_list<short> init)
{
    this->init<tag_short>(init);
}
tag_list::tag_list(std::initializer_list<int> init)
{
    this->init<tag_int>(init);
}
tag_list::tag_list(std::initializer_list<long long> init)
{
    this->init<tag_long>(init);
}
tag_list::tag_list(std::initializer_list<float> init)
{
    this->init<tag_float>(init);
}
tag_list::tag_list(std::initializer_list<double> init)
{
    this->init<tag_double>(init);
}
tag_list::tag_list(std::initializer_list<std::string> init)
{
    this->init<tag_string>(init);
}
tag_list::tag_list(std::initializer_list<tag_byte_array> init)
{
    this->init<tag_byte_array>(init);
}
// Only the outer content type is fixed, as List: an inner list of Int may stand beside one of
// String.
tag_list::tag_list(std::initializer_list<tag_list> init)
{
    this->init<tag_list>(init);
}
tag_list::tag_list(std::initializer_list<tag_compound> init)
{
    this->init<tag_compound>(init);
}
tag_list::tag_list(std::initializer_list<tag_int_array> init)
{
    this->init<tag_int_array>(init);
}
tag_list::tag_list(std::initializer_list<tag_long_array> init)
{
    this->init<tag_long_array>(init);
}

tag_list::tag_list(std::initializer_list<value> init)
{
    // No first value means no type to take over, so the content type stays Null and the first
    // push_back decides.
    if (init.size() == 0)
        return;
    const tag_type type = init.begin()->get_type();
    for (const value& val : init) {
        // The Null test rejects a leading empty value, which other empty values would otherwise
        // match.
        if (type == tag_type::Null || val.get_type() != type)
            throw std::invalid_argument("The values are not all the same type");
    }
    m_elementType = type;
    m_tags.assign(init.begin(), init.end());
}

void tag_list::push_back(value_initializer&& val)
{
    // Must come before the type test: an empty value has the type Null and would slip into a list
    // whose content type is still Null.
    if (!val.get_ptr())
        throw std::invalid_argument("The value must not be null");
    if (m_elementType == tag_type::Null)
        m_elementType = val.get_type();
    else if (m_elementType != val.get_type())
        throw std::invalid_argument(type_mismatch);
    m_tags.push_back(std::move(val));
}

void tag_list::set(std::size_t index, value&& val)
{
    if (val.get_type() != m_elementType)
        throw std::invalid_argument(type_mismatch);
    // An index past the end throws std::out_of_range before the move, so val keeps its tag.
    m_tags.at(index) = std::move(val);
}

void tag_list::reset(tag_type type)
{
    m_tags.clear();
    m_elementType = type;
}

void tag_list::read_payload(io::stream_reader& reader)
{
    const tag_type type = reader.read_type(true);
    std::int32_t count = 0;
    reader.read_num(count);
    // A negative count must not reach the cast to std::size_t below, where -1 would become the
    // largest size.
    if (count < 0)
        reader.fail();
    if (reader.failed())
        throw io::input_error("Error reading length of tag_list");

    // A list of End holds nothing, whatever its count says.
    if (type == tag_type::End) {
        // Null stands for End in memory; with End as content type every later push_back would be
        // refused.
        reset(tag_type::Null);
        return;
    }
    // Old elements go only once type and count have been read, so an error up to here leaves the
    // list as it was.
    reset(type);
    // The count comes from the file and may be far larger than the data: room only for what fits.
    m_tags.reserve(reader.room_for(std::size_t(count), io::min_payload_size(type)));
    for (std::int32_t i = 0; i < count; ++i)
        m_tags.emplace_back(reader.read_payload(type));
}

void tag_list::write_payload(io::stream_writer& writer) const
{
    writer.check_size(m_tags.size(), io::stream_writer::max_array_len, "List is too large for NBT");
    // An emptied list keeps its content type: after push_back(1) and pop_back it is still written
    // as Int with count 0.
    writer.write_type(m_elementType == tag_type::Null ? tag_type::End : m_elementType);
    writer.write_num(static_cast<std::int32_t>(m_tags.size()));
    for (const value& val : m_tags) {
        if (val.get_type() != m_elementType) {
            // Type and count are already out, so the output is incomplete; the failbit marks the
            // stream even if the exception is caught.
            writer.get_ostr().setstate(std::ios::failbit);
            throw std::logic_error("The tags in the list do not all match the content type");
        }
        val.get().write_payload(writer);
    }
}

bool operator==(const tag_list& lhs, const tag_list& rhs)
{
    // The content type counts for empty lists too: an empty Int list differs from an empty String
    // list.
    if (lhs.el_type() != rhs.el_type() || lhs.size() != rhs.size())
        return false;
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        if (lhs[i] != rhs[i])
            return false;
    }
    return true;
}

bool operator!=(const tag_list& lhs, const tag_list& rhs)
{
    return !(lhs == rhs);
}

}  // namespace nbt
