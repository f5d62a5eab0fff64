/*
 * Ties the numeric type codes to the tag classes: checks a code, names it and builds the default
 * tag that the reader then fills through read_payload. It also compares tags whose class is known
 * only at run time. A new type has to be added to the range check, the names and the factory
 * together.
 */
#include "worlds/nbt/tag.h"

#include "worlds/nbt/nbt_tags.h"

#include <ostream>
#include <stdexcept>
#include <typeinfo>

namespace nbt {

bool is_valid_type(int type, bool allow_end)
{
    // Works on an int so that a raw byte is judged before any cast: 255 is refused here, whereas
    // cast to the signed enum it would become Null.
    return (type >= 1 && type <= 12) || (allow_end && type == 0);
}

namespace detail {

const char* type_name(tag_type type)
{
    // Without a default a compiler can warn about an enumerator left out; values outside the enum
    // fall through to the last return.
    switch (type) {
        case tag_type::End:
            return "end";
        case tag_type::Byte:
            return "byte";
        case tag_type::Short:
            return "short";
        case tag_type::Int:
            return "int";
        case tag_type::Long:
            return "long";
        case tag_type::Float:
            return "float";
        case tag_type::Double:
            return "double";
        case tag_type::Byte_Array:
            return "byte_array";
        case tag_type::String:
            return "string";
        case tag_type::List:
            return "list";
        case tag_type::Compound:
            return "compound";
        case tag_type::Int_Array:
            return "int_array";
        case tag_type::Long_Array:
            return "long_array";
        case tag_type::Null:
            return "null";
    }
    return "invalid";
}

}  // namespace detail

std::ostream& operator<<(std::ostream& os, tag_type type)
{
    return os << detail::type_name(type);
}

std::unique_ptr<tag> tag::clone() &&
{
    // Inside the function *this is an lvalue, so the move is needed to reach the &&-qualified
    // move_clone.
    return std::move(*this).move_clone();
}

std::unique_ptr<tag> tag::create(tag_type type)
{
    switch (type) {
        case tag_type::Byte:
            return nbt::make_unique<tag_byte>();
        case tag_type::Short:
            return nbt::make_unique<tag_short>();
        case tag_type::Int:
            return nbt::make_unique<tag_int>();
        case tag_type::Long:
            return nbt::make_unique<tag_long>();
        case tag_type::Float:
            return nbt::make_unique<tag_float>();
        case tag_type::Double:
            return nbt::make_unique<tag_double>();
        case tag_type::Byte_Array:
            return nbt::make_unique<tag_byte_array>();
        case tag_type::String:
            return nbt::make_unique<tag_string>();
        case tag_type::List:
            return nbt::make_unique<tag_list>();
        case tag_type::Compound:
            return nbt::make_unique<tag_compound>();
        case tag_type::Int_Array:
            return nbt::make_unique<tag_int_array>();
        case tag_type::Long_Array:
            return nbt::make_unique<tag_long_array>();
        // End only closes a compound and Null stands for an undetermined type, so neither has a
        // class to build.
        default:
            throw std::invalid_argument("Invalid tag type");
    }
}

bool operator==(const tag& lhs, const tag& rhs)
{
    // The class test comes first because equals expects an argument of its own class. An Int 5 and
    // a Long 5 are therefore unequal.
    return typeid(lhs) == typeid(rhs) && lhs.equals(rhs);
}

bool operator!=(const tag& lhs, const tag& rhs)
{
    return !(lhs == rhs);
}

}  // namespace nbt
