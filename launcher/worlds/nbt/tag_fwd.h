#pragma once

// Names of the tag classes, for headers that only point at them.
namespace nbt {

class tag;
template <class T>
class tag_primitive;
template <class T>
class tag_array;
class tag_string;
class tag_list;
class tag_compound;
class value;
class value_initializer;

using tag_byte = tag_primitive<signed char>;
using tag_short = tag_primitive<short>;
using tag_int = tag_primitive<int>;
using tag_long = tag_primitive<long long>;
using tag_float = tag_primitive<float>;
using tag_double = tag_primitive<double>;
using tag_byte_array = tag_array<signed char>;
using tag_int_array = tag_array<int>;
using tag_long_array = tag_array<long long>;

}  // namespace nbt
