/*
 * Writes a tag tree as indented, JSON-like text for people to read. The stream operator calls
 * print, which sends a visitor into the tag; lists and compounds send the same visitor on into
 * their elements, so nesting is plain recursion. The visitor's level counter is shared by the
 * whole descent, and each container must restore it before its closing bracket.
 */
#include "worlds/nbt/json_formatter.h"

#include "worlds/nbt/nbt_tags.h"

#include <cmath>
#include <cstddef>

namespace nbt::text {

namespace {

class json_fmt_visitor : public const_nbt_visitor {
public:
    explicit json_fmt_visitor(std::ostream& os) : m_os(os) {}

    // Without the cast a byte would print as a character: 65 gives "65b", not "Ab".
    void visit(const tag_byte& t) override { m_os << int(t.get()) << "b"; }
    void visit(const tag_short& t) override { m_os << t.get() << "s"; }
    void visit(const tag_int& t) override { m_os << t.get(); }
    void visit(const tag_long& t) override { m_os << t.get() << "l"; }
    // Nine significant digits identify any float and seventeen any double, so distinct values stay
    // distinct in the text.
    void visit(const tag_float& t) override { write_floating(t.get(), 9, "f"); }
    void visit(const tag_double& t) override { write_floating(t.get(), 17, "d"); }
    void visit(const tag_byte_array& t) override { m_os << "[" << t.size() << " bytes]"; }
    void visit(const tag_string& t) override { m_os << '"' << t.get() << '"'; }
    void visit(const tag_int_array& t) override { write_numbers(t); }
    void visit(const tag_long_array& t) override { write_numbers(t); }

    void visit(const tag_list& list) override
    {
        // Only lists of containers get a line per element; numbers and strings stay on one line,
        // and an empty list is "[]".
        const bool overLines = list.size() > 0 && (list.el_type() == tag_type::List || list.el_type() == tag_type::Compound);
        if (!overLines) {
            m_os << "[";
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i > 0)
                    m_os << ", ";
                write_value(list[i]);
            }
            m_os << "]";
            return;
        }
        m_os << "[\n";
        ++m_level;
        for (std::size_t i = 0; i < list.size(); ++i) {
            indent();
            write_value(list[i]);
            m_os << (i + 1 < list.size() ? ",\n" : "\n");
        }
        --m_level;
        indent();
        m_os << "]";
    }

    void visit(const tag_compound& compound) override
    {
        if (compound.size() == 0) {
            m_os << "{}";
            return;
        }
        m_os << "{\n";
        ++m_level;
        // The loop has no index, so a countdown places the commas: of two entries the first leaves
        // 1 and gets one, the last leaves 0.
        std::size_t left = compound.size();
        for (const auto& [name, val] : compound) {
            indent();
            m_os << name << ": ";
            write_value(val);
            m_os << (--left > 0 ? ",\n" : "\n");
        }
        --m_level;
        indent();
        m_os << "}";
    }

private:
    void indent()
    {
        for (int i = 0; i < m_level; ++i)
            m_os << "  ";
    }

    // A value may hold no tag, and get must not be used then.
    void write_value(const value& val)
    {
        if (val.get_ptr())
            val.get().accept(*this);
        else
            m_os << "null";
    }

    // The suffix follows the special values too: a negative infinite float becomes "-Infinityf".
    void write_floating(double number, int precision, const char* suffix)
    {
        if (std::isinf(number))
            m_os << (number < 0 ? "-Infinity" : "Infinity");
        else if (std::isnan(number))
            m_os << "NaN";
        else {
            m_os.precision(precision);
            m_os << number;
        }
        m_os << suffix;
    }

    template <class Array>
    void write_numbers(const Array& array)
    {
        m_os << "[";
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (i > 0)
                m_os << ", ";
            m_os << array[i];
        }
        m_os << "]";
    }

    std::ostream& m_os;
    int m_level = 0;
};

}  // namespace

void json_formatter::print(std::ostream& os, const tag& t) const
{
    // A new visitor for each print starts at level 0.
    json_fmt_visitor visitor(os);
    t.accept(visitor);
}

}  // namespace nbt::text

namespace nbt {

std::ostream& operator<<(std::ostream& os, const tag& t)
{
    static const text::json_formatter formatter;
    formatter.print(os, t);
    return os;
}

}  // namespace nbt
