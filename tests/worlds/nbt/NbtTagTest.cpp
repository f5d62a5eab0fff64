// The in-memory tag tree: name order, insert against put, list content types, number widening and
// narrowing of values, equality of numbers, and the exceptions of refused operations.

#include "worlds/nbt/nbt_tags.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace nbt;

namespace {

// Returns the names in iteration order, so comparing the result checks the order of the entries
// and not only which names are there.
std::vector<std::string> namesOf(const tag_compound& compound)
{
    std::vector<std::string> names;
    for (const auto& entry : compound)
        names.push_back(entry.first);
    return names;
}

// The caller names Exception and the compiler deduces Call from the lambda. Types derived from
// Exception are caught too, but an unrelated exception passes through and fails the test. The
// placeholder text makes a missing throw show up as a readable mismatch against the expected
// message.
template <class Exception, class Call>
QString thrownText(Call call)
{
    try {
        call();
    } catch (const Exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nothing thrown>");
}

}  // namespace

class NbtTagTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compoundsKeepByteWiseNameOrder()
    {
        tag_compound compound;
        // The names go in out of order, so insertion order cannot pass for sorted order. Expected
        // are B (0x42), a (0x61), aa (longer than its prefix a), b (0x62) and then 0xC3; compared
        // as signed bytes, 0xC3 would be negative and come first.
        compound.put("b", 1);
        compound.put("a", 2);
        compound.put("aa", 3);
        compound.put("B", 4);
        compound.put("\xC3\xA9", 5);  // above every ASCII name: bytes compare unsigned
        QCOMPARE(namesOf(compound), (std::vector<std::string>{"B", "a", "aa", "b", "\xC3\xA9"}));
    }

    void insertKeepsAndPutReplaces()
    {
        tag_compound compound{{"x", 1}, {"y", "text"}, {"x", 2}};
        QCOMPARE(compound.size(), std::size_t(2));
        QCOMPARE(int(compound.at("x")), 1);  // of a repeated name in a brace list the first stays

        // The second member of the returned pair tells whether a new entry was made. Here it is
        // false and the stored 1 survives the offered 10.
        const auto inserted = compound.insert("x", 10);
        QVERIFY(!inserted.second);
        QCOMPARE(int(compound.at("x")), 1);

        // False again, but this time the old value is gone. put replaces the whole value, so the
        // entry may change from an int to a string, which plain assignment to a held value
        // refuses.
        const auto put = compound.put("x", tag_string("now a string"));
        QVERIFY(!put.second);
        QCOMPARE(static_cast<const std::string&>(compound.at("x")), std::string("now a string"));
        QVERIFY(compound.insert("z", 3.5).second);
        QVERIFY(compound.erase("z"));
        QVERIFY(!compound.erase("z"));
    }

    void hasKeyComparesTheHeldType()
    {
        tag_compound compound;
        // Indexing with an absent name is enough to create an entry, and that entry holds a null
        // value.
        compound["empty"];
        compound.put("int", 1);
        QVERIFY(compound.has_key("empty", tag_type::Null));
        QVERIFY(!compound.has_key("empty", tag_type::Int));
        QVERIFY(compound.has_key("int", tag_type::Int));
        QVERIFY(!compound.has_key("int", tag_type::Long));
        QVERIFY(!compound.has_key("missing"));
    }

    void listsFixTheirContentType()
    {
        tag_list list;
        QCOMPARE(list.el_type(), tag_type::Null);
        list.push_back(7);
        QCOMPARE(list.el_type(), tag_type::Int);
        // Lists do not widen: a short is refused by an Int list, although a value that holds an
        // int accepts one by assignment.
        QCOMPARE(thrownText<std::invalid_argument>([&] { list.push_back(short(1)); }),
                 QStringLiteral("The tag type does not match the list's content type"));
        // A null value gets its own message here instead of the type mismatch, even though the
        // list already holds ints.
        QCOMPARE(thrownText<std::invalid_argument>([&] { list.push_back(value()); }), QStringLiteral("The value must not be null"));
        QCOMPARE(thrownText<std::invalid_argument>([&] { list.set(0, value(tag_short(1))); }),
                 QStringLiteral("The tag type does not match the list's content type"));
        // The type is tested before the range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.set(5, value(tag_int(1))));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.at(1));
        // None of the refused calls added an element, so only the 7 is left.
        QCOMPARE(list.size(), std::size_t(1));

        // An empty brace list still carries its C++ element type: int fixes the content type to
        // Int, while value says nothing about it and leaves Null.
        QCOMPARE(tag_list(std::initializer_list<int>{}).el_type(), tag_type::Int);
        QCOMPARE(tag_list(std::initializer_list<value>{}).el_type(), tag_type::Null);
        QCOMPARE((tag_list{tag_compound{}, tag_compound{}}).el_type(), tag_type::Compound);
        QCOMPARE((tag_list{"a", "b"}).el_type(), tag_type::String);
        QCOMPARE(thrownText<std::invalid_argument>([] {
                     tag_list{value(tag_int(1)), value(tag_long(2))};
                 }),
                 QStringLiteral("The values are not all the same type"));
        // In a brace list a null beside an int is reported as mixed types, not with the null
        // message that push_back gives.
        QCOMPARE(thrownText<std::invalid_argument>([] {
                     tag_list{value(tag_int(1)), value()};
                 }),
                 QStringLiteral("The values are not all the same type"));

        // Resetting drops the stored int and fixes a new content type at once, so the list is
        // empty but no longer untyped.
        list.reset(tag_type::Double);
        QCOMPARE(list.size(), std::size_t(0));
        QCOMPARE(list.el_type(), tag_type::Double);
    }

    void createMakesDefaultTags()
    {
        // End and Null are enumerators, yet no tag can be created for them; 13 is one past the
        // highest valid number, 12.
        QCOMPARE(thrownText<std::invalid_argument>([] { tag::create(tag_type::End); }), QStringLiteral("Invalid tag type"));
        QCOMPARE(thrownText<std::invalid_argument>([] { tag::create(tag_type::Null); }), QStringLiteral("Invalid tag type"));
        QCOMPARE(thrownText<std::invalid_argument>([] { tag::create(static_cast<tag_type>(13)); }), QStringLiteral("Invalid tag type"));
        const auto list = tag::create(tag_type::List);
        QCOMPARE(static_cast<tag_list&>(*list).el_type(), tag_type::Null);
        QVERIFY(*tag::create(tag_type::Long) == tag_long(0));
        // Zero is valid only when the second argument allows it.
        QVERIFY(is_valid_type(0, true) && !is_valid_type(0) && is_valid_type(12) && !is_valid_type(13) && !is_valid_type(-1));
    }

    void valuesWidenIntoTheHeldTag()
    {
        value held(tag_int(5));
        // The held tag keeps its class: the short is widened and stored as an int. A long long or
        // a double would not fit that class, so both throw and leave -3 in place.
        held = short(-3);
        QCOMPARE(held.get_type(), tag_type::Int);
        QCOMPARE(int(held), -3);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, held = 1LL);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, held = 1.5);
        QCOMPARE(int(held), -3);

        value empty;
        // A null value has no class to keep, so the first assignment decides it: 2.5f makes a
        // Float, which then refuses a string.
        empty = 2.5f;
        QCOMPARE(empty.get_type(), tag_type::Float);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty = std::string("text"));
        value text;
        text = std::string("a");
        text = std::string("b");
        QCOMPARE(static_cast<const std::string&>(text), std::string("b"));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, text = 1);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, text.set(tag_int(1)));
    }

    void valuesNarrowOnlyWithoutLoss()
    {
        const value big(tag_long(std::numeric_limits<long long>::max()));
        // The conversion is allowed by type, not by exactness: 2^63 - 1 rounds to 2^63 as a
        // double, and the expected side rounds the same way.
        QCOMPARE(double(big), double(std::numeric_limits<long long>::max()));
        QCOMPARE(static_cast<long long>(big), std::numeric_limits<long long>::max());
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, (void)int(big));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, (void)static_cast<const std::string&>(big));
        const value byte(tag_byte(-1));
        QCOMPARE(static_cast<short>(byte), short(-1));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, (void)int(value()));
        // The number 1 would fit a float exactly, but a double tag still refuses, so the held type
        // decides and not the number.
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, (void)value(tag_double(1)).operator float());
    }

    void valueAccessorsCheckTheClass()
    {
        value compound(tag_compound{{"list", tag_list{1, 2}}});
        QCOMPARE(int(compound.at("list").at(1)), 2);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, compound.at("missing"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, compound.at("list").at(2));
        // The cast makes the argument an index. A compound is addressed by name, so the class
        // check fails with bad_cast before any range matters.
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, compound.at(std::size_t(0)));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, compound.at("list").at("name"));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, value().at("name"));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, compound.downcast<tag_list>());
        // Indexing through the value reaches the held compound and adds an entry beside "list",
        // which makes two.
        compound["new"] = 3;
        QCOMPARE(compound.downcast<tag_compound>().size(), std::size_t(2));
    }

    void equalityFollowsTheNumbers()
    {
        const double nan = std::nan("");
        // Floating-point tags compare as numbers, not as bits: NaN differs from itself, and the
        // two zeros are equal despite their different sign bits.
        QVERIFY(tag_double(nan) != tag_double(nan));
        QVERIFY(tag_float(float(nan)) != tag_float(float(nan)));
        QVERIFY(tag_double(0.0) == tag_double(-0.0));
        QVERIFY(tag_int(1) != tag_long(1));  // another class is never equal
        QVERIFY(value() == value());
        QVERIFY(value() != value(tag_int(0)));
        QVERIFY((tag_list{1, 2}) != (tag_list{1, 3}));
        QVERIFY((tag_list(std::initializer_list<int>{})) != tag_list());  // content types differ
        QVERIFY((tag_compound{{"a", 1}}) != (tag_compound{{"b", 1}}));
    }

    void copiesAreDeepAndMovesEmptyTheSource()
    {
        tag_compound source{{"inner", tag_compound{{"n", 1}}}, {"list", tag_list{"x"}}};
        // Braces are needed here, since with parentheses the line would declare a function. The
        // inner copy leaves source intact for the check below.
        value copy{tag_compound(source)};
        copy.at("inner")["n"] = 2;
        QCOMPARE(int(source.at("inner").at("n")), 1);
        copy = copy;  // self-assignment changes nothing
        QCOMPARE(int(copy.at("inner").at("n")), 2);

        const auto moved = std::move(source).move_clone();
        // Reading the moved-from compound is deliberate: being left empty is part of what is
        // tested.
        QCOMPARE(source.size(), std::size_t(0));
        QCOMPARE(static_cast<tag_compound&>(*moved).size(), std::size_t(2));

        tag_list strings{"a"};
        const auto movedList = std::move(strings).move_clone();
        QCOMPARE(strings.size(), std::size_t(0));
        // The emptied list keeps String as its content type and does not fall back to Null.
        QCOMPARE(strings.el_type(), tag_type::String);

        tag_int number(9);
        // Assigning between tags demands the same class, even for a 1 that an int could hold.
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, number.assign(tag_long(1)));
        number.assign(tag_int(4));
        QCOMPARE(number.get(), 4);
    }
};

QTEST_GUILESS_MAIN(NbtTagTest)
#include "NbtTagTest.moc"
