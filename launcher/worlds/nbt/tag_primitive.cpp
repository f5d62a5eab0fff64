/*
 * Reads and writes a number tag's payload, the bare number, and instantiates the template for six
 * number types.
 */
#include "worlds/nbt/tag_primitive.h"

#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <string>

namespace nbt {

template <class T>
void tag_primitive<T>::read_payload(io::stream_reader& reader)
{
    reader.read_num(m_value);
    if (reader.failed())
        throw io::input_error(std::string("Error reading tag_") + detail::type_name(type));
}

template <class T>
void tag_primitive<T>::write_payload(io::stream_writer& writer) const
{
    writer.write_num(m_value);
}

// The payload bodies are visible only here, so a further number type needs its own line or fails
// to link.
template class tag_primitive<signed char>;
template class tag_primitive<short>;
template class tag_primitive<int>;
template class tag_primitive<long long>;
template class tag_primitive<float>;
template class tag_primitive<double>;

}  // namespace nbt
