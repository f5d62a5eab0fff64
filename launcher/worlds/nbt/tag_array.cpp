/*
 * Reads and writes array payloads: a signed 32-bit count, then the elements in the byte order of
 * the reader or writer. One template body serves the three element types. A claimed count is held
 * against the bytes left in memory, or, for a stream, met chunk by chunk, so a false count does
 * not by itself cause a huge allocation.
 */
#include "worlds/nbt/tag_array.h"

#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <algorithm>
#include <cstdint>

namespace nbt {

namespace {

struct array_texts {
    const char* length;
    const char* contents;
    const char* too_large;
};

template <class T>
constexpr array_texts texts_of()
{
    if constexpr (std::is_same_v<T, signed char>)
        return {"Error reading length of tag_byte_array", "Error reading contents of tag_byte_array", "Byte array is too large for NBT"};
    else if constexpr (std::is_same_v<T, int>)
        return {"Error reading length of generic array tag", "Error reading contents of generic array tag",
                "Generic array is too large for NBT"};
    else
        return {"Error reading length of tag_long_array", "Error reading contents of tag_long_array", "Long array is too large for NBT"};
}

// Read from a stream, whose length is unknown, elements come in chunks of this many bytes, so memory
// grows only with what the stream really holds.
constexpr std::size_t stream_chunk = 64 * 1024;

std::int32_t read_count(io::stream_reader& reader, const char* error)
{
    std::int32_t count = 0;
    reader.read_num(count);
    // Refused before the caller casts to size_t, where -1 would turn into the largest size.
    if (count < 0)
        reader.fail();
    if (reader.failed())
        throw io::input_error(error);
    return count;
}

}  // namespace

template <class T>
void tag_array<T>::read_payload(io::stream_reader& reader)
{
    constexpr array_texts texts = texts_of<T>();
    const std::size_t count = std::size_t(read_count(reader, texts.length));
    m_data.clear();
    // Dividing avoids the overflow that count * sizeof(T) could bring: with 10 bytes left, 10 / 4
    // = 2, so a count of 3 ints is refused.
    if (count > reader.bytes_left() / sizeof(T)) {
        reader.fail();
        throw io::input_error(texts.contents);
    }
    // A stream chunk holds 65536 / 4 = 16384 ints, so 40000 ints arrive as 16384, 16384 and 7232.
    // From memory the whole array is one chunk, its size being checked above.
    const std::size_t chunk = reader.from_stream() ? stream_chunk / sizeof(T) : count;
    for (std::size_t left = count; left > 0;) {
        const std::size_t taken = std::min(left, chunk);
        const std::size_t start = m_data.size();
        m_data.resize(start + taken);
        reader.read_nums(m_data.data() + start, taken);
        if (reader.failed())
            throw io::input_error(texts.contents);
        left -= taken;
    }
}

template <class T>
void tag_array<T>::write_payload(io::stream_writer& writer) const
{
    constexpr array_texts texts = texts_of<T>();
    writer.check_size(m_data.size(), io::stream_writer::max_array_len, texts.too_large);
    writer.write_num(static_cast<std::int32_t>(m_data.size()));
    // Single bytes have no byte order, so they go out in one write; wider elements are converted
    // one at a time.
    if constexpr (sizeof(T) == 1) {
        writer.get_ostr().write(reinterpret_cast<const char*>(m_data.data()), std::streamsize(m_data.size()));
    } else {
        for (T element : m_data)
            writer.write_num(element);
    }
}

// These match the extern declarations in the header. Another element type needs an entry in both
// places, an array_type and its own texts.
template class tag_array<signed char>;
template class tag_array<int>;
template class tag_array<long long>;

}  // namespace nbt
