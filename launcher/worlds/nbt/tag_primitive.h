/*
 * Wraps one number as a tag and picks the tag type from the C++ type at compile time. Conversions
 * to and from T let a number tag stand in for a plain number. The accessors are inline, while the
 * payload methods are compiled once in the source file.
 */
#pragma once

#include "worlds/nbt/crtp_tag.h"

namespace nbt {

namespace detail {

// Left undefined, so a type without a specialization, such as long or unsigned, does not compile.
template <class T>
struct primitive_type;
template <>
struct primitive_type<signed char> {
    static constexpr tag_type value = tag_type::Byte;
};
template <>
struct primitive_type<short> {
    static constexpr tag_type value = tag_type::Short;
};
template <>
struct primitive_type<int> {
    static constexpr tag_type value = tag_type::Int;
};
template <>
struct primitive_type<long long> {
    static constexpr tag_type value = tag_type::Long;
};
template <>
struct primitive_type<float> {
    static constexpr tag_type value = tag_type::Float;
};
template <>
struct primitive_type<double> {
    static constexpr tag_type value = tag_type::Double;
};

}  // namespace detail

// One number of the type T.
template <class T>
class tag_primitive final : public detail::crtp_tag<tag_primitive<T>> {
public:
    using value_type = T;
    static constexpr tag_type type = detail::primitive_type<T>::value;

    constexpr tag_primitive(T value = 0) noexcept : m_value(value) {}

    // Lets a caller bind an int& to a tag_int and change the number in place.
    operator T&() { return m_value; }
    operator T() const { return m_value; }
    T get() const { return m_value; }
    void set(T value) { m_value = value; }
    tag_primitive& operator=(T value)
    {
        m_value = value;
        return *this;
    }

    void read_payload(io::stream_reader& reader) override;
    void write_payload(io::stream_writer& writer) const override;

private:
    T m_value;
};

template <class T>
bool operator==(const tag_primitive<T>& lhs, const tag_primitive<T>& rhs)
{
    // Follows the number's own comparison: a float tag holding NaN is unequal even to its copy.
    return lhs.get() == rhs.get();
}
template <class T>
bool operator!=(const tag_primitive<T>& lhs, const tag_primitive<T>& rhs)
{
    return !(lhs == rhs);
}

// Stops including files from instantiating the class themselves; each line needs its partner in
// the source file.
extern template class tag_primitive<signed char>;
extern template class tag_primitive<short>;
extern template class tag_primitive<int>;
extern template class tag_primitive<long long>;
extern template class tag_primitive<float>;
extern template class tag_primitive<double>;

}  // namespace nbt
