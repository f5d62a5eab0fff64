#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <utility>

// The typed tree of named tags in which the game keeps its level data and server list. Only the
// standard library is used; failures are standard exceptions.
namespace nbt {

enum class tag_type : std::int8_t {
    End = 0,
    Byte = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    Byte_Array = 7,
    String = 8,
    List = 9,
    Compound = 10,
    Int_Array = 11,
    Long_Array = 12,
    // The undetermined content type of a list, and the type of an empty value.
    Null = -1
};

// 1 to 12, and 0 too when End is allowed.
bool is_valid_type(int type, bool allow_end = false);

namespace detail {
// The printed name of the type ("int", "byte_array", ...; "invalid" for other values).
const char* type_name(tag_type type);
}  // namespace detail

std::ostream& operator<<(std::ostream& os, tag_type type);

class nbt_visitor;
class const_nbt_visitor;
namespace io {
class stream_reader;
class stream_writer;
}  // namespace io

template <class T, class... Args>
std::unique_ptr<T> make_unique(Args&&... args)
{
    return std::unique_ptr<T>(new T(std::forward<Args>(args)...));
}

class tag {
public:
    virtual ~tag() noexcept = default;

    virtual tag_type get_type() const noexcept = 0;
    // A deep copy.
    virtual std::unique_ptr<tag> clone() const& = 0;
    // A new tag that takes over the contents; this one is left empty (a number keeps its value).
    virtual std::unique_ptr<tag> move_clone() && = 0;
    std::unique_ptr<tag> clone() &&;
    // Takes the contents of a tag of the same class; std::bad_cast for another class.
    virtual tag& assign(tag&& rhs) = 0;
    virtual void accept(nbt_visitor& visitor) = 0;
    virtual void accept(const_nbt_visitor& visitor) const = 0;
    virtual void read_payload(io::stream_reader& reader) = 0;
    virtual void write_payload(io::stream_writer& writer) const = 0;
    // Equality with a tag known to be of the same class.
    virtual bool equals(const tag& rhs) const = 0;

    // A default-valued tag; std::invalid_argument for End, Null or an unknown type.
    static std::unique_ptr<tag> create(tag_type type);

protected:
    tag() = default;
    tag(const tag&) = default;
    tag(tag&&) = default;
    tag& operator=(const tag&) = default;
    tag& operator=(tag&&) = default;
};

bool operator==(const tag& lhs, const tag& rhs);
bool operator!=(const tag& lhs, const tag& rhs);

// The tag's text form.
std::ostream& operator<<(std::ostream& os, const tag& t);

}  // namespace nbt
