/*
 * Implements the holder through which single tags are read, changed and compared. Number access
 * goes through two templates that compare the ranks of the held type and the C++ type: storing
 * needs a held type at least as wide, reading one no wider. String, compound and list access casts
 * the held tag dynamically, so a wrong class ends in std::bad_cast.
 */
#include "worlds/nbt/value.h"

#include "worlds/nbt/nbt_tags.h"

namespace nbt {

namespace {

// The number types in the order in which they widen: Byte (1) to Double (6).
constexpr int rank_of(tag_type type)
{
    return static_cast<int>(type);
}

bool is_number(tag_type type)
{
    // Needs the six number types to be numbered without a gap; another type placed between Byte
    // and Double would pass as a number.
    return rank_of(type) >= rank_of(tag_type::Byte) && rank_of(type) <= rank_of(tag_type::Double);
}

// The cast to Held is unchecked: the caller must have matched Held to the tag's type first.
template <class Held, class T>
void store(tag& held, T number)
{
    static_cast<tag_primitive<Held>&>(held).set(static_cast<Held>(number));
}

// Into a held number at least as wide as T, or a new tag of T's own type.
template <class T>
void assign_number(std::unique_ptr<tag>& held, T number)
{
    if (!held) {
        held = nbt::make_unique<tag_primitive<T>>(number);
        return;
    }
    const tag_type type = held->get_type();
    // The types decide, not the number: a short 7 goes into a held Int, but a long long 7 does
    // not, although it would fit.
    if (!is_number(type) || rank_of(type) < rank_of(tag_primitive<T>::type))
        throw std::bad_cast();
    // Every case compiles for every T, but the test above lets only those at least as wide as T
    // run; default is Double.
    switch (type) {
        case tag_type::Byte:
            return store<signed char>(*held, number);
        case tag_type::Short:
            return store<short>(*held, number);
        case tag_type::Int:
            return store<int>(*held, number);
        case tag_type::Long:
            return store<long long>(*held, number);
        case tag_type::Float:
            return store<float>(*held, number);
        default:
            return store<double>(*held, number);
    }
}

template <class Held, class T>
T load(const tag& held)
{
    return static_cast<T>(static_cast<const tag_primitive<Held>&>(held).get());
}

// From a held number no wider than T.
template <class T>
T convert_number(const std::unique_ptr<tag>& held)
{
    if (!held)
        throw std::bad_cast();
    const tag_type type = held->get_type();
    // A held Int 5 reads as the double 5.0, while a held Double 5.0 does not read as int.
    if (!is_number(type) || rank_of(type) > rank_of(tag_primitive<T>::type))
        throw std::bad_cast();
    switch (type) {
        case tag_type::Byte:
            return load<signed char, T>(*held);
        case tag_type::Short:
            return load<short, T>(*held);
        case tag_type::Int:
            return load<int, T>(*held);
        case tag_type::Long:
            return load<long long, T>(*held);
        case tag_type::Float:
            return load<float, T>(*held);
        default:
            return load<double, T>(*held);
    }
}

}  // namespace

// The tag belongs to the caller and may be a local, so the value needs one of its own.
value::value(tag&& t) : m_tag(std::move(t).move_clone()) {}

value::value(const value& rhs) : m_tag(rhs.m_tag ? rhs.m_tag->clone() : nullptr) {}

value& value::operator=(const value& rhs)
{
    // The clone is complete before the old tag is freed, so rhs may lie inside the tag being
    // replaced.
    if (this != &rhs)
        m_tag = rhs.m_tag ? rhs.m_tag->clone() : nullptr;
    return *this;
}

value& value::operator=(tag&& t)
{
    set(std::move(t));
    return *this;
}

void value::set(tag&& t)
{
    // The held tag object stays in place, so references to it remain valid.
    if (m_tag)
        m_tag->assign(std::move(t));
    else
        m_tag = std::move(t).move_clone();
}

value& value::operator=(signed char number)
{
    assign_number(m_tag, number);
    return *this;
}

value& value::operator=(short number)
{
    assign_number(m_tag, number);
    return *this;
}

value& value::operator=(int number)
{
    assign_number(m_tag, number);
    return *this;
}

value& value::operator=(long long number)
{
    assign_number(m_tag, number);
    return *this;
}

value& value::operator=(float number)
{
    assign_number(m_tag, number);
    return *this;
}

value& value::operator=(double number)
{
    assign_number(m_tag, number);
    return *this;
}

value& value::operator=(std::string&& str)
{
    if (!m_tag)
        m_tag = nbt::make_unique<tag_string>(std::move(str));
    else
        dynamic_cast<tag_string&>(*m_tag).set(std::move(str));
    return *this;
}

value& value::operator=(const std::string& str)
{
    // The temporary selects the std::string&& overload; passing str itself would call this
    // operator again without end.
    return *this = std::string(str);
}

value::operator signed char() const
{
    // Byte has the lowest rank, so only a held Byte passes.
    return convert_number<signed char>(m_tag);
}

value::operator short() const
{
    return convert_number<short>(m_tag);
}

value::operator int() const
{
    return convert_number<int>(m_tag);
}

value::operator long long() const
{
    return convert_number<long long>(m_tag);
}

value::operator float() const
{
    // A held Int or Long is accepted but may be rounded: 16777217 reads as 16777216.
    return convert_number<float>(m_tag);
}

value::operator double() const
{
    return convert_number<double>(m_tag);
}

value::operator const std::string&() const
{
    // The reference points into the held tag and ends with it.
    return downcast<tag_string>().get();
}

value& value::at(const std::string& key)
{
    return downcast<tag_compound>().at(key);
}

const value& value::at(const std::string& key) const
{
    return downcast<tag_compound>().at(key);
}

value& value::at(std::size_t index)
{
    return downcast<tag_list>().at(index);
}

const value& value::at(std::size_t index) const
{
    return downcast<tag_list>().at(index);
}

value& value::operator[](const std::string& key)
{
    // An empty value does not turn into a compound: with "a" new, v["a"]["b"] inserts an empty
    // "a", then throws std::bad_cast.
    return downcast<tag_compound>()[key];
}

value& value::operator[](const char* key)
{
    return (*this)[std::string(key)];
}

value& value::operator[](std::size_t index)
{
    return downcast<tag_list>()[index];
}

const value& value::operator[](std::size_t index) const
{
    return downcast<tag_list>()[index];
}

tag_type value::get_type() const
{
    return m_tag ? m_tag->get_type() : tag_type::Null;
}

tag& value::get()
{
    if (!m_tag)
        throw std::bad_cast();
    return *m_tag;
}

const tag& value::get() const
{
    if (!m_tag)
        throw std::bad_cast();
    return *m_tag;
}

bool operator==(const value& lhs, const value& rhs)
{
    // Two empty values are equal; the test comes first because get() throws on an empty one.
    if (!lhs.get_ptr() || !rhs.get_ptr())
        return !lhs.get_ptr() && !rhs.get_ptr();
    return lhs.get() == rhs.get();
}

bool operator!=(const value& lhs, const value& rhs)
{
    return !(lhs == rhs);
}

}  // namespace nbt
