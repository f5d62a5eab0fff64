/*
 * Reads and writes the payload of a string tag.
 */
#include "worlds/nbt/tag_string.h"

#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

namespace nbt {

void tag_string::read_payload(io::stream_reader& reader)
{
    // If the read throws, the assignment never runs and m_value keeps its old text.
    try {
        m_value = reader.read_string();
    } catch (const io::input_error&) {
        throw io::input_error("Error reading tag_string");
    }
}

void tag_string::write_payload(io::stream_writer& writer) const
{
    writer.write_string(m_value);
}

}  // namespace nbt
