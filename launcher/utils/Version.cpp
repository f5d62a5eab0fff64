#include "utils/Version.h"

#include "utils/CodePoints.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <tuple>

namespace {

using Kind = Version::Section::Kind;

bool isSeparator(char32_t c)
{
    return c == ' ' || c == '-';
}

bool takes(Kind kind, char32_t c)
{
    if (CodePoints::isDecimalDigit(c))
        return kind == Kind::Numeric;
    if (kind == Kind::Numeric || c == '+')
        return false;
    if (c == '-')
        return kind == Kind::PreRelease;
    return true;
}

std::weak_ordering compareText(QStringView a, QStringView b)
{
    // By UTF-16 code units as unsigned values, whatever the platform's collation would say.
    return std::lexicographical_compare_three_way(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

// Pre-release suffixes sort below the end of a version, which sorts below any further section. Comparing a
// pre-release suffix with other text by characters instead would let '1.2-pre' < '1.2' < '1.2-3' < '1.2-pre'
// go round in a circle, and sorting with such an order is undefined.
int rank(Kind kind)
{
    switch (kind) {
        case Kind::PreRelease:
            return 0;
        case Kind::Absent:
            return 1;
        case Kind::Other:
        case Kind::Numeric:
            break;
    }
    return 2;
}

std::weak_ordering compareSections(Kind kindA, QStringView a, Kind kindB, QStringView b)
{
    if (const auto byRank = rank(kindA) <=> rank(kindB); byRank != 0)
        return byRank;
    if (kindA == Kind::Numeric && kindB == Kind::Numeric) {
        if (const auto byLength = a.size() <=> b.size(); byLength != 0)
            return byLength;
        return compareText(a, b);
    }
    // Numbers and other text meet by their first characters, which never match since one is a digit and the
    // other is not. Placing every number where the ASCII digits stand keeps this in line with the order among
    // numbers also when their digits come from other scripts.
    if (kindA == Kind::Numeric && !a.isEmpty())
        return compareText(u"0", b.first(1));
    if (kindB == Kind::Numeric && !b.isEmpty())
        return compareText(a.first(1), u"0");
    return compareText(a, b);
}

// Builds the comparison key. Every section is one class byte (which orders the classes as compareSections
// does: pre-release, end of the version, empty number, low text, numbers by length, high text) followed by the
// digits of a number or the characters of a text and a terminating 0. What does not fit a byte (non-ASCII
// characters, NUL, numbers of more than 250 digits) ends the exact part of the key.
class KeyBuilder {
public:
    void add(Kind kind, QStringView text)
    {
        switch (kind) {
            case Kind::PreRelease:
                put(0x01);
                putText(text);
                return;
            case Kind::Numeric:
                if (text.isEmpty()) {
                    put(0x03);
                } else if (text.size() > 250) {
                    m_stopped = true;
                } else {
                    put(quint8(0x04 + text.size()));
                    putText(text, false);
                }
                return;
            case Kind::Other:
                put(text.front() < u'0' ? 0x04 : 0xff);
                putText(text);
                return;
            case Kind::Absent:
                break;
        }
    }

    // The key as two big-endian words, and the number of exact bytes or Version's KeyComplete marker.
    std::tuple<quint64, quint64, quint8> finish(quint8 complete)
    {
        const bool isComplete = !m_stopped && !m_overflow;
        const quint8 length = m_size;
        while (m_size < 16)
            m_bytes[m_size++] = 0x02;
        quint64 high = 0;
        quint64 low = 0;
        for (int i = 0; i < 8; ++i) {
            high = (high << 8) | m_bytes[i];
            low = (low << 8) | m_bytes[i + 8];
        }
        return {high, low, isComplete ? complete : length};
    }

private:
    void put(quint8 byte)
    {
        if (m_stopped)
            return;
        if (m_size == 16) {
            m_overflow = true;
            return;
        }
        m_bytes[m_size++] = byte;
    }

    void putText(QStringView text, bool terminate = true)
    {
        for (const QChar c : text) {
            if (c.unicode() == 0 || c.unicode() > 0x7f) {
                m_stopped = true;
                return;
            }
            put(quint8(c.unicode()));
        }
        if (terminate)
            put(0x00);
    }

    std::array<quint8, 16> m_bytes{};
    quint8 m_size = 0;
    bool m_stopped = false;
    bool m_overflow = false;
};

// The order of two keys where their exact parts decide it.
std::optional<std::weak_ordering> compareKeys(quint64 high, quint64 otherHigh, quint64 low, quint64 otherLow, int exact)
{
    if (high != otherHigh) {
        if (std::countl_zero(high ^ otherHigh) / 8 < exact)
            return high <=> otherHigh;
        return std::nullopt;
    }
    if (low != otherLow && 8 + std::countl_zero(low ^ otherLow) / 8 < exact)
        return low <=> otherLow;
    return std::nullopt;
}

}  // namespace

Version::Version(const QString& text) : m_text(text)
{
    parse();
}

void Version::parse()
{
    const QStringView text(m_text);
    const qsizetype size = text.size();
    qsizetype i = 0;
    KeyBuilder key;
    while (i < size) {
        const auto first = CodePoints::at(text, i);
        if (first.value == '+')
            break;
        qsizetype begin = i;
        Kind kind;
        if (isSeparator(first.value)) {
            ++i;
            const bool digitFollows = i < size && CodePoints::isDecimalDigit(CodePoints::at(text, i).value);
            kind = (i < size && !digitFollows) ? Kind::PreRelease : Kind::Other;
        } else {
            kind = CodePoints::isDecimalDigit(first.value) ? Kind::Numeric : Kind::Other;
            i += first.width;
        }
        while (i < size) {
            const auto next = CodePoints::at(text, i);
            if (!takes(kind, next.value))
                break;
            i += next.width;
        }
        if (kind == Kind::Numeric) {
            while (begin < i && text[begin] == u'0')
                ++begin;
        }
        m_sections.append({begin, i - begin, kind});
        key.add(kind, text.sliced(begin, i - begin));
    }
    std::tie(m_keyHigh, m_keyLow, m_keyLength) = key.finish(KeyComplete);
}

QList<Version::Section> Version::sections() const
{
    QList<Section> result;
    result.reserve(m_sections.size());
    for (const auto& span : m_sections)
        result.append({span.kind, textOf(span).toString()});
    return result;
}

std::weak_ordering Version::operator<=>(const Version& other) const
{
    const bool bothComplete = m_keyLength == KeyComplete && other.m_keyLength == KeyComplete;
    const int exact = std::min(std::min(m_keyLength, other.m_keyLength), quint8(16));
    if (const auto order = compareKeys(m_keyHigh, other.m_keyHigh, m_keyLow, other.m_keyLow, exact))
        return *order;
    if (bothComplete && m_keyHigh == other.m_keyHigh && m_keyLow == other.m_keyLow)
        return std::weak_ordering::equivalent;
    return compareSectionLists(other);
}

std::weak_ordering Version::compareSectionLists(const Version& other) const
{
    const qsizetype count = std::max(m_sections.size(), other.m_sections.size());
    for (qsizetype i = 0; i < count; ++i) {
        const bool hasMine = i < m_sections.size();
        const bool hasOther = i < other.m_sections.size();
        const auto order = compareSections(hasMine ? m_sections[i].kind : Kind::Absent, hasMine ? textOf(m_sections[i]) : QStringView(),
                                           hasOther ? other.m_sections[i].kind : Kind::Absent,
                                           hasOther ? other.textOf(other.m_sections[i]) : QStringView());
        if (order != 0)
            return order;
    }
    return std::weak_ordering::equivalent;
}

std::weak_ordering Version::Section::operator<=>(const Section& other) const
{
    return compareSections(kind, text, other.kind, other.text);
}

QDebug operator<<(QDebug debug, const Version& version)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "Version{ string: " << version.toString() << ", sections: [ ";
    const auto sections = version.sections();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (i > 0)
            debug << ", ";
        debug << sections[i].text;
    }
    debug << " ]"
          << " }";
    return debug;
}
