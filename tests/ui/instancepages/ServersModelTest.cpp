/*
 * Drives ServersModel through load, edit, timed save and status query, and compares the result
 * with the bytes or tags of a real "servers.dat". Most tests take the same path: build NBT bytes
 * or read a fixture, put them in a new game folder, load a model there, edit it, then save and
 * parse the file again. Saves happen either through a shortened delay or at once through
 * saveIfDirty(). Log messages are counted where the number of attempts matters, and local status
 * servers stand in for game servers. The tests share one temporary directory but not a folder in
 * it, so no test sees another's file.
 */
#include "ui/instancepages/ServersModel.h"

#include "FileFixtures.h"
#include "Screenshot.h"
#include "ServerEntries.h"
#include "StatusServer.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "filesystem/FileIO.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include "../../tasks/LogCapture.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <spanstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using ServerEntries::server;

// Writes the root as one uncompressed, big-endian named tag. The default empty name gives the
// header 0a 0000 that writesTheGamesFormat expects; one test passes "x" to get a root the model
// refuses.
QByteArray nbtFile(const nbt::tag_compound& root, const std::string& rootName = "")
{
    std::ostringstream out;
    nbt::io::write_tag(rootName, root, out, endian::big);
    return QByteArray::fromStdString(out.str());
}

// Holds just the two tags a loadable entry needs. Tests insert further tags themselves, and
// compare with a bare entry() to show that a save added nothing.
nbt::tag_compound entry(const std::string& name, const std::string& ip)
{
    return nbt::tag_compound{{"name", name}, {"ip", ip}};
}

nbt::tag_compound serversFile(std::initializer_list<nbt::tag_compound> entries)
{
    nbt::tag_list list;
    // An initializer_list gives const access to its elements, so each one is copied into the list
    // rather than moved.
    for (const auto& element : entries)
        list.push_back(nbt::tag_compound(element));
    return nbt::tag_compound{{"servers", std::move(list)}};
}

// Parses one root compound and drops its name, so comparing two results says nothing about root
// names or bytes after the root. The stream only views the bytes, while the returned tags own
// their data and outlive them.
std::unique_ptr<nbt::tag_compound> readBack(const QByteArray& bytes)
{
    std::ispanstream stream(std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return nbt::io::read_compound(stream, endian::big).second;
}

// A fixture that cannot be read gives a null array, which gameFolder() takes as "write no file".
// The model then starts with an empty list, and the test fails on its rows rather than here.
QByteArray realFile(const QString& name)
{
    return FS::read(TestSupport::fixturePath(QStringLiteral("real/nbt/") + name)).value_or(QByteArray());
}

// The column is text: "..." until a result arrives, then the player count such as "7", or "No
// answer".
QString online(const ServersModel& model, int row)
{
    return model.index(row, ServersModel::OnlineColumn).data().toString();
}

}  // namespace

class ServersModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counted up before use, so the folders are named 1, 2 and so on. All tests and data rows run
    // on the same object, so a number is not used twice.
    int m_folders = 0;

    // A new game folder, holding "servers.dat" with the bytes unless they are null.
    QString gameFolder(const QByteArray& file = {})
    {
        const QString folder = m_dir.filePath(QString::number(++m_folders));
        QDir().mkpath(folder);
        // Tests for null, not for empty: QByteArray("") still creates a file of zero bytes, which
        // is a different case from having no file.
        if (!file.isNull())
            TestSupport::writeFile(folder + "/servers.dat", file);
        return folder;
    }
    // A missing file and an empty one both compare equal to an empty array here. Tests that depend
    // on the file being there or not ask QFileInfo instead.
    static QByteArray fileOf(const QString& folder) { return FS::read(folder + "/servers.dat").value_or(QByteArray()); }

private Q_SLOTS:
    // QtTest runs this once, before the first test. readsRealFiles compares QIcon::name(), which
    // is set for icons that come from a theme.
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void writesTheGamesFormat()
    {
        // With no file in the folder the load succeeds with zero rows, so a first save may create
        // the file. A file that exists but is empty is refused, see
        // neverWritesOverAFileItCannotRead.
        const QString folder = gameFolder();
        ServersModel model(folder, nullptr);
        model.load();
        QVERIFY(model.isLoaded());
        QCOMPARE(model.rowCount(), 0);

        // The return value is the row of the new entry. The spaces around the name stay in the
        // model until the save trims them in the file, so only the second load shows "A".
        QCOMPARE(model.insertServer(0, server(" A ", "127.0.0.1:25565", Server::AcceptsTextures::Always)), 0);
        QCOMPARE(model.index(0, 0).data().toString(), " A ");
        model.saveIfDirty();
        // The tags of an entry are expected in alphabetical order. The lengths before the texts
        // count bytes, as 000e for the 14 of "acceptTextures" and 000f for the 15 of the address.
        // The spaces are for reading only, as fromHex() skips them.
        const QByteArray one = QByteArray::fromHex("0a 0000 09 0007") + "servers" + QByteArray::fromHex("0a 00000001") +
                               QByteArray::fromHex("01 000e") + "acceptTextures" + QByteArray::fromHex("01") +
                               QByteArray::fromHex("08 0002") + "ip" + QByteArray::fromHex("000f") + "127.0.0.1:25565" +
                               QByteArray::fromHex("08 0004") + "name" + QByteArray::fromHex("0001") + "A" + QByteArray::fromHex("00 00");
        // Checks the literal above, not the model: fromHex() skips invalid characters silently, so
        // a slip in the hex would otherwise look like a wrong save. The root and list header take
        // 18 bytes, the three tags 18, 22 and 10, and the two end tags 2.
        QCOMPARE(one.size(), 70);
        QCOMPARE(fileOf(folder).toHex(' '), one.toHex(' '));
        model.load();
        QCOMPARE(model.index(0, 0).data().toString(), "A");

        model.removeServers({0});
        model.saveIfDirty();
        // Removing the last server leaves a file with an empty list, not no file. The element type
        // is then 00 instead of 0a, followed by a count of zero and the end of the root.
        const QByteArray none = QByteArray::fromHex("0a 0000 09 0007") + "servers" + QByteArray::fromHex("00 00000000 00");
        QCOMPARE(none.size(), 19);
        QCOMPARE(fileOf(folder).toHex(' '), none.toHex(' '));
    }

    void savesOncePerBurst()
    {
        // The default is read from a model of its own, since the one under test gets a shorter
        // delay.
        QCOMPARE(ServersModel(gameFolder(), nullptr).saveDelay(), 5000ms);
        const QString folder = gameFolder();
        ServersModel model(folder, nullptr);
        model.setSaveDelay(1000ms);
        model.load();
        LogCapture log;
        model.insertServer(0, server("Start", "127.0.0.1"));
        // Nine renames at 20 ms take about 180 ms. With the 250 ms below, the file is looked for
        // at about 430 ms, well inside the 1000 ms delay.
        for (int edit = 1; edit < 10; ++edit) {
            QTest::qWait(20);
            model.setServerName(0, QStringLiteral("Edit %1").arg(edit));
        }
        QTest::qWait(250);
        QVERIFY(!QFileInfo::exists(folder + "/servers.dat"));
        QTRY_VERIFY(QFileInfo::exists(folder + "/servers.dat"));
        // Leaves time for a stray second save to show up in the log before the messages are
        // counted.
        QTest::qWait(500);
        // Ten changes, one insert and nine renames, share one scheduled save, and that save writes
        // the state of the last change.
        QCOMPARE(log.count(QtDebugMsg, "Server list save is scheduled for"), 1);
        QCOMPARE(log.count(QtDebugMsg, "Server list about to be saved to"), 1);
        QCOMPARE(readBack(fileOf(folder))->at("servers").at(0).at("name").downcast<nbt::tag_string>().get(), "Edit 9");
    }

    // "policy" is the enum value: 0 ask, 1 always, 2 never. "written" is the byte expected after a
    // save, with -1 for no tag at all. The two differ: never is 2 in the model but 0 in the file.
    void readsThePolicy_data()
    {
        QTest::addColumn<int>("tagType");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("written");
        QTest::newRow("byte 0: never") << int(nbt::tag_type::Byte) << 0 << 2 << 0;
        QTest::newRow("byte 5: always") << int(nbt::tag_type::Byte) << 5 << 1 << 1;
        // A tag of the wrong type counts as absent, even with the value 1. It is also gone after
        // the save, unlike tags the model does not know, which are kept.
        QTest::newRow("an int: ask") << int(nbt::tag_type::Int) << 1 << 0 << -1;
        QTest::newRow("absent: ask") << int(nbt::tag_type::Null) << 0 << 0 << -1;
    }
    void readsThePolicy()
    {
        QFETCH(int, tagType);
        QFETCH(int, value);
        QFETCH(int, policy);
        QFETCH(int, written);
        nbt::tag_compound element = entry("Policy", "127.0.0.1");
        // The Null type matches neither branch, so the entry stays without the tag.
        if (tagType == int(nbt::tag_type::Byte))
            element.insert("acceptTextures", nbt::tag_byte(static_cast<signed char>(value)));
        else if (tagType == int(nbt::tag_type::Int))
            element.insert("acceptTextures", nbt::tag_int(value));
        const QString folder = gameFolder(nbtFile(serversFile({element})));
        ServersModel model(folder, nullptr);
        model.load();
        QCOMPARE(int(model.serverAt(0)->acceptTextures), policy);

        // Loading alone leaves nothing to save; the rename makes the model dirty, so that the
        // policy is written back.
        model.setServerName(0, "Saved");
        model.saveIfDirty();
        const auto saved = readBack(fileOf(folder));
        // A reference into the tree that "saved" owns, so "saved" has to stay alive until the last
        // check.
        const nbt::tag_compound& back = saved->at("servers").at(0).downcast<nbt::tag_compound>();
        QCOMPARE(back.has_key("acceptTextures"), written >= 0);
        if (written >= 0)
            QCOMPARE(int(back.at("acceptTextures").downcast<nbt::tag_byte>().get()), written);
    }

    // A save writes the entries from the records and keeps every other tag of an entry as it was read
    // (the game's "hidden" marks its direct-connect entries); tags beside the list are gone, and icon
    // bytes go back as they came, image or not.
    void keepsTheEntriesTagsItDoesNotEdit()
    {
        nbt::tag_compound element = entry("Kept", "example.org");
        element.insert("hidden", nbt::tag_byte(1));
        element.insert("preventsChatReports", nbt::tag_byte(1));
        // The icon is base64 text, and "AAAA" stands for three zero bytes. Those are no image, so
        // the row falls back to a QIcon, yet the text must survive the save.
        element.insert("icon", "AAAA");
        nbt::tag_compound root = serversFile({element, entry("Second", "example.com")});
        root.insert("extra", nbt::tag_int(3));
        // Bytes after the end of the root do not make the load fail.
        const QString folder = gameFolder(nbtFile(root) + "trailing bytes");
        ServersModel model(folder, nullptr);
        model.load();
        QVERIFY(model.isLoaded());
        QCOMPARE(model.serverAt(0)->icon, QByteArray::fromHex("000000"));
        QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).userType(), QMetaType::QIcon);

        // The rows go from Kept, Second to New, Kept, Second, and after the move to Kept, New,
        // Second. The extra tags therefore have to travel with their entry: tags kept by row
        // number would end up on New.
        model.setServerAddress(0, "example.net");
        QCOMPARE(model.insertServer(0, server("New", "example.edu")), 0);
        QVERIFY(model.moveServerDown(0));
        model.saveIfDirty();
        const auto saved = readBack(fileOf(folder));
        QVERIFY(!saved->has_key("extra"));
        const nbt::tag_list& list = saved->at("servers").downcast<nbt::tag_list>();
        QCOMPARE(list.size(), std::size_t(3));
        // The expected entry is the one that was read with just the address replaced, so a lost or
        // added tag fails the comparison too.
        nbt::tag_compound edited = element;
        edited.put("ip", "example.net");
        QVERIFY(list.at(0).downcast<nbt::tag_compound>() == edited);
        // The policy of the new entry is Ask, which is stored as no tag, so name and ip are all it
        // has.
        QVERIFY(list.at(1).downcast<nbt::tag_compound>() == entry("New", "example.edu"));
        QVERIFY(list.at(2).downcast<nbt::tag_compound>() == entry("Second", "example.com"));
    }

    // The game's own files, saved after an edit that was undone, read back tag for tag as they were.
    void realFilesKeepEveryTagThroughASave_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("abbie") << "servers.abbie.dat";
        QTest::newRow("section sign") << "servers.vanillaish-section-sign.dat";
        QTest::newRow("six, five of them hidden") << "servers.purple-mtr-icon.dat";
    }
    void realFilesKeepEveryTagThroughASave()
    {
        QFETCH(QString, file);
        const QByteArray original = realFile(file);
        const QString folder = gameFolder(original);
        ServersModel model(folder, nullptr);
        model.load();
        // Taken before the first rename, so that the second one can put the same text back,
        // section sign included.
        const QString name = model.serverAt(0)->name;
        model.setServerName(0, "Changed");
        model.setServerName(0, name);
        model.saveIfDirty();
        QVERIFY(!model.isDirty());
        // Compares parsed tags rather than bytes, so the order in which tags stand in the file
        // does not count.
        QVERIFY(*readBack(fileOf(folder)) == *readBack(original));
    }

    // The game writes names in modified UTF-8: a character outside the basic plane as two surrogates.
    void namesInTheGamesModifiedUtf8()
    {
        // One byte for A, three for each surrogate and one for B make 8, the length given as 0008
        // below. The length counts bytes, not characters.
        const QByteArray name = QByteArray::fromHex("41 eda0bd edb880 42");
        const QByteArray file = QByteArray::fromHex("0a 0000 09 0007") + "servers" + QByteArray::fromHex("0a 00000001 08 0004") + "name" +
                                QByteArray::fromHex("0008") + name + QByteArray::fromHex("08 0002") + "ip" + QByteArray::fromHex("0009") +
                                "127.0.0.1" + QByteArray::fromHex("00 00");
        const QString folder = gameFolder(file);
        ServersModel model(folder, nullptr);
        model.load();
        QVERIFY(model.isLoaded());
        // The same character in standard UTF-8 takes four bytes. The literal is split before B
        // because B is a hex digit and would be read as part of the \x80 escape.
        QCOMPARE(model.serverAt(0)->name, QString::fromUtf8("A\xF0\x9F\x98\x80"
                                                            "B"));
        // Editing the address forces a save, which has to encode the untouched name again in the
        // game's form.
        model.setServerAddress(0, "127.0.0.2");
        model.saveIfDirty();
        QVERIFY(fileOf(folder).contains(QByteArray::fromHex("08 0004") + "name" + QByteArray::fromHex("0008") + name));
    }

    // A file that is there but cannot be taken may be the game's own: it is never written over.
    void neverWritesOverAFileItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        nbt::tag_compound serversCompound{{"servers", entry("In a compound", "example.org")}};
        QTest::newRow("servers is a compound") << nbtFile(serversCompound);
        nbt::tag_compound noIp{{"name", "No address"}};
        QTest::newRow("element without ip") << nbtFile(serversFile({noIp}));
        nbt::tag_compound numberName{{"name", 5}, {"ip", "example.org"}};
        QTest::newRow("name not a string") << nbtFile(serversFile({numberName}));
        // Cut inside the data, so the tags end before the root is closed. What was read up to
        // there must not show up as rows.
        QTest::newRow("truncated real file") << realFile("servers.purple-mtr-icon.dat").left(700);
        QTest::newRow("root named x") << nbtFile(serversFile({entry("Named", "example.org")}), "x");
        QTest::newRow("not NBT") << QByteArray("{\"servers\": []}");
        // Not null, so gameFolder() does write a file of zero bytes. This is the counterpart to
        // the missing file, which loads as an empty list.
        QTest::newRow("empty") << QByteArray("");
    }
    void neverWritesOverAFileItCannotRead()
    {
        QFETCH(QByteArray, file);
        const QString folder = gameFolder(file);
        ServersModel model(folder, nullptr);
        model.setSaveDelay(50ms);
        // Starts before load(), because the warning counted below is logged during the load.
        LogCapture log;
        model.load();
        QVERIFY(!model.isLoaded());
        QVERIFY(!model.loadError().isEmpty());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(log.count(QtWarningMsg, "cannot be read and is left as it is"), 1);

        model.insertServer(0, server("Edit", "127.0.0.1"));
        for (int edit = 1; edit < 10; ++edit)
            model.setServerName(0, QStringLiteral("Edit %1").arg(edit));
        // Four times the save delay, so a save that had been scheduled in spite of the failed load
        // would have run by now.
        QTest::qWait(200);
        model.saveIfDirty();
        // One insert and nine renames give the ten messages. The edits change the rows in memory
        // but do not lead to an attempt to write.
        QCOMPARE(log.count(QtDebugMsg, "Server list should never save if it didn't successfully load, path:"), 10);
        QCOMPARE(log.count(QtDebugMsg, "Server list about to be saved to"), 0);
        QCOMPARE(fileOf(folder), file);
    }

    // A string the format cannot hold: tried again and again, said once, the file left as it was.
    void saveThatCannotSucceedWarnsOnce()
    {
        const QByteArray original = realFile("servers.abbie.dat");
        const QString folder = gameFolder(original);
        ServersModel model(folder, nullptr);
        model.setSaveDelay(50ms);
        model.load();
        LogCapture log;
        // Twenty seconds of five-second retries, at a fiftieth of the pace.
        model.setServerName(0, QString(70000, u'n'));
        // At least four attempts have to be logged against one failure message, which shows that
        // the retries go on while the complaint is not repeated.
        QTRY_VERIFY(log.count(QtDebugMsg, "Server list about to be saved to") >= 4);
        QCOMPARE(log.count(QtDebugMsg, "Failed to save server list:"), 1);
        // Staying dirty is what keeps the retries going, and the next one picks up a name that
        // fits.
        QVERIFY(model.isDirty());
        QCOMPARE(fileOf(folder), original);

        // Once it can be written it is, and a later failure is said again.
        model.setServerName(0, "Short");
        // No explicit save here: the test waits for the pending retry to write the shorter name.
        QTRY_COMPARE(model.isDirty(), false);
        QCOMPARE(readBack(fileOf(folder))->at("servers").at(0).at("name").downcast<nbt::tag_string>().get(), "Short");
    }

    void readsRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("abbie") << "servers.abbie.dat" << QStringList{"Abbie's Server"} << QStringList{"mc.abbie.cc"};
        QTest::newRow("section sign") << "servers.vanillaish-section-sign.dat" << QStringList{QStringLiteral("§3Vanillaish")}
                                      << QStringList{"vanillaish.nodecraft.gg"};
        // Addresses are expected exactly as the file has them, including the IPv6 one with a port
        // and no brackets.
        QTest::newRow("six with an icon") << "servers.purple-mtr-icon.dat"
                                          << QStringList{"Purple MTR",       "Minecraft Server", "Minecraft Server",
                                                         "Minecraft Server", "Minecraft Server", "Minecraft Server"}
                                          << QStringList{"134.255.252.2",
                                                         "147.185.221.24:48138",
                                                         "2602:fbaf:860:1::18:48138",
                                                         "index-broke.gl.joinmc.link",
                                                         "24.ip.gl.joinmc.link:48138",
                                                         "24.ip.gl.ply.gg:48138"};
    }
    void readsRealFiles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, addresses);
        ServersModel model(gameFolder(realFile(file)), nullptr);
        model.load();
        QVERIFY(model.isLoaded());
        QCOMPARE(model.rowCount(), names.size());
        // Tells from the file name which fixture has an image; there it belongs to the last of the
        // six rows, and the others show the placeholder.
        const bool lastHasIcon = file.contains("icon");
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.index(row, ServersModel::NameColumn).data().toString(), names.at(row));
            QCOMPARE(model.index(row, ServersModel::AddressColumn).data().toString(), addresses.at(row));
            // Loading does not ask the servers anything, so every row is still waiting.
            QCOMPARE(online(model, row), "...");
            const QVariant decoration = model.index(row, 0).data(Qt::DecorationRole);
            if (lastHasIcon && row == model.rowCount() - 1) {
                // The decoration is a QImage for an entry with a readable icon and a QIcon
                // otherwise. Asking for the wrong type yields an empty value, so these checks also
                // tell the two apart.
                QCOMPARE(decoration.value<QImage>().size(), QSize(64, 64));
            } else {
                QCOMPARE(decoration.value<QIcon>().name(), "unknown_server");
            }
        }
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Online");
        // Sections 0 to 2 are the columns; past them the header has no data.
        QVERIFY(!model.headerData(3, Qt::Horizontal, Qt::DisplayRole).isValid());
    }

    void queriesEveryServersStatus()
    {
        StatusServer live(StatusServer::playersOnline(7));
        QVERIFY(live.listen());
        StatusServer late(StatusServer::playersOnline(3));
        // The delay keeps the first query running after the other two rows have their result, so
        // that the second query has something to abort.
        late.setDelay(300);
        QVERIFY(late.listen());
        // The ports go into the file as text, so the servers must be listening before it is built.
        const QString folder = gameFolder(nbtFile(serversFile({
            entry("Live", QStringLiteral("127.0.0.1:%1").arg(live.port()).toStdString()),
            entry("Dead", QStringLiteral("127.0.0.1:%1").arg(StatusServer::closedPort()).toStdString()),
            entry("Late", QStringLiteral("127.0.0.1:%1").arg(late.port()).toStdString()),
        })));
        ServersModel model(folder, nullptr);
        model.load();
        QCOMPARE(online(model, 0), "...");

        LogCapture log;
        model.queryServersStatus();
        QTRY_COMPARE(online(model, 0), "7");
        QTRY_COMPARE(online(model, 1), "No answer");
        // Rows are filled as their own results come in, not when the whole query ends.
        QCOMPARE(online(model, 2), "...");
        // Aborted, the first query's ping of the late server still reports.
        model.queryServersStatus();
        QCOMPARE(log.count(QtDebugMsg, "Aborted previous server query task"), 1);
        // A new query puts rows that already had a result back to waiting.
        QCOMPARE(online(model, 0), "...");
        QTRY_COMPARE(online(model, 2), "3");
        QTRY_COMPARE(online(model, 0), "7");
        QTRY_COMPARE(online(model, 1), "No answer");
        // Aborting does not undo the first connection, so the late server sees one from each
        // query.
        QTRY_COMPARE(late.connections(), 2);
    }

    // Kept as the list behaves: a result goes to the row number its server had when the query began.
    void resultGoesToTheRowNumberOfItsStart()
    {
        StatusServer late(StatusServer::playersOnline(9));
        late.setDelay(300);
        QVERIFY(late.listen());
        // Gives the second row no result of its own, so whatever appears in either row comes from
        // the late server.
        StatusServer silent({}, StatusServer::Mode::Silent);
        QVERIFY(silent.listen());
        const QString folder = gameFolder(nbtFile(serversFile({
            entry("Late", QStringLiteral("127.0.0.1:%1").arg(late.port()).toStdString()),
            entry("Silent", QStringLiteral("127.0.0.1:%1").arg(silent.port()).toStdString()),
        })));
        ServersModel model(folder, nullptr);
        model.load();
        model.queryServersStatus();
        // The move has to come after the query has begun with the old row numbers; a connection at
        // the server proves that it has.
        QTRY_COMPARE(late.connections(), 1);
        QVERIFY(model.moveServerDown(0));
        QCOMPARE(model.index(0, 0).data().toString(), "Silent");
        // Late is now in row 1, but its 9 lands in row 0, where it was at the start, and shows
        // beside Silent.
        QTRY_COMPARE(online(model, 0), "9");
        QCOMPARE(online(model, 1), "...");
        // A result whose row has gone is dropped.
        model.removeServers({0, 1});
        QCOMPARE(model.rowCount(), 0);
    }

    void watchesWhileTheGameRunsAndTheListIsShown()
    {
        const QString folder = gameFolder(realFile("servers.abbie.dat"));
        ServersModel model(folder, nullptr);
        model.setSaveDelay(50ms);
        // Showing the list is enough to load it, as there is no call of load() in this test.
        // Watching needs the lock as well, so it has not started yet.
        model.setObserved(true);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.isWatching());

        // An edit still pending when the game starts is written first.
        model.setServerName(0, "Before the game");
        model.setLocked(true);
        // Checked without waiting: setLocked(true) itself writes the pending edit and does not
        // leave it to the 50 ms timer.
        QVERIFY(!model.isDirty());
        QCOMPARE(readBack(fileOf(folder))->at("servers").at(0).at("name").downcast<nbt::tag_string>().get(), "Before the game");
        QVERIFY(model.isWatching());
        // While locked, each edit is refused in its own way: the insert returns -1, the move
        // returns false, and the rename just has no effect. None of them may make the model dirty,
        // or a save could overwrite the game's list.
        QCOMPARE(model.insertServer(0, server("Refused", "example.org")), -1);
        model.setServerName(0, "Refused");
        QVERIFY(!model.moveServerDown(0));
        QVERIFY(!model.isDirty());

        // The game rewrites its list.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QVERIFY(FS::write(folder + "/servers.dat", realFile("servers.purple-mtr-icon.dat")));
        QTRY_COMPARE(model.rowCount(), 6);
        // One write can be noticed more than once, so the number of reloads is not fixed.
        QVERIFY(reset.count() >= 1);

        // Each condition is dropped in turn: hiding the list or unlocking it stops the watching,
        // and showing it again while locked resumes it.
        model.setObserved(false);
        QVERIFY(!model.isWatching());
        model.setObserved(true);
        QVERIFY(model.isWatching());
        model.setLocked(false);
        QVERIFY(!model.isWatching());
        // The count up to here is the baseline, since earlier steps may have reset the model
        // several times.
        const int resets = static_cast<int>(reset.count());
        QVERIFY(FS::write(folder + "/servers.dat", realFile("servers.abbie.dat")));
        QTest::qWait(200);
        QCOMPARE(reset.count(), resets);
        // The file now holds one server, but the model still has the six it read while watching.
        QCOMPARE(model.rowCount(), 6);
    }
};

// The test needs the program's own Application object, created before the test object and alive
// until qExec() returns, so main is written out. The exit code is zero only if no test failed.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ServersModelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ServersModelTest.moc"
