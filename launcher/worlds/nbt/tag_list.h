#pragma once

#include "worlds/nbt/crtp_tag.h"
#include "worlds/nbt/tag_array.h"
#include "worlds/nbt/value.h"
#include "worlds/nbt/value_initializer.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace nbt {

// Values that all hold tags of one content type; an empty list may have the content type Null,
// which its first element fixes.
class tag_list final : public detail::crtp_tag<tag_list> {
public:
    using iterator = std::vector<value>::iterator;
    using const_iterator = std::vector<value>::const_iterator;
    static constexpr tag_type type = tag_type::List;

    tag_list() = default;
    // The content type follows the element kind, also for an empty brace list.
    tag_list(std::initializer_list<signed char> init);
    tag_list(std::initializer_list<short> init);
    tag_list(std::initializer_list<int> init);
    tag_list(std::initializer_list<long long> init);
    tag_list(std::initializer_list<float> init);
    tag_list(std::initializer_list<double> init);
    tag_list(std::initializer_list<std::string> init);
    tag_list(std::initializer_list<tag_byte_array> init);
    tag_list(std::initializer_list<tag_list> init);
    tag_list(std::initializer_list<tag_compound> init);
    tag_list(std::initializer_list<tag_int_array> init);
    tag_list(std::initializer_list<tag_long_array> init);
    // std::invalid_argument unless every value holds a tag of the first one's type.
    tag_list(std::initializer_list<value> init);

    value& at(std::size_t index) { return m_tags.at(index); }
    const value& at(std::size_t index) const { return m_tags.at(index); }
    value& operator[](std::size_t index) { return m_tags[index]; }
    const value& operator[](std::size_t index) const { return m_tags[index]; }

    // std::invalid_argument for an empty value or another type than the content type.
    void push_back(value_initializer&& val);
    // Type test first, then the range test.
    void set(std::size_t index, value&& val);
    void pop_back() { m_tags.pop_back(); }
    // Destroys the elements and sets the content type (Null allowed).
    void reset(tag_type type = tag_type::Null);

    std::size_t size() const { return m_tags.size(); }
    tag_type el_type() const { return m_elementType; }

    iterator begin() { return m_tags.begin(); }
    iterator end() { return m_tags.end(); }
    const_iterator begin() const { return m_tags.begin(); }
    const_iterator end() const { return m_tags.end(); }

    void read_payload(io::stream_reader& reader) override;
    void write_payload(io::stream_writer& writer) const override;

private:
    template <class T, class Arg>
    void init(std::initializer_list<Arg> init);

    std::vector<value> m_tags;
    tag_type m_elementType = tag_type::Null;
};

bool operator==(const tag_list& lhs, const tag_list& rhs);
bool operator!=(const tag_list& lhs, const tag_list& rhs);

}  // namespace nbt
