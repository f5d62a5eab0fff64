#pragma once

#include "worlds/nbt/value.h"

namespace nbt {

// A value built implicitly from a literal or a tag, so that insert, put and push_back take them directly.
class value_initializer : public value {
public:
    value_initializer(value&& v) noexcept : value(std::move(v)) {}
    value_initializer(tag&& t) : value(std::move(t)) {}
    value_initializer(std::string&& str);
    value_initializer(const std::string& str);
    value_initializer(const char* str);
    value_initializer(signed char number);
    value_initializer(short number);
    value_initializer(int number);
    value_initializer(long long number);
    value_initializer(float number);
    value_initializer(double number);
};

}  // namespace nbt
