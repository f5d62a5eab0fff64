#pragma once

#include "worlds/nbt/tag.h"

#include <cstddef>
#include <string>
#include <typeinfo>

namespace nbt {

// Owns at most one tag; the empty value is a normal state whose type is Null. Copies are deep.
class value {
public:
    value() noexcept = default;
    explicit value(std::unique_ptr<tag>&& t) noexcept : m_tag(std::move(t)) {}
    explicit value(tag&& t);

    value(const value& rhs);
    value(value&&) noexcept = default;
    value& operator=(const value& rhs);
    value& operator=(value&&) noexcept = default;
    ~value() = default;

    // Into the held tag, whose class must match (std::bad_cast); an empty value takes the tag.
    value& operator=(tag&& t);
    void set(tag&& t);

    // Numbers widen into the held tag and never change its class; an empty value gets a tag of the
    // number's own type.
    value& operator=(signed char number);
    value& operator=(short number);
    value& operator=(int number);
    value& operator=(long long number);
    value& operator=(float number);
    value& operator=(double number);
    value& operator=(std::string&& str);
    value& operator=(const std::string& str);

    // Accept only held types that fit without loss of range; std::bad_cast otherwise.
    operator signed char() const;
    operator short() const;
    operator int() const;
    operator long long() const;
    operator float() const;
    operator double() const;
    operator const std::string&() const;

    // The compound's entry: std::bad_cast when no compound is held, std::out_of_range when absent.
    value& at(const std::string& key);
    const value& at(const std::string& key) const;
    // The list's element: std::bad_cast when no list is held, std::out_of_range past the end.
    value& at(std::size_t index);
    const value& at(std::size_t index) const;

    // The compound's entry, an empty one inserted under a new name.
    value& operator[](const std::string& key);
    value& operator[](const char* key);
    // The list's element without a range check.
    value& operator[](std::size_t index);
    const value& operator[](std::size_t index) const;

    tag_type get_type() const;
    // The held tag; std::bad_cast when empty.
    tag& get();
    const tag& get() const;
    std::unique_ptr<tag>& get_ptr() { return m_tag; }
    const std::unique_ptr<tag>& get_ptr() const { return m_tag; }
    void set_ptr(std::unique_ptr<tag>&& t) { m_tag = std::move(t); }

    // The held tag as the class T; std::bad_cast for another class or an empty value.
    template <class T>
    T& downcast()
    {
        return dynamic_cast<T&>(get());
    }
    template <class T>
    const T& downcast() const
    {
        return dynamic_cast<const T&>(get());
    }

private:
    std::unique_ptr<tag> m_tag;
};

bool operator==(const value& lhs, const value& rhs);
bool operator!=(const value& lhs, const value& rhs);

}  // namespace nbt
