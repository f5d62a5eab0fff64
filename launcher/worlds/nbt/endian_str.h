#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

// Reading and writing numbers in a chosen byte order. Nothing is checked here: a short read leaves
// the stream failed and the value unspecified.
namespace endian {

enum endian { little = 0, big = 1 };

namespace detail {

template <class T>
concept number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// The unsigned integer of the same width, for the bit pattern of floating-point numbers too.
template <class T>
using bits_of =
    std::conditional_t<sizeof(T) == 1,
                       std::uint8_t,
                       std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

template <class T>
bits_of<T> in_order(bits_of<T> bits, bool wantBig)
{
    if constexpr (sizeof(T) == 1)
        return bits;
    else
        return ((std::endian::native == std::endian::big) == wantBig) ? bits : std::byteswap(bits);
}

// Straight from the stream's buffer: the reader takes millions of small numbers, and a sentry for each
// would cost more than the copy. A short read fails the stream as istream::read does.
inline void read_bytes(std::istream& is, char* bytes, std::streamsize count)
{
    std::streambuf* buffer = is.rdbuf();
    if (!buffer || !is.good()) {
        is.read(bytes, count);
        return;
    }
    if (buffer->sgetn(bytes, count) != count)
        is.setstate(std::ios::eofbit | std::ios::failbit);
}

template <number T>
void read(std::istream& is, T& x, bool wantBig)
{
    bits_of<T> bits{};
    read_bytes(is, reinterpret_cast<char*>(&bits), sizeof bits);
    bits = in_order<T>(bits, wantBig);
    std::memcpy(&x, &bits, sizeof x);
}

template <number T>
void write(std::ostream& os, T x, bool wantBig)
{
    bits_of<T> bits{};
    std::memcpy(&bits, &x, sizeof x);
    bits = in_order<T>(bits, wantBig);
    os.write(reinterpret_cast<const char*>(&bits), sizeof bits);
}

}  // namespace detail

// Integers of 8 to 64 bits, signed or not, float and double (as their bit patterns).
template <detail::number T>
void read_little(std::istream& is, T& x)
{
    detail::read(is, x, false);
}
template <detail::number T>
void read_big(std::istream& is, T& x)
{
    detail::read(is, x, true);
}
template <detail::number T>
void write_little(std::ostream& os, T x)
{
    detail::write(os, x, false);
}
template <detail::number T>
void write_big(std::ostream& os, T x)
{
    detail::write(os, x, true);
}

}  // namespace endian
