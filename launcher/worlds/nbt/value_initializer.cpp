/*
 * Turns a literal into a new tag owned by the value base; the C++ type selects the tag, so 5
 * becomes Int, 5LL Long, 5.0f Float and 5.0 Double.
 */
#include "worlds/nbt/value_initializer.h"

#include "worlds/nbt/tag_primitive.h"
#include "worlds/nbt/tag_string.h"

namespace nbt {

value_initializer::value_initializer(std::string&& str) : value(nbt::make_unique<tag_string>(std::move(str))) {}
value_initializer::value_initializer(const std::string& str) : value(nbt::make_unique<tag_string>(str)) {}
// Lets a string literal convert in one step, since C++ does not chain two user-defined
// conversions; str must not be null.
value_initializer::value_initializer(const char* str) : value(nbt::make_unique<tag_string>(str)) {}
value_initializer::value_initializer(signed char number) : value(nbt::make_unique<tag_byte>(number)) {}
value_initializer::value_initializer(short number) : value(nbt::make_unique<tag_short>(number)) {}
// A char such as 'a' is promoted to int and lands here, not in the signed char overload.
value_initializer::value_initializer(int number) : value(nbt::make_unique<tag_int>(number)) {}
value_initializer::value_initializer(long long number) : value(nbt::make_unique<tag_long>(number)) {}
value_initializer::value_initializer(float number) : value(nbt::make_unique<tag_float>(number)) {}
value_initializer::value_initializer(double number) : value(nbt::make_unique<tag_double>(number)) {}

}  // namespace nbt
