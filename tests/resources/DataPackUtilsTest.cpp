/*
 * Checks how pack.mcmeta and pack.png are read from a zip archive and from a folder, and how text
 * components become HTML. Where a test has a _data slot, that slot fills the rows and the slot of
 * the same name runs once per row. writePack puts the same entries on disk in both forms, so one
 * set of expectations covers both ways of reading. Warnings are counted exactly, so each
 * LogCapture is created just before the calls it watches. One temporary directory serves the whole
 * class, so tests must not share names in it.
 */
#include "resources/DataPackUtils.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "ModJars.h"
#include "PeakMemory.h"
#include "TestSupport.h"
#include "resources/DataPack.h"
#include "resources/ResourcePack.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

using Key = DataPack::FormatKey;

QByteArray realFile(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/packmeta/") + name));
}

// A PNG chunk is length, type, data and CRC. The length counts the data alone, while the CRC
// covers type and data, so the two are joined first. A 13-byte IHDR takes 4 + 4 + 13 + 4 = 25
// bytes; IEND has length 0 and still needs a CRC over its type.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(::crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), crc.data());
    png += length + typed + crc;
}

// A black one-bit picture of that size; small on disk however large it is.
QByteArray hugePng(quint32 width, quint32 height)
{
    // Width and height take four big-endian bytes each, followed by five single bytes. Those left
    // at zero also select the only compression and filter methods PNG defines.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 1;  // bit depth; colour type 0 (grey), no interlace
    // One filter byte (0, no filter) and one bit per pixel, rounded up to whole bytes: a width of
    // 20000 gives 1 + 20007 / 8 = 2501 bytes.
    const QByteArray row(1 + (width + 7) / 8, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray compressed;
    QByteArray out(64 * 1024, '\0');
    // The same row is fed again for every line, so the raw picture is never held in memory; at
    // 20000 lines that would be about 50 MB. Z_FINISH may come only with the last row, because it
    // ends the stream.
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled output buffer means that deflate may hold more, so it is called
        // again. Space left over means the row is consumed or, on the last one, the stream is
        // finished.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(out.constData(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace

// Lets a QVariant carry a Key, as the test columns and QFETCH need. It specialises a Qt template,
// so it has to stand outside the anonymous namespace and ahead of those uses.
Q_DECLARE_METATYPE(Key)

class DataPackUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The pack as a zip and as a folder, each holding the files.
    QStringList writePack(const QString& name, const ModJars::Entries& files)
    {
        // Gives the archive first and the folder second, or an empty list as soon as a write
        // fails. readingPackMcMeta compares the size with 2, so a failed write cannot pass there
        // as a loop without rounds.
        const QString folder = m_dir.filePath(name);
        const QString archive = folder + QStringLiteral(".zip");
        for (const auto& [file, data] : files) {
            if (!TestSupport::writeFile(folder + u'/' + file, data))
                return {};
        }
        return ModJars::write(archive, files) ? QStringList{archive, folder} : QStringList{};
    }

private Q_SLOTS:
    // Being read and being valid are separate results: a root with a pack object counts as read
    // even when its format is unusable, and the pack is then invalid. An empty warning means that
    // the log is not checked, not that it must be silent.
    void readingPackMcMeta_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("format");
        QTest::addColumn<Key>("lower");
        QTest::addColumn<Key>("upper");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("warning");
        // The key a pack reports for a bound it does not declare.
        const Key none{0, 0};
        QTest::newRow("real data pack") << realFile("datapack-abbie-default-f15.pack.mcmeta") << true << 15 << none << none
                                        << "default pack" << true << "";
        // The format and the range are kept apart: 71 stays the format although both bounds say
        // 107.
        QTest::newRow("real format and range") << realFile("datapack-animated_java-f71-min_max_107.pack.mcmeta") << true << 71
                                               << Key{107, 0} << Key{107, 0} << "Animated Java" << true << "";
        QTest::newRow("real pack without a format") << realFile("datapack-shulker-rush-no-pack_format.pack.mcmeta") << true << 0 << none
                                                    << none << "Shulker Rush II - by MineMakers Team" << false << "";
        QTest::newRow("real range as numbers") << realFile("resourcepack-pastry-panic-min_max_int.pack.mcmeta") << true << 88 << Key{88, 0}
                                               << Key{88, 0} << "Pocket-Sized Pastry Panic! RP - TEAM ADHD" << true << "";
        QTest::newRow("real formatting codes kept") << realFile("resourcepack-bushy-leaves-f46.pack.mcmeta") << true << 46 << none << none
                                                    << QString::fromUtf8("§eBushier Leaves for Faithful 32x for Everyone") << true << "";
        // Broken JSON makes process return no value, and the pack keeps format 0, empty bounds and
        // an empty description.
        QTest::newRow("real invalid JSON") << realFile("resourcepack-bushy-leaves-INVALID-unescaped-quotes.pack.mcmeta") << false << 0
                                           << none << none << "" << false << "Failed to parse JSON:";
        // A format in quotes is not converted: it counts as 0 and leaves the pack invalid. The row
        // also has no description, and the expected warning is the one processComponent gives for
        // a null component.
        QTest::newRow("format as text") << QByteArray(R"({"pack": {"pack_format": "15"}})") << true << 0 << none << none << "" << false
                                        << "Invalid component type!";
        // A fraction is neither rounded nor cut to 15; it counts as no format.
        QTest::newRow("fractional format") << QByteArray(R"({"pack": {"pack_format": 15.5, "description": ""}})") << true << 0 << none
                                           << none << "" << false << "";
        // A range is enough for a valid pack without pack_format. The two notations may be mixed:
        // [88, 0] and the plain number 94 become 88.0 and 94.0.
        QTest::newRow("range only") << QByteArray(R"({"pack": {"min_format": [88, 0], "max_format": 94, "description": ""}})") << true << 0
                                    << Key{88, 0} << Key{94, 0} << "" << true << "";
        // The newer list of formats is not read: a 1.20.2 pack that gives only it declares nothing.
        QTest::newRow("supported_formats only") << QByteArray(R"({"pack": {"supported_formats": [18, 20], "description": "x"}})") << true
                                                << 0 << none << none << "x" << false << "";
        QTest::newRow("garbage after the object")
            << QByteArray(R"({"pack": {"pack_format": 3, "description": "x"}} trailing)") << true << 3 << none << none << "x" << true << "";
        // This parses as JSON but has the wrong shape, so the message differs from the one for
        // broken JSON.
        QTest::newRow("array root") << QByteArray("[1, 2]") << false << 0 << none << none << "" << false << "Could not parse data pack:";
        QTest::newRow("pack not an object") << QByteArray(R"({"pack": 15})") << false << 0 << none << none << "" << false
                                            << "Could not parse data pack:";
    }
    void readingPackMcMeta()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, read);
        QFETCH(int, format);
        QFETCH(Key, lower);
        QFETCH(Key, upper);
        QFETCH(QString, description);
        QFETCH(bool, valid);
        QFETCH(QString, warning);
        // The row's name becomes the pack's name, "range only" giving range-only and
        // range-only.zip, so rows do not write over each other's files.
        const QStringList paths = writePack(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'), {{"pack.mcmeta", json}});
        QCOMPARE(paths.size(), 2);
        for (const QString& path : paths) {
            // A fresh capture for each path keeps the count of 1 from adding up over archive and
            // folder.
            LogCapture log;
            DataPack pack{QFileInfo(path)};
            QCOMPARE(DataPackUtils::process(pack).has_value(), read);
            QCOMPARE(pack.packFormat(), format);
            QCOMPARE(pack.lowerFormat(), lower);
            QCOMPARE(pack.upperFormat(), upper);
            QCOMPARE(pack.description(), description);
            QCOMPARE(pack.valid(), valid);
            if (!warning.isEmpty())
                QCOMPARE(log.count(QtWarningMsg, warning), 1);
            // These calls read the pack again and may log the same warning again, so they come
            // after the count. Both validators must agree on the same file.
            QCOMPARE(DataPackUtils::validate(QFileInfo(path)), read && valid);
            QCOMPARE(DataPackUtils::validateResourcePack(QFileInfo(path)), read && valid);
        }
    }

    void parseVersion_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Key>("key");
        QTest::newRow("number") << QByteArray("[90]") << Key{90, 0};
        QTest::newRow("empty array") << QByteArray("[[]]") << Key{0, 0};
        QTest::newRow("major only") << QByteArray("[[90]]") << Key{90, 0};
        // Elements after the minor number are ignored; in the row before, a missing minor number
        // counts as 0.
        QTest::newRow("extra elements") << QByteArray("[[90, 1, 7]]") << Key{90, 1};
        QTest::newRow("text") << QByteArray(R"(["90"])") << Key{0, 0};
    }
    void parseVersion()
    {
        QFETCH(QByteArray, json);
        QFETCH(Key, key);
        // QJsonDocument accepts only an array or an object at the top level, so each row wraps its
        // value in an array and at(0) takes it out again.
        QCOMPARE(DataPackUtils::parseVersion(QJsonDocument::fromJson(json).array().at(0)), key);
    }

    void descriptionHtml_data()
    {
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QString>("html");
        // The nesting is fixed, strike outside underline, and so is the order of the styles in a
        // span.
        QTest::newRow("strike and underline") << QByteArray(R"({"text": "A", "strikethrough": true, "underlined": true})")
                                              << "<s><u>A</u></s>";
        // An explicit false differs from a missing key: it writes a normal weight, where a missing
        // key writes no style.
        QTest::newRow("bold false") << QByteArray(R"({"text": "A", "bold": false})") << R"(<span style="font-weight: normal;">A</span>)";
        QTest::newRow("colour, bold, italic") << QByteArray(R"({"text": "A", "italic": true, "bold": true, "color": "gold"})")
                                              << R"(<span style="color: gold; font-weight: bold; font-style: italic;">A</span>)";
        QTest::newRow("link") << QByteArray(R"({"text": "A", "color": "red", "clickEvent": {"action": "open_url", "value": "u"}})")
                              << R"(<a href="u"><span style="color: red;">A</span></a>)";
        QTest::newRow("link without target") << QByteArray(R"({"text": "A", "clickEvent": {"action": "open_url", "value": ""}})") << "A";
        QTest::newRow("other click action") << QByteArray(R"({"text": "A", "clickEvent": {"action": "run_command", "value": "/x"}})")
                                            << "A";
        // A parent's style passes down to its extra children. Each component gets its own tags
        // side by side, so the parent without text leaves an empty pair.
        QTest::newRow("inherited strike") << QByteArray(R"({"strikethrough": true, "extra": [{"text": "B"}]})") << "<s></s><s>B</s>";
        // The underline belongs to A. Neither the bare string in its extra list nor the next
        // element of the outer array takes it over.
        QTest::newRow("plain children stay plain")
            << QByteArray(R"([{"text": "A", "underlined": true, "extra": ["B"]}, "C"])") << "<u>A</u>BC";
        // Numbers are written with six significant digits at most, so a million turns into
        // exponent form.
        QTest::newRow("large number") << QByteArray("1000000") << "1e+06";
        QTest::newRow("fraction") << QByteArray("1.5") << "1.5";
        QTest::newRow("bool") << QByteArray("true") << "true";
        QTest::newRow("null") << QByteArray("null") << "";
        // Strangers write descriptions: their text shows as written, and markup never leaves its attribute.
        QTest::newRow("text is escaped") << QByteArray("\"Adds <3 & \\\"more\\\"\"") << "Adds &lt;3 &amp; &quot;more&quot;";
        QTest::newRow("link target is escaped")
            << QByteArray("{\"text\": \"A\", \"clickEvent\": {\"action\": \"open_url\", \"value\": \"\\\"><img src=x>\"}}")
            << R"(<a href="&quot;&gt;&lt;img src=x&gt;">A</a>)";
        // The two semicolons at the end are one from the &gt; entity and one that closes the
        // colour declaration.
        QTest::newRow("colour is escaped") << QByteArray("{\"text\": \"A\", \"color\": \"red\\\"><img src=x>\"}")
                                           << R"(<span style="color: red&quot;&gt;&lt;img src=x&gt;;">A</span>)";
    }
    void descriptionHtml()
    {
        QFETCH(QByteArray, component);
        QFETCH(QString, html);
        const QJsonValue value = QJsonDocument::fromJson("[" + component + "]").array().at(0);
        QCOMPARE(DataPackUtils::processComponent(value), html);
    }

    // The table above checks only the empty result for null; this checks that it is also reported,
    // once.
    void nullDescriptionWarns()
    {
        LogCapture log;
        QCOMPARE(DataPackUtils::processComponent(QJsonValue(QJsonValue::Null)), QString());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Invalid component type!")), 1);
    }

    // The name pack.mcmeta exists here but is a directory, so finding the name is not enough for a
    // pack.
    void folderWhosePackMcMetaIsAFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("odd"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/pack.mcmeta")));
        LogCapture log;
        DataPack pack{QFileInfo(folder)};
        QVERIFY(!DataPackUtils::processFolder(pack));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("does not have a valid pack.mcmeta")), 1);
        // first() needs a match, which the count above guarantees: a failing QCOMPARE leaves the
        // test before this line.
        QVERIFY(log.matching(QtWarningMsg, QStringLiteral("does not have a valid pack.mcmeta")).first().startsWith("Data pack at"));
    }

    // The text file holds JSON that would be valid in a pack, yet it is refused for its type. The
    // missing archive is refused in the same way, one warning for each call.
    void otherTypesAreNoPacks()
    {
        const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(TestSupport::writeFile(text, R"({"pack": {"pack_format": 15}})"));
        LogCapture log;
        QVERIFY(!DataPackUtils::validate(QFileInfo(text)));
        QVERIFY(!DataPackUtils::validateResourcePack(QFileInfo(m_dir.filePath(QStringLiteral("missing.zip")))));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Invalid type for data pack parse task!")), 2);
        QVERIFY(DataPackUtils::processPackPNG(ResourceType::SINGLEFILE, text).isNull());
    }

    // A pack.mcmeta that inflates to 100 MiB is not read into memory: the pack is not readable.
    void oversizedPackMcMeta()
    {
        const QString spaces = m_dir.filePath(QStringLiteral("spaces"));
        {
            QFile file(spaces);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 100 writes of 1 MiB keep the test's own memory use low, since a single large buffer
            // would raise the very peak measured below.
            const QByteArray chunk(1024 * 1024, ' ');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(file.write(chunk), chunk.size());
        }
        const QString archive = m_dir.filePath(QStringLiteral("bomb.zip"));
        {
            // The writer has its own block, like the file above, so that both are closed before
            // their output is used.
            TVSZip::ArchiveWriter writer(archive);
            QVERIFY(writer.open());
            QVERIFY(writer.addFile(spaces, QStringLiteral("pack.mcmeta")));
            QVERIFY(writer.close());
        }
        QVERIFY(QFile::remove(spaces));
        QVERIFY(QFileInfo(archive).size() < 1024 * 1024);

        const bool reset = TestSupport::resetPeakMemory();
        // The baseline is taken after the reset and before the reads. A peak only rises, so the
        // difference shows what the reads added to it.
        const qint64 before = TestSupport::peakMemory();
        LogCapture log;
        DataPack pack{QFileInfo(archive)};
        QVERIFY(!DataPackUtils::processZIP(pack));
        QVERIFY(!DataPackUtils::validate(QFileInfo(archive)));
        // One warning from processZIP and one from validate.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Could not read pack.mcmeta from data pack at")), 2);
        const qint64 grown = TestSupport::peakMemory() - before;
        // Without a way to reset the peak, the peak itself must stay far below the entry.
        QVERIFY2(reset ? grown < 16 * 1024 : TestSupport::peakMemory() < 80 * 1024, qPrintable(QString::number(grown)));

        // A folder's file is refused by its size, before it is read.
        const QString folder = m_dir.filePath(QStringLiteral("big-folder"));
        // Spaces after the object are legal JSON, so this content would be valid if it were read;
        // only its size of more than 2 MiB speaks against it.
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/pack.mcmeta"),
                                       R"({"pack": {"pack_format": 15}})" + QByteArray(2 * 1024 * 1024, ' ')));
        QVERIFY(!DataPackUtils::validate(QFileInfo(folder)));
    }

    void packPictures()
    {
        const QByteArray real = realFile(QStringLiteral("resourcepack-bushy-leaves.pack.png"));
        // The same picture must come out of both forms. The resource supplies the type that tells
        // processPackPNG how to open the path.
        for (const QString& path : writePack(QStringLiteral("pictured"), {{"pack.mcmeta", "{}"}, {"pack.png", real}})) {
            const Resource resource{QFileInfo(path)};
            QCOMPARE(DataPackUtils::processPackPNG(resource.type(), path).size(), QSize(128, 128));
        }
        // Absent, undecodable and too large. The last is a well-formed PNG of 400 million pixels,
        // so its size is the only reason to refuse it.
        const auto cases = {std::pair{QStringLiteral("no-picture"), QByteArray()},
                            std::pair{QStringLiteral("not-a-picture"), QByteArray("text")},
                            std::pair{QStringLiteral("huge-picture"), hugePng(20000, 20000)}};
        for (const auto& [name, picture] : cases) {
            ModJars::Entries files{{"pack.mcmeta", "{}"}};
            // An empty picture means that the pack has no pack.png entry, not that it has an empty
            // one.
            if (!picture.isEmpty())
                files.append({"pack.png", picture});
            for (const QString& path : writePack(name, files)) {
                LogCapture log;
                const Resource resource{QFileInfo(path)};
                QVERIFY2(DataPackUtils::processPackPNG(resource.type(), path).isNull(), qPrintable(path));
                QCOMPARE(log.count(QtWarningMsg, QStringLiteral("does not have a valid pack.png")), 1);
            }
        }
    }
};

// Runs with a QCoreApplication and needs no display. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(DataPackUtilsTest)
#include "DataPackUtilsTest.moc"
