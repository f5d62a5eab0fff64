#include "utils/Murmur2.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Murmur2 {

namespace {

constexpr std::uint32_t m = 0x5bd1e995;

std::uint32_t mixBlock(std::uint32_t h, std::uint32_t k)
{
    k *= m;
    k ^= k >> 24;
    k *= m;
    return (h * m) ^ k;
}

// The filter, asked once per byte value instead of once per byte. When it skips only a few values
// (the whitespace filter skips four), sixteen bytes at a time are compared with them, and packed with a byte
// shuffle where the processor has one.
class SkipSet {
public:
    explicit SkipSet(const std::function<bool(char)>& filter)
    {
        std::array<unsigned char, vectorLimit> values{};
        for (int value = 0; value < 256; ++value) {
            m_skip[value] = filter && filter(static_cast<char>(value));
            if (!m_skip[value])
                continue;
            if (m_count < vectorLimit)
                values[m_count] = static_cast<unsigned char>(value);
            ++m_count;
        }
#if defined(__SSE2__)
        // Unused slots repeat the first value, so that every comparison runs the same four steps.
        for (int slot = 0; slot < vectorLimit; ++slot)
            m_vectors[slot] = _mm_set1_epi8(static_cast<char>(values[slot < m_count ? slot : 0]));
#endif
    }

    std::uint64_t countKept(const unsigned char* data, std::size_t length) const
    {
        if (m_count == 0)
            return length;
        std::uint64_t skipped = 0;
        std::size_t i = 0;
#if defined(__SSE2__)
        if (m_count <= vectorLimit) {
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= length) {
                // Byte counters, summed before any of them can pass 255.
                __m128i counters = zero;
                for (int round = 0; round < 255 && i + 16 <= length; ++round, i += 16)
                    counters = _mm_sub_epi8(counters, matches(load(data + i)));
                const __m128i sums = _mm_sad_epu8(counters, zero);
                skipped += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) + _mm_extract_epi16(sums, 4);
            }
        }
#endif
        for (; i < length; ++i)
            skipped += m_skip[data[i]];
        return length - skipped;
    }

    // Moves the kept bytes to the front, in order; returns their count.
    std::size_t compact(unsigned char* data, std::size_t length) const
    {
        if (m_count == 0)
            return length;
        std::size_t kept = 0;
        std::size_t i = 0;
#if defined(__SSE2__)
        if (m_count <= vectorLimit && hasByteShuffle())
            compactVectors(data, length, kept, i);
#endif
        for (; i < length; ++i) {
            const unsigned char byte = data[i];
            data[kept] = byte;
            kept += !m_skip[byte];
        }
        return kept;
    }

private:
    static constexpr int vectorLimit = 4;

#if defined(__SSE2__)
    static __m128i load(const unsigned char* data)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    }

    // Sixteen bytes at a time: each half is packed by a byte shuffle from the table, without branches.
    // Writing at kept <= i only overwrites bytes already loaded.
    __attribute__((target("ssse3,popcnt"))) void compactVectors(unsigned char* data,
                                                                std::size_t length,
                                                                std::size_t& kept,
                                                                std::size_t& i) const
    {
        for (; i + 16 <= length; i += 16) {
            const __m128i block = load(data + i);
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(matches(block)));
            const unsigned low = mask & 0xff;
            const unsigned high = mask >> 8;
            const __m128i order =
                _mm_set_epi64x(static_cast<long long>(s_packOrder[high] + 0x0808080808080808ULL), static_cast<long long>(s_packOrder[low]));
            const __m128i packed = _mm_shuffle_epi8(block, order);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(data + kept), packed);
            kept += 8 - static_cast<unsigned>(__builtin_popcount(low));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(data + kept), _mm_unpackhi_epi64(packed, packed));
            kept += 8 - static_cast<unsigned>(__builtin_popcount(high));
        }
    }

    // For each mask of eight skipped lanes, the lanes to keep, packed to the front.
    static constexpr std::array<std::uint64_t, 256> s_packOrder = [] {
        std::array<std::uint64_t, 256> table{};
        for (unsigned mask = 0; mask < 256; ++mask) {
            int slot = 0;
            for (unsigned lane = 0; lane < 8; ++lane)
                if (!((mask >> lane) & 1))
                    table[mask] |= static_cast<std::uint64_t>(lane) << (8 * slot++);
        }
        return table;
    }();
    static bool hasByteShuffle()
    {
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
        }();
        return has;
    }

    // 0xff in every lane that holds a skipped value.
    __m128i matches(__m128i block) const
    {
        const __m128i first = _mm_or_si128(_mm_cmpeq_epi8(block, m_vectors[0]), _mm_cmpeq_epi8(block, m_vectors[1]));
        const __m128i second = _mm_or_si128(_mm_cmpeq_epi8(block, m_vectors[2]), _mm_cmpeq_epi8(block, m_vectors[3]));
        return _mm_or_si128(first, second);
    }

    __m128i m_vectors[vectorLimit];
#endif
    std::array<bool, 256> m_skip{};
    int m_count = 0;
};

// Mixes the kept bytes as they come, in pieces of any length, carrying incomplete blocks over.
class Mixer {
public:
    Mixer(std::uint32_t seed, std::uint64_t length)
        : m_state{seed ^ static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(length)}, m_expected(length)
    {
    }

    // `data` must have room for three bytes in front of it, where the carried-over bytes go.
    void add(unsigned char* data, std::size_t length)
    {
        m_added += length;
        unsigned char* start = data - m_carried;
        std::memcpy(start, m_carry.data(), m_carried);
        const std::size_t total = length + m_carried;
        const std::size_t blocks = total / 4;
        std::uint32_t h = m_state.h;
        for (std::size_t block = 0; block < blocks; ++block)
            h = mixBlock(h, qFromLittleEndian<quint32>(start + 4 * block));
        m_state.h = h;
        // Wraps for inputs of 4 GiB and more, like the length term; what is left is still the tail's length.
        m_state.len -= static_cast<std::uint32_t>(4 * blocks);
        m_carried = total % 4;
        std::memcpy(m_carry.data(), start + 4 * blocks, m_carried);
    }

    std::optional<std::uint32_t> finish()
    {
        if (m_added != m_expected)
            return std::nullopt;
        FourBytes_MurmurHash2(m_carry.data(), m_state);
        return m_state.h;
    }

private:
    IncrementalHashInfo m_state;
    std::uint64_t m_expected;
    std::uint64_t m_added = 0;
    std::array<unsigned char, 4> m_carry{};
    std::size_t m_carried = 0;
};

// Packs and mixes in pieces small enough to stay in the core's nearest cache between the two steps.
void mixPieces(Mixer& mixer, const SkipSet& skip, unsigned char* data, std::size_t length)
{
    constexpr std::size_t piece = 4096;
    for (std::size_t offset = 0; offset < length; offset += piece) {
        unsigned char* start = data + offset;
        mixer.add(start, skip.compact(start, std::min(piece, length - offset)));
    }
}

// Reads the input to its end, handing each piece to `use`; false when a read fails or gives nothing short of the end.
template <typename Use>
bool readToEnd(Reader* file, unsigned char* data, int bufferSize, Use use)
{
    while (!file->eof()) {
        const int length = file->read(reinterpret_cast<char*>(data), bufferSize);
        if (length > 0) {
            use(static_cast<std::size_t>(length));
            continue;
        }
        if (length < 0 || !file->eof())
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint32_t> hash(Reader* file, int bufferSize, const std::function<bool(char)>& filter, std::uint32_t seed)
{
    const SkipSet skip(filter);
    constexpr std::size_t front = 16;  // room for carried-over bytes, keeping the data aligned
    const std::unique_ptr<unsigned char[]> storage(new unsigned char[front + static_cast<std::size_t>(std::max(bufferSize, 0))]);
    unsigned char* data = storage.get() + front;

    std::uint64_t kept = 0;
    int reads = 0;
    std::size_t lastLength = 0;
    const bool counted = readToEnd(file, data, bufferSize, [&](std::size_t length) {
        kept += skip.countKept(data, length);
        ++reads;
        lastLength = length;
    });
    if (!counted)
        return std::nullopt;

    Mixer mixer(seed, kept);
    // An input that fit into the buffer is still there: no second reading.
    if (reads == 1) {
        mixPieces(mixer, skip, data, lastLength);
        return mixer.finish();
    }
    file->goToBeginning();
    if (!readToEnd(file, data, bufferSize, [&](std::size_t length) { mixPieces(mixer, skip, data, length); }))
        return std::nullopt;
    return mixer.finish();
}

void FourBytes_MurmurHash2(const unsigned char* data, IncrementalHashInfo& prev)
{
    if (prev.len >= 4) {
        prev.h = mixBlock(prev.h, qFromLittleEndian<quint32>(data));
        prev.len -= 4;
        return;
    }
    switch (prev.len) {
        case 3:
            prev.h ^= static_cast<std::uint32_t>(data[2]) << 16;
            [[fallthrough]];
        case 2:
            prev.h ^= static_cast<std::uint32_t>(data[1]) << 8;
            [[fallthrough]];
        case 1:
            prev.h ^= data[0];
            prev.h *= m;
    }
    prev.h ^= prev.h >> 13;
    prev.h *= m;
    prev.h ^= prev.h >> 15;
}

}  // namespace Murmur2
