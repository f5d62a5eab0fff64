/*
 * One vector-backed template serves the three array tags, with the element type mapped to its tag
 * type at compile time. The unspecialised mapping has no definition, so another element type does
 * not compile. Element access forwards to the vector, while reading and writing are instantiated
 * once in the source file.
 */
#pragma once

#include "worlds/nbt/crtp_tag.h"

#include <initializer_list>
#include <vector>

namespace nbt {

namespace detail {

template <class T>
struct array_type;
template <>
struct array_type<signed char> {
    static constexpr tag_type value = tag_type::Byte_Array;
};
template <>
struct array_type<int> {
    static constexpr tag_type value = tag_type::Int_Array;
};
template <>
struct array_type<long long> {
    static constexpr tag_type value = tag_type::Long_Array;
};

}  // namespace detail

// A vector of 8-, 32- or 64-bit integers.
template <class T>
class tag_array final : public detail::crtp_tag<tag_array<T>> {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    static constexpr tag_type type = detail::array_type<T>::value;

    tag_array() = default;
    // Braces list elements: tag_array<int>{5} holds the single number 5, not five zeros.
    tag_array(std::initializer_list<T> init) : m_data(init) {}
    // Binds only to an rvalue, so a caller must move its vector in or copy it openly.
    tag_array(std::vector<T>&& data) noexcept : m_data(std::move(data)) {}

    std::vector<T>& get() { return m_data; }
    const std::vector<T>& get() const { return m_data; }

    T& at(std::size_t index) { return m_data.at(index); }
    // The at forms throw std::out_of_range for a bad index; operator[] does not check, so its
    // index must be below size().
    T at(std::size_t index) const { return m_data.at(index); }
    T& operator[](std::size_t index) { return m_data[index]; }
    T operator[](std::size_t index) const { return m_data[index]; }
    void push_back(T value) { m_data.push_back(value); }
    // The array must not be empty.
    void pop_back() { m_data.pop_back(); }
    std::size_t size() const { return m_data.size(); }
    void clear() { m_data.clear(); }

    iterator begin() { return m_data.begin(); }
    iterator end() { return m_data.end(); }
    const_iterator begin() const { return m_data.begin(); }
    const_iterator end() const { return m_data.end(); }

    void read_payload(io::stream_reader& reader) override;
    void write_payload(io::stream_writer& writer) const override;

private:
    std::vector<T> m_data;
};

// Chosen over the comparison of plain tags when both static types are known, so no run-time class
// test is needed.
template <class T>
bool operator==(const tag_array<T>& lhs, const tag_array<T>& rhs)
{
    return lhs.get() == rhs.get();
}
template <class T>
bool operator!=(const tag_array<T>& lhs, const tag_array<T>& rhs)
{
    return !(lhs == rhs);
}

// Keeps each including source from instantiating the class again.
extern template class tag_array<signed char>;
extern template class tag_array<int>;
extern template class tag_array<long long>;

}  // namespace nbt
