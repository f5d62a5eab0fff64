/*
 * Wraps one std::string as a tag, with implicit conversions both ways so that strings and string
 * tags can replace each other in calls.
 */
#pragma once

#include "worlds/nbt/crtp_tag.h"

#include <string>

namespace nbt {

// One byte string, stored as it is: callers convert character sets.
class tag_string final : public detail::crtp_tag<tag_string> {
public:
    static constexpr tag_type type = tag_type::String;

    tag_string() = default;
    tag_string(const std::string& str) : m_value(str) {}
    tag_string(std::string&& str) noexcept : m_value(std::move(str)) {}
    // The pointer must not be null, and the text ends at the first zero byte; bytes with zeros
    // inside need the std::string constructors.
    tag_string(const char* str) : m_value(str) {}

    // Gives write access to the stored string itself; the reference lasts as long as the tag.
    operator std::string&() { return m_value; }
    operator const std::string&() const { return m_value; }
    const std::string& get() const { return m_value; }
    void set(const std::string& str) { m_value = str; }
    void set(std::string&& str) { m_value = std::move(str); }
    tag_string& operator=(const std::string& str)
    {
        m_value = str;
        return *this;
    }
    tag_string& operator=(std::string&& str)
    {
        m_value = std::move(str);
        return *this;
    }

    void read_payload(io::stream_reader& reader) override;
    void write_payload(io::stream_writer& writer) const override;

private:
    std::string m_value;
};

inline bool operator==(const tag_string& lhs, const tag_string& rhs)
{
    // Compares bytes, so the same text in two character sets is unequal.
    return lhs.get() == rhs.get();
}
inline bool operator!=(const tag_string& lhs, const tag_string& rhs)
{
    return !(lhs == rhs);
}

}  // namespace nbt
