#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// 32-bit MurmurHash2 over a filtered byte stream, the way CurseForge computes its file fingerprints.
namespace Murmur2 {

// Input of a hash. It is read twice, first to count the bytes and then to mix them, so that a file
// need not be held in memory.
class Reader {
public:
    virtual ~Reader() = default;
    // Bytes read into the buffer; 0 or less when nothing was read (below 0 on an error).
    virtual int read(char* buffer, int length) = 0;
    virtual bool eof() = 0;
    virtual void goToBeginning() = 0;
    virtual void close() = 0;
};

// The running state of one hash: the value so far and the count of bytes still to be mixed.
struct IncrementalHashInfo {
    std::uint32_t h;
    std::uint32_t len;
};

// The bytes for which the filter is true are left out, also from the length that seeds the hash.
// Nothing when a read fails, or when the second reading does not give as many bytes as the first:
// a digest of part of the input must never pass for the file's.
std::optional<std::uint32_t> hash(Reader* file, int bufferSize, const std::function<bool(char)>& filter = {}, std::uint32_t seed = 1);

// Mixes one block of four bytes; with fewer than four bytes left, mixes them as the tail and finishes the hash.
void FourBytes_MurmurHash2(const unsigned char* data, IncrementalHashInfo& prev);

}  // namespace Murmur2
