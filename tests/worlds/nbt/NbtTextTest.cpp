// The text form of a tree: indentation of compounds and of lists of lists or compounds, one-line
// flat lists and arrays, number suffixes and precision, and strings printed as they are.

#include "FileFixtures.h"
#include "TestSupport.h"
#include "utils/GZip.h"
#include "worlds/nbt/json_formatter.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"

#include <QTest>

#include <limits>
#include <sstream>

using namespace nbt;

// Lets QTest keep the pointers in its data table. It has to stand at global scope and before the
// first use of the type as a column.
Q_DECLARE_METATYPE(std::shared_ptr<nbt::tag>)

namespace {

QString printed(const tag& t)
{
    std::ostringstream stream;
    stream << t;
    return QString::fromStdString(stream.str());
}

}  // namespace

class NbtTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsTheTree_data()
    {
        QTest::addColumn<std::shared_ptr<tag>>("tree");
        QTest::addColumn<QString>("text");
        // Clones the temporary onto the heap, so the row owns its tree after the statement ends,
        // and one column type serves every tag class.
        const auto make = [](auto&& t) { return std::shared_ptr<tag>(std::move(t).clone()); };
        QTest::newRow("compound over lines") << make(tag_compound{{"a", 1}, {"b", tag_list{short(1), short(2)}}})
                                             << "{\n  a: 1,\n  b: [1s, 2s]\n}";
        QTest::newRow("empty compound nested") << make(tag_compound{{"c", tag_compound()}}) << "{\n  c: {}\n}";
        // The content type is compound, yet with no elements there is nothing to break over lines.
        QTest::newRow("empty list") << make(tag_list(std::initializer_list<tag_compound>{})) << "[]";
        QTest::newRow("list of one empty compound") << make(tag_list{tag_compound()}) << "[\n  {}\n]";
        // Each level adds two spaces, and a closing bracket returns to the indent of the line that
        // opened it: 4 for inner, 2 for outer. The innermost list holds plain numbers and stays on
        // one line.
        QTest::newRow("nested compound closes at its name's depth")
            << make(tag_compound{{"outer", tag_compound{{"inner", tag_list{tag_list{1}}}}}})
            << "{\n  outer: {\n    inner: [\n      [1]\n    ]\n  }\n}";
        // Floats print up to 9 significant digits and doubles up to 17, enough to read the same
        // number back. Trailing zeros are dropped, so 1.0 becomes 1d.
        QTest::newRow("float") << make(tag_float(0.1f)) << "0.100000001f";
        QTest::newRow("double") << make(tag_double(0.1)) << "0.10000000000000001d";
        QTest::newRow("whole double") << make(tag_double(1)) << "1d";
        QTest::newRow("negative infinite float") << make(tag_float(-std::numeric_limits<float>::infinity())) << "-Infinityf";
        QTest::newRow("NaN double") << make(tag_double(std::numeric_limits<double>::quiet_NaN())) << "NaNd";
        QTest::newRow("byte") << make(tag_byte(-1)) << "-1b";
        QTest::newRow("longs") << make(tag_list{7LL, -8LL}) << "[7l, -8l]";
        // Byte arrays show only their length, while int arrays list their elements, without a
        // suffix.
        QTest::newRow("byte array") << make(tag_byte_array{1, 2, 3}) << "[3 bytes]";
        QTest::newRow("int and long arrays") << make(tag_compound{{"i", tag_int_array{1, -2}}, {"l", tag_long_array{}}})
                                             << "{\n  i: [1, -2],\n  l: []\n}";
        QTest::newRow("string unescaped") << make(tag_string("say \"hi\"")) << "\"say \"hi\"\"";
    }

    void printsTheTree()
    {
        QFETCH(std::shared_ptr<tag>, tree);
        QFETCH(QString, text);
        QCOMPARE(printed(*tree), text);
    }

    void emptyEntriesPrintAsNull()
    {
        tag_compound compound;
        compound["x"];
        QCOMPARE(printed(compound), QStringLiteral("{\n  x: null\n}"));
    }

    void realBigTestNumbers()
    {
        QByteArray data;
        QVERIFY(GZip::unzip(TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/nbt/bigtest.nbt"))), data));
        // The size is passed explicitly because the data is binary: built from the pointer alone,
        // the string would end at the first zero byte.
        std::istringstream stream(std::string(data.constData(), std::size_t(data.size())));
        const auto root = io::read_compound(stream).second;
        const QString text = printed(*root);
        // The line break and exactly two spaces in front pin the entry to the top level of the
        // tree, and the comma behind the suffix rules out further digits.
        QVERIFY(text.contains(QStringLiteral("\n  floatTest: 0.498231471f,\n")));
        QVERIFY(text.contains(QStringLiteral("\n  doubleTest: 0.49312871321823148d,\n")));
        QVERIFY(text.contains(QStringLiteral("[11l, 12l, 13l, 14l, 15l]")));
    }
};

QTEST_GUILESS_MAIN(NbtTextTest)
#include "NbtTextTest.moc"
