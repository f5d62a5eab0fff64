// The binary form: known byte vectors in both byte orders, every reader error with its text, read from
// a stream and from bytes in place alike, the nesting limit and the tag budget, the writer's refusals,
// counts that claim far more than the data holds, strings in the game's modified UTF-8, a tree at the
// nesting limit on a small thread stack, and real files written by the game and other libraries.

#include "FileFixtures.h"
#include "PeakMemory.h"
#include "TestSupport.h"
#include "utils/GZip.h"
#include "worlds/nbt/json_formatter.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <bit>
#include <sstream>

using namespace nbt;

// Lets whole trees stand in the columns of the data tables and be fetched from them.
Q_DECLARE_METATYPE(nbt::tag_compound)

namespace {

// Lets byte vectors be written field by field. "0A 0000 03 0001 61 00000001 00" is a compound (0A)
// with a name of length 0, holding an int (03) whose name has one byte, "a", and whose value is 1;
// the last 00 is the End of the compound.
QByteArray hex(QByteArray text)
{
    return QByteArray::fromHex(text.replace(' ', ""));
}

std::string bytesOf(const QByteArray& data)
{
    // The size is passed along because the data is full of zero bytes, and a C string would end at
    // the first one.
    return std::string(data.constData(), std::size_t(data.size()));
}

QByteArray toBytes(const std::string& data)
{
    return QByteArray(data.data(), qsizetype(data.size()));
}

std::unique_ptr<tag_compound> readRoot(const QByteArray& data, std::string* name = nullptr, endian::endian order = endian::big)
{
    std::istringstream stream(bytesOf(data));
    auto [rootName, root] = io::read_compound(stream, order);
    if (name)
        *name = rootName;
    // A name from a structured binding is not moved on return by itself, and a unique_ptr cannot
    // be copied.
    return std::move(root);
}

// The same data read in place, without a stream.
std::unique_ptr<tag_compound> readInPlace(const QByteArray& data)
{
    return io::read_compound(std::string_view(data.constData(), std::size_t(data.size()))).second;
}

// The error text of the reading; empty when it reads.
template <class Read>
QString errorOf(Read read)
{
    // Catches only the reader's own error type. Any other exception passes through and fails the
    // test, so a wrong type cannot pass as an expected error.
    try {
        read();
    } catch (const io::input_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString errorInPlace(const QByteArray& data)
{
    return errorOf([&] { readInPlace(data); });
}

QString errorThroughStream(std::istream& stream)
{
    return errorOf([&] { io::read_compound(stream); });
}

// A root compound holding the list "x" of `count` compounds, each made of the entry bytes and an End.
QByteArray listOfCompounds(int count, const QByteArray& entry = {})
{
    // With count 1 and no entry this gives "0A 0000", the header "09 0001 78", the content type
    // "0A", the count "00000001", the element "00" and the root's End "00". An empty compound thus
    // costs a single byte.
    QByteArray element = entry + hex("00");
    return hex("0A 0000 09 0001 78 0A") + hex(QByteArray::number(count, 16).rightJustified(8, '0')) + element.repeated(count) + hex("00");
}

QByteArray written(const tag& t, const std::string& name = "", endian::endian order = endian::big)
{
    std::ostringstream stream;
    io::write_tag(name, t, stream, order);
    return toBytes(stream.str());
}

QByteArray realFile(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/nbt/") + name));
}

QByteArray inflated(const QByteArray& compressed)
{
    QByteArray out;
    // A fixture that does not inflate ends the run: whatever was compared after it would mean
    // nothing.
    if (!GZip::unzip(compressed, out))
        qFatal("not gzip");
    return out;
}

// A root compound holding the list "a" with `depth` lists nested in each other, the innermost empty.
QByteArray nestedLists(int depth)
{
    // This line opens the first list, so the loop adds depth - 1 more, each saying "one element, a
    // list". For depth 2 the content is "09 00000001" followed by "00 00000000", the empty
    // innermost list, and the final 00 ends the root.
    QByteArray data = hex("0A 0000 09 0001 61");
    for (int i = 1; i < depth; ++i)
        data += hex("09 00000001");
    return data + hex("00 00000000 00");
}

// Gives the exact bit pattern of a float or double, widened to 64 bits so that both compare as one
// type. bit_cast needs equal sizes, hence the two branches.
template <class T>
std::uint64_t bitsOf(T number)
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<std::uint32_t>(number);
    else
        return std::bit_cast<std::uint64_t>(number);
}

}  // namespace

// The values expected for one entry of a server list. The pointers refer to string literals, so
// nothing is owned or freed.
struct Server {
    const char* name;
    const char* ip;
    signed char hidden;
};
Q_DECLARE_METATYPE(Server)

class NbtStreamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First, while the process's peak memory is still low.
    void hostileCountsEndQuickly_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        const QByteArray tenBytes(10, '\0');
        // The count claims 2147483647 elements and ten bytes follow. A reader that reserved memory
        // by the count would ask for about 2 GiB here before noticing that the data ends.
        QTest::newRow("byte array") << hex("0A 0000 07 0001 61 7FFFFFFF") + tenBytes << "Error reading contents of tag_byte_array";
        QTest::newRow("int array") << hex("0A 0000 0B 0001 61 7FFFFFFF") + tenBytes << "Error reading contents of generic array tag";
        QTest::newRow("long array") << hex("0A 0000 0C 0001 61 7FFFFFFF") + tenBytes << "Error reading contents of tag_long_array";
        // The ten zero bytes are read as ten empty compounds, each just an End. The eleventh finds
        // no byte for its first tag type, which explains the text of the error.
        QTest::newRow("list of compounds") << hex("0A 0000 09 0001 61 0A 7FFFFFFF") + tenBytes << "Error reading tag type";
        // Ten bytes make two ints and half of a third, so the error comes from the element and not
        // from the list.
        QTest::newRow("list of ints") << hex("0A 0000 09 0001 61 03 7FFFFFFF") + tenBytes << "Error reading tag_int";
    }

    void hostileCountsEndQuickly()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        // Where the peak cannot be reset, an earlier and higher peak would hide any growth, so the
        // memory check below is left out.
        const bool reset = TestSupport::resetPeakMemory();
        const qint64 before = TestSupport::peakMemory();
        QElapsedTimer timer;
        timer.start();
        std::istringstream stream(bytesOf(data));
        const QString thrown = errorThroughStream(stream);
        QCOMPARE(errorInPlace(data), error);
        // Measured after both readings, so the stream and the data in place share this limit.
        QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(thrown, error);
        if (reset)
            QVERIFY2(TestSupport::peakMemory() - before < 64 * 1024, qPrintable(QString::number(TestSupport::peakMemory() - before)));
    }

    void bytesAndTrees_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<tag_compound>("tree");
        QTest::addColumn<QByteArray>("writtenBack");

        const QByteArray oneInt = hex("0A 0000 03 0001 61 00000001 00");
        QTest::newRow("one int") << oneInt << tag_compound{{"a", 1}} << oneInt;
        const QByteArray emptyList = hex("0A 0000 09 0001 6C 00 00000000 00");
        QTest::newRow("empty default list") << emptyList << tag_compound{{"l", tag_list()}} << emptyList;
        // The count says 5, but elements of type End have no bytes. The reader must go straight on
        // to the compound's End, and writing back gives the count 0.
        QTest::newRow("a list of End ignores its count")
            << hex("0A 0000 09 0001 6C 00 00000005 00") << tag_compound{{"l", tag_list()}} << emptyList;
        // The content type 03 has to survive although no element shows it; otherwise the file
        // would come back with type 00.
        const QByteArray emptyInts = hex("0A 0000 09 0001 6C 03 00000000 00");
        QTest::newRow("empty int list keeps its type")
            << emptyInts << tag_compound{{"l", tag_list(std::initializer_list<int>{})}} << emptyInts;
        tag_compound addedBA;
        addedBA.put("b", short(2));
        addedBA.put("a", short(1));
        // Read as b, a and written as a, b: the tree keeps its entries sorted by name, whatever
        // order they came in.
        QTest::newRow("entries in name order") << hex("0A 0000 02 0001 62 0002 02 0001 61 0001 00") << addedBA
                                               << hex("0A 0000 02 0001 61 0001 02 0001 62 0002 00");
        // The second "a" with 7 is read in full, so the position in the data stays right, and is
        // then dropped in favour of 5.
        QTest::newRow("a name twice keeps the first")
            << hex("0A 0000 01 0001 61 05 01 0001 61 07 00") << tag_compound{{"a", (signed char)5}} << hex("0A 0000 01 0001 61 05 00");
        // The repeated name does not directly follow its first use: b=1, a=2, b=3 must leave a=2
        // and b=1, so comparing with the entry just before is not enough.
        QTest::newRow("a later repeat out of order keeps the first")
            << hex("0A 0000 01 0001 62 01 01 0001 61 02 01 0001 62 03 00") << tag_compound{{"a", (signed char)2}, {"b", (signed char)1}}
            << hex("0A 0000 01 0001 61 02 01 0001 62 01 00");
    }

    void bytesAndTrees()
    {
        QFETCH(QByteArray, wire);
        QFETCH(tag_compound, tree);
        QFETCH(QByteArray, writtenBack);
        std::istringstream stream(bytesOf(wire));
        auto [name, root] = io::read_compound(stream);
        QVERIFY(*root == tree);
        QVERIFY(*readInPlace(wire) == tree);
        // tellg() gives -1 on a failed stream, so this also catches a reader that went past the
        // end.
        QCOMPARE(qint64(stream.tellg()), qint64(wire.size()));  // nothing of the data is left over
        QCOMPARE(written(tree).toHex(' '), writtenBack.toHex(' '));
        // Element types are compared on their own, so that an empty list of ints taken for an
        // untyped empty list is noticed whatever the comparison of the trees says.
        for (const auto& [key, val] : *root) {
            if (val.get_type() == tag_type::List)
                QCOMPARE(val.downcast<tag_list>().el_type(), tree.at(key).downcast<tag_list>().el_type());
        }
    }

    void littleByteOrderReversesEveryNumber()
    {
        // Three widths of number in one tree. Besides the values, the name lengths (0001 to 0100)
        // and the list count (00000001 to 01000000) turn round, while type bytes and the text of
        // names stay.
        const tag_compound tree{{"s", short(0x0102)}, {"l", tag_list{0x01020304}}, {"d", 1.0}};
        const QByteArray big = hex("0A 0000 06 0001 64 3FF0000000000000 09 0001 6C 03 00000001 01020304 02 0001 73 0102 00");
        const QByteArray little = hex("0A 0000 06 0100 64 000000000000F03F 09 0100 6C 03 01000000 04030201 02 0100 73 0201 00");
        QCOMPARE(written(tree).toHex(' '), big.toHex(' '));
        QCOMPARE(written(tree, "", endian::little).toHex(' '), little.toHex(' '));
        QVERIFY(*readRoot(little, nullptr, endian::little) == tree);
    }

    void readerErrors_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("streamFailed");
        // FFFFFFFF is -1 as a signed 32-bit length and must be refused before it is used as a
        // size.
        QTest::newRow("negative byte array length")
            << hex("0A 0000 07 0001 61 FFFFFFFF 00") << "Error reading length of tag_byte_array" << true;
        QTest::newRow("negative list count") << hex("0A 0000 09 0001 61 01 FFFFFFFF 00") << "Error reading length of tag_list" << true;
        // 0D is the first number after the long array, 0C, and so the lowest unknown type.
        QTest::newRow("type 13 in a compound") << hex("0A 0000 0D 0001 61 00") << "Invalid tag type: 13" << true;
        QTest::newRow("type 255 in a compound") << hex("0A 0000 FF 0001 61 00") << "Invalid tag type: 255" << true;
        QTest::newRow("root of type End") << hex("00") << "Invalid tag type: 0" << true;
        // The list is complete and well formed; it is refused only because read_compound demands a
        // compound as root. read_tag accepts such a root, as nestingBelowTheLimitReads shows.
        QTest::newRow("root of type List") << hex("09 0000 03 00000000") << "Tag is not a compound" << true;
        QTest::newRow("end inside an int") << hex("0A 0000 03 0001 61 0000") << "Error reading tag_int" << true;
        // The name claims five bytes and one is left. The error names the type of the entry, which
        // was read before its key.
        QTest::newRow("end inside an entry's name") << hex("0A 0000 08 0005 61") << "Error reading key of tag_string" << true;
        QTest::newRow("end inside a string value") << hex("0A 0000 08 0001 61 0004 41") << "Error reading tag_string" << true;
        QTest::newRow("end inside the root's name") << hex("0A 0003 61") << "Error reading string" << true;
        // The int itself is complete. The reader then asks for the type of the next entry and
        // finds neither that nor an End.
        QTest::newRow("end before the compound's End") << hex("0A 0000 03 0001 61 00000001") << "Error reading tag type" << true;
        QTest::newRow("no data") << QByteArray() << "Error reading tag type" << true;
        QTest::newRow("1025 nested lists") << nestedLists(1025) << "Too deeply nested" << false;
    }

    void readerErrors()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        QFETCH(bool, streamFailed);
        std::istringstream stream(bytesOf(data));
        QCOMPARE(errorThroughStream(stream), error);
        // Only rows marked so expect a failed stream. For the others nothing is claimed about its
        // state, just about the error.
        if (streamFailed)
            QVERIFY(stream.fail());
        QCOMPARE(errorInPlace(data), error);
    }

    // A tag costs tens of bytes of memory for as little as one byte of data: what one file may build
    // is bounded, however it is read.
    void tagBudget_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        // The root is not counted: one list and budget - 1 compounds make exactly 1000000 tags and
        // must still read.
        const int budget = int(io::stream_reader::max_tags);
        // The list is a tag too.
        QTest::newRow("the whole budget") << listOfCompounds(budget - 1) << QString();
        // The list and 1000000 compounds make 1000001 tags, one too many. The next row reaches the
        // same sum with 500000 compounds that hold one entry each.
        QTest::newRow("one empty compound more") << listOfCompounds(budget) << "Too many tags (more than 1000000)";
        // Two tags each: the entries count as the list's elements do.
        QTest::newRow("compounds of one byte") << listOfCompounds(budget / 2, hex("01 0000 07")) << "Too many tags (more than 1000000)";
    }

    void tagBudget()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        QCOMPARE(errorInPlace(data), error);
        std::istringstream stream(bytesOf(data));
        QCOMPARE(errorThroughStream(stream), error);
    }

    // The game's strings: NUL as C0 80, a character outside the basic plane as two surrogates. The tree
    // holds UTF-8, and every string, names too, is written back as it was read.
    void modifiedUtf8_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QByteArray>("text");
        // U+1F600 is the pair D83D DE00 in UTF-16. Each half is written as three bytes, EDA0BD and
        // EDB880, and the six become the four bytes F09F9880.
        QTest::newRow("a face outside the basic plane") << hex("41 EDA0BD EDB880 42") << hex("41 F09F9880 42");
        // The halves have to be joined two by two. A wrong step after the first pair would tear
        // the second apart.
        QTest::newRow("two of them side by side") << hex("EDA0BD EDB880 EDA0BD EDB881") << hex("F09F9880 F09F9881");
        // The highest pair, DBFF DFFF, which stands for U+10FFFF, the last code point there is.
        QTest::newRow("the last plane") << hex("EDAFBF EDBFBF") << hex("F48FBFBF");
        QTest::newRow("NUL") << hex("61 C080 62") << hex("61 00 62");
        // Half a pair has no UTF-8 form. Its three bytes stay as they are, so that writing gives
        // back what was read.
        QTest::newRow("a lone high surrogate") << hex("EDA0BD 78") << hex("EDA0BD 78");
        QTest::newRow("a lone low surrogate") << hex("78 EDB880") << hex("78 EDB880");
        QTest::newRow("section sign and CJK") << hex("C2A7 33 E995BF") << hex("C2A7 33 E995BF");
        QTest::newRow("plain text") << QByteArray("Bananrama") << QByteArray("Bananrama");
    }

    void modifiedUtf8()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QByteArray, text);
        // The length field counts the bytes of the wire form, not of the text: 8 for the first
        // row, where the UTF-8 text has 6.
        const QByteArray length = hex(QByteArray::number(wire.size(), 16).rightJustified(4, '0'));
        // The text as a root name, an entry name and a string value.
        const QByteArray data = hex("0A") + length + wire + hex("08") + length + wire + length + wire + hex("00");
        std::string rootName;
        const auto root = readRoot(data, &rootName);
        QCOMPARE(QByteArray::fromStdString(rootName).toHex(' '), text.toHex(' '));
        QCOMPARE(root->size(), std::size_t(1));
        QCOMPARE(QByteArray::fromStdString(root->begin()->first).toHex(' '), text.toHex(' '));
        QCOMPARE(QByteArray::fromStdString(root->begin()->second.downcast<tag_string>().get()).toHex(' '), text.toHex(' '));
        QVERIFY(*readInPlace(data) == *root);
        // The writer has to turn the text back and compute all three lengths anew to arrive at the
        // same bytes.
        QCOMPARE(written(*root, rootName).toHex(' '), data.toHex(' '));
    }

    // What other tools may write: plain UTF-8 and raw zero bytes read as they are and go out in the
    // game's form.
    void writesTheGamesFormOfPlainUtf8()
    {
        const QByteArray data = hex("0A 0000 08 0001 73 0006 F09F9880 0078 00");
        const auto root = readInPlace(data);
        QCOMPARE(QByteArray::fromStdString(root->at("s").downcast<tag_string>().get()).toHex(' '), hex("F09F9880 0078").toHex(' '));
        // The six bytes read become nine: the four of the face turn into 3 + 3, the zero byte into
        // two, and "x" stays one. The length field has to follow, from 0006 to 0009.
        QCOMPARE(written(*root).toHex(' '), hex("0A 0000 08 0001 73 0009 EDA0BD EDB880 C080 78 00").toHex(' '));
    }

    void nestingBelowTheLimitReads()
    {
        // 1024 is the greatest depth that reads; readerErrors shows 1025 being refused.
        const auto root = readRoot(nestedLists(1024));
        QCOMPARE(root->at("a").downcast<tag_list>().size(), std::size_t(1));
        std::istringstream stream(bytesOf(hex("09 0000 00 00000000")));
        QCOMPARE(io::read_tag(stream).second->get_type(), tag_type::List);
    }

    void writerRefusesWhatDoesNotFit()
    {
        std::ostringstream fits;
        io::write_tag("", tag_string(std::string(65535, 'x')), fits);
        // One byte for the type, two for the length of the empty name, two for the length of the
        // text, then the text. 65535 is the most a two-byte length can hold.
        QCOMPARE(fits.str().size(), std::size_t(1 + 2 + 2 + 65535));

        std::ostringstream tooLong;
        // The lambda hands out the text of the exception. If nothing is thrown it returns an empty
        // string, and the comparison fails.
        QCOMPARE(QString::fromStdString([&] {
                     try {
                         io::write_tag("", tag_string(std::string(65536, 'x')), tooLong);
                     } catch (const std::length_error& e) {
                         return std::string(e.what());
                     }
                     return std::string();
                 }()),
                 QStringLiteral("String is too long for NBT (65536 > 65535)"));
        // The stream is marked as failed besides the exception, so code that looks only at the
        // stream notices too.
        QVERIFY(tooLong.fail());

        // The limit holds for the written form: a NUL takes two bytes there.
        std::ostringstream tooLongEncoded;
        std::string withNul(65535, 'x');
        // Still 65535 characters in memory, but written as 65534 single bytes and one pair, which
        // makes 65536.
        withNul[7] = '\0';
        QCOMPARE(QString::fromStdString([&] {
                     try {
                         io::write_tag("", tag_string(withNul), tooLongEncoded);
                     } catch (const std::length_error& e) {
                         return std::string(e.what());
                     }
                     return std::string();
                 }()),
                 QStringLiteral("String is too long for NBT (65536 > 65535)"));

        tag_list mixed{1, 2};
        // Assigning through the index puts a short into a list of ints without complaint. The
        // mismatch first comes to light in the writer, which has to compare each element with the
        // content type.
        mixed[1] = value(tag_short(2));
        std::ostringstream mixedOut;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, io::write_tag("", mixed, mixedOut));
        QVERIFY(mixedOut.fail());
        // The macro above checks only the type of the exception, so the tree is written once more
        // to see its text.
        try {
            std::ostringstream again;
            io::write_tag("", mixed, again);
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("The tags in the list do not all match the content type"));
        }

        // An entry left empty has no written form: refused, not skipped.
        tag_compound holey{{"a", 1}};
        // As with a std::map, the index operator creates the entry, and here nothing is assigned
        // to it.
        holey["empty"];
        std::ostringstream holeyOut;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, io::write_tag("", holey, holeyOut));
        QVERIFY(holeyOut.fail());
    }

    // Destroying, copying, comparing, writing and printing recurse over the tree as reading does.
    void deepTreesFitASmallStack()
    {
        const QByteArray data = nestedLists(1024);
        bool done = false;
        // The main thread's stack is larger and cannot be chosen here, so the work runs in a
        // thread of its own. It uses the deepest tree the reader accepts.
        QThread* thread = QThread::create([&] {
            auto root = readRoot(data);
            const auto copy = root->clone();
            const bool equal = *copy == *root;
            const QByteArray out = written(*copy);
            std::ostringstream text;
            text << *root;
            root.reset();
            // Set at the very end, so it stays false if an exception or a wrong result gets in the
            // way. The checks are made outside, because a QVERIFY in here would only leave the
            // lambda.
            done = equal && out == data && text.str().size() > 1024;
        });
#if defined(__SANITIZE_ADDRESS__)
        thread->setStackSize(8 * 1024 * 1024);  // instrumented frames are several times larger
#else
        // Has to be set before start(); a running thread keeps the stack it has. Running out of it
        // would crash the process, not fail a check.
        thread->setStackSize(1024 * 1024);
#endif
        thread->start();
        // Waiting also makes it valid to read the flag, which the other thread wrote.
        QVERIFY(thread->wait(30000));
        delete thread;
        QVERIFY(done);
    }

    void realUncompressedFileWritesBackExactly()
    {
        const QByteArray data = realFile(QStringLiteral("hello_world.nbt"));
        // 14 bytes for the root with its name of 11, then 7 for the entry with its name of 4, 11
        // for the value of 9 characters and one End: 33.
        QCOMPARE(data.size(), 33);
        std::string name;
        const auto root = readRoot(data, &name);
        QCOMPARE(name, std::string("hello world"));
        QCOMPARE(root->size(), std::size_t(1));
        QCOMPARE(static_cast<const std::string&>(root->at("name")), std::string("Bananrama"));
        // With a single entry there is no order to change, so even the bytes must agree.
        QCOMPARE(written(*root, name), data);
    }

    void realBigTestHoldsItsDocumentedValues()
    {
        const QByteArray data = inflated(realFile(QStringLiteral("bigtest.nbt")));
        QCOMPARE(data.size(), 1544);
        std::string name;
        const auto root = readRoot(data, &name);
        QCOMPARE(name, std::string("Level"));
        QCOMPARE(root->size(), std::size_t(11));
        // The greatest values of each signed type; a number read too narrow or with its bytes in
        // the wrong order would not come out like this.
        QCOMPARE(static_cast<long long>(root->at("longTest")), 9223372036854775807LL);
        QCOMPARE(static_cast<short>(root->at("shortTest")), short(32767));
        QCOMPARE(int(root->at("intTest")), 2147483647);
        QCOMPARE(static_cast<signed char>(root->at("byteTest")), (signed char)127);
        QCOMPARE(QString::fromStdString(root->at("stringTest")), QStringLiteral("HELLO WORLD THIS IS A TEST STRING ÅÄÖ!"));
        // QCOMPARE allows small differences between floating point numbers, so the bit patterns
        // are compared instead.
        QCOMPARE(bitsOf(root->at("floatTest").downcast<tag_float>().get()), std::uint64_t(0x3EFF1832));
        QCOMPARE(bitsOf(root->at("doubleTest").downcast<tag_double>().get()), std::uint64_t(0x3FDF8F6BBBFF6A5E));

        const value& nested = root->at("nested compound test");
        QCOMPARE(static_cast<const std::string&>(nested.at("ham").at("name")), std::string("Hampus"));
        QCOMPARE(float(nested.at("ham").at("value")), 0.75f);
        QCOMPARE(static_cast<const std::string&>(nested.at("egg").at("name")), std::string("Eggbert"));
        QCOMPARE(float(nested.at("egg").at("value")), 0.5f);

        const auto& longs = root->at("listTest (long)").downcast<tag_list>();
        QCOMPARE(longs.el_type(), tag_type::Long);
        for (std::size_t i = 0; i < longs.size(); ++i)
            QCOMPARE(static_cast<long long>(longs.at(i)), 11LL + (long long)i);
        // Checked apart from the loop, which would pass over a list that is too short or empty
        // without a word. The values run from 11 to 15.
        QCOMPARE(longs.size(), std::size_t(5));
        const auto& compounds = root->at("listTest (compound)").downcast<tag_list>();
        QCOMPARE(compounds.size(), std::size_t(2));
        for (std::size_t i = 0; i < compounds.size(); ++i) {
            QCOMPARE(static_cast<const std::string&>(compounds.at(i).at("name")), "Compound tag #" + std::to_string(i));
            QCOMPARE(static_cast<long long>(compounds.at(i).at("created-on")), 1264099775885LL);
        }
        // The long text, formula and all, is the name of the entry in the file and must match it
        // to the letter.
        const auto& bytes =
            root->at("byteArrayTest (the first 1000 values of (n*n*255+n*7)%100, starting with n=0 (0, 62, 34, 16, 8, ...))")
                .downcast<tag_byte_array>();
        QCOMPARE(bytes.size(), std::size_t(1000));
        // For n = 2 this is 1020 + 14 = 1034, so 34, the third value in the entry's name. The
        // largest n, 999, stays well within an int.
        for (int n = 0; n < 1000; ++n)
            QCOMPARE(int(bytes.at(std::size_t(n))), (255 * n * n + 7 * n) % 100);

        // Written in name order, not the file's: the same tree and size, other bytes.
        const QByteArray rewritten = written(*root, name);
        // Sorting moves the entries but neither adds nor drops a byte.
        QCOMPARE(rewritten.size(), 1544);
        QVERIFY(*readRoot(rewritten) == *root);
    }

    void realServerLists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<Server>>("servers");
        QTest::newRow("one server") << "servers.abbie.dat" << QList<Server>{{"Abbie's Server", "mc.abbie.cc", 0}};
        // The literal is split after the section sign because a hex escape takes in every hex
        // digit that follows, and the 3 would become part of it.
        QTest::newRow("section signs") << "servers.vanillaish-section-sign.dat"
                                       << QList<Server>{{"\xC2\xA7"
                                                         "3Vanillaish",
                                                         "vanillaish.nodecraft.gg", 0}};
        QTest::newRow("six servers, one with an icon") << "servers.purple-mtr-icon.dat"
                                                       << QList<Server>{{"Purple MTR", "134.255.252.2", 0},
                                                                        {"Minecraft Server", "147.185.221.24:48138", 1},
                                                                        {"Minecraft Server", "2602:fbaf:860:1::18:48138", 1},
                                                                        {"Minecraft Server", "index-broke.gl.joinmc.link", 1},
                                                                        {"Minecraft Server", "24.ip.gl.joinmc.link:48138", 1},
                                                                        {"Minecraft Server", "24.ip.gl.ply.gg:48138", 1}};
    }

    void realServerLists()
    {
        QFETCH(QString, file);
        QFETCH(QList<Server>, servers);
        // Starts with a different text, so that the empty name below can only come from the
        // reader.
        std::string name = "unset";
        const auto root = readRoot(realFile(file), &name);
        QCOMPARE(name, std::string());
        const auto& list = root->at("servers").downcast<tag_list>();
        QCOMPARE(list.el_type(), tag_type::Compound);
        // Compared before the loop, which uses the same index for the expected servers and would
        // otherwise run past their end.
        QCOMPARE(list.size(), std::size_t(servers.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            QCOMPARE(static_cast<const std::string&>(list.at(i).at("name")), std::string(servers[qsizetype(i)].name));
            QCOMPARE(static_cast<const std::string&>(list.at(i).at("ip")), std::string(servers[qsizetype(i)].ip));
            QCOMPARE(static_cast<signed char>(list.at(i).at("hidden")), servers[qsizetype(i)].hidden);
        }
        // Only the row with six servers has an icon to look at, in its last entry. The size shows
        // that the long string arrived in full.
        if (list.size() == 6)
            QCOMPARE(static_cast<const std::string&>(list.at(5).at("icon")).size(), std::size_t(604));
        // The game writes entries in hash order: the trees compare equal, the bytes need not.
        QVERIFY(*readRoot(written(*root)) == *root);
    }

    void emptiedServerListComesBackByteIdentical()
    {
        // An uncompressed root holding the list "servers" (seven bytes of name), with content type
        // End and count 0.
        const QByteArray empty = hex("0A 0000 09 0007 73657276657273 00 00000000 00");
        auto root = readRoot(realFile(QStringLiteral("servers.abbie.dat")));
        // Emptying must also make the list forget that it held compounds; with type 0A left in
        // place the bytes would differ from the expected ones.
        root->at("servers").downcast<tag_list>().reset();
        QCOMPARE(written(*root).toHex(' '), empty.toHex(' '));
        QCOMPARE(written(*readRoot(empty)), empty);
    }
};

QTEST_GUILESS_MAIN(NbtStreamTest)
#include "NbtStreamTest.moc"
