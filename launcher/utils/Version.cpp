#include "utils/Version.h"

#include "utils/CodePoints.h"

#include <algorithm>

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
    }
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
