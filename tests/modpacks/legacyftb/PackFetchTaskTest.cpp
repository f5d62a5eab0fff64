// The legacy FTB pack lists over a loopback server: how a list's "modpack" elements become records, how a
// broken list fails the fetch, and the private lists fetched one job per code.

#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "modpacks/legacyftb/PackFetchTask.h"

#include <QSignalSpy>
#include <QTest>

using LegacyFTB::Modpack;
using LegacyFTB::ModpackList;
using LegacyFTB::PackFetchTask;
using LegacyFTB::PackType;
using Reply = TestHttpServer::Reply;

// Feeds pack lists to PackFetchTask, directly as XML and over a loopback server, and checks the
// records and signals that result. parse() covers the reading of single elements without a
// network. The fetch tests serve lists under static/, start the task and wait on signal spies,
// since the results arrive later through the event loop. The server is shared by the tests and
// init() is not used, so those that count requests clear its log first.
class PackFetchTaskTest : public QObject {
    Q_OBJECT

    TestHttpServer m_server;
    TestNetEnvironment m_environment;

    // The success flag is not passed on, so callers see just the packs that were read. The type is
    // fixed to ThirdParty, which versions() finds again in the record.
    static ModpackList parse(const QByteArray& xml)
    {
        ModpackList list;
        PackFetchTask::parseAndAddPacks(xml, PackType::ThirdParty, list);
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // A failing list is reported after a single request, which keeps the request counts in the
        // private tests exact.
        m_environment.retryLimit = 0;
        m_environment.addresses.legacyFtbBaseUrl = m_server.url(QStringLiteral("/FTB2/")).toString();
    }

    // The two flags are separate: "broken" is expected where no version could be found at all,
    // "bugged" where the list of old versions was missing or untidy.
    void versions_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<bool>("bugged");
        QTest::addColumn<bool>("broken");
        QTest::newRow("no attributes") << QByteArray() << QStringList{} << true << true;
        // Splitting 1.0;;2.0; at the semicolons gives two empty parts. They are dropped, leaving
        // 1.0 and 2.0, but the pack is marked as bugged.
        QTest::newRow("empty parts removed") << QByteArray(R"(oldVersions="1.0;;2.0;")") << QStringList{"1.0", "2.0"} << true << false;
        QTest::newRow("clean list") << QByteArray(R"(oldVersions="1.0;2.0")") << QStringList{"1.0", "2.0"} << false << false;
        // With no old versions the current one becomes the whole list, so the pack can still be
        // installed and is bugged but not broken.
        QTest::newRow("current version only") << QByteArray(R"(version="3.1")") << QStringList{"3.1"} << true << false;
    }

    void versions()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QStringList, versions);
        QFETCH(bool, bugged);
        QFETCH(bool, broken);
        // The attributes are pasted into the element as they stand, so each row has to be valid
        // XML.
        const ModpackList list = parse("<modpacks><modpack " + attributes + "/></modpacks>");
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].oldVersions, versions);
        QCOMPARE(list[0].bugged, bugged);
        QCOMPARE(list[0].broken, broken);
        QCOMPARE(list[0].type, PackType::ThirdParty);
        QVERIFY(list[0].packCode.isEmpty());
    }

    void attributesAndNesting()
    {
        // The names and depth of the surrounding elements do not matter: B sits two levels down
        // and is still found, in document order between A and C. Text and children inside a pack
        // element are skipped without losing the pack.
        const ModpackList list = parse(R"(<x><modpack name="A" author="Au" version="2" mcVersion="1.7.10" description="d&lt;br&gt;"
            mods="m1;m2" logo="a.png" oldVersions="1" dir="adir" url="a.zip"/><group><deep><modpack name="B" oldVersions="1"/></deep></group>
            <modpack name="C" oldVersions="1">text<child/></modpack></x>)");
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].name, QStringLiteral("A"));
        QCOMPARE(list[0].author, QStringLiteral("Au"));
        QCOMPARE(list[0].currentVersion, QStringLiteral("2"));
        QCOMPARE(list[0].mcVersion, QStringLiteral("1.7.10"));
        // The entities are decoded by the XML reader, so the description holds real markup.
        QCOMPARE(list[0].description, QStringLiteral("d<br>"));
        QCOMPARE(list[0].mods, QStringLiteral("m1;m2"));
        QCOMPARE(list[0].logo, QStringLiteral("a.png"));
        QCOMPARE(list[0].dir, QStringLiteral("adir"));
        QCOMPARE(list[0].url, QStringLiteral("a.zip"));
        QCOMPARE(list[1].name, QStringLiteral("B"));
        QCOMPARE(list[2].name, QStringLiteral("C"));
    }

    void listWithoutPacksReadsEmptyQuietly()
    {
        // Any warning logged from here on fails the test. A list without packs must not be treated
        // as a fault.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ModpackList list;
        // The return value tells whether the XML could be read, not whether packs were found, so
        // it is true while the list stays empty.
        QVERIFY(PackFetchTask::parseAndAddPacks("<modpacks><other/></modpacks>", PackType::Public, list));
        QVERIFY(list.isEmpty());
    }

    void brokenListsFailTheFetch_data()
    {
        QTest::addColumn<QByteArray>("publicList");
        QTest::addColumn<QString>("reason");
        QTest::newRow("third party") << QByteArray(R"(<l><modpack name="P" oldVersions="1"/></l>)")
                                     << "Failed to download some pack lists: Third Party Packs";
        // An unclosed element makes the public list unreadable too. Both names then appear in one
        // reason, separated by a line break and a dash.
        QTest::newRow("both") << QByteArray("<l>") << "Failed to download some pack lists: Public Packs\n- Third Party Packs";
    }

    void brokenListsFailTheFetch()
    {
        QFETCH(QByteArray, publicList);
        QFETCH(QString, reason);
        m_server.serve(QStringLiteral("/FTB2/static/modpacks.xml"), Reply::ok(publicList));
        // The third-party list is cut off in the middle of a tag in both rows.
        m_server.serve(QStringLiteral("/FTB2/static/thirdparty.xml"), Reply::ok("<l><modpack"));
        // Each call covers one message, so a second is needed when the public list is broken as
        // well. Announcing it needlessly would fail the row.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to fetch modpack data: ")));
        if (publicList == "<l>")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to fetch modpack data: ")));
        PackFetchTask task(m_environment.network());
        QSignalSpy finished(&task, &PackFetchTask::finished);
        QSignalSpy failed(&task, &PackFetchTask::failed);
        task.fetch();
        // fetch() returns before the downloads are done, so the check waits in the event loop for
        // the signal.
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), reason);
        // One unreadable list is enough to withhold the result, even where the public list was
        // fine.
        QCOMPARE(finished.size(), 0);
    }

    void fetchGivesBothLists()
    {
        m_server.serve(QStringLiteral("/FTB2/static/modpacks.xml"), Reply::ok(R"(<l><modpack name="P" oldVersions="1"/></l>)"));
        m_server.serve(QStringLiteral("/FTB2/static/thirdparty.xml"),
                       Reply::ok(R"(<l><modpack name="T1" oldVersions="1"/><modpack name="T2" oldVersions="1"/></l>)"));
        PackFetchTask task(m_environment.network());
        QSignalSpy finished(&task, &PackFetchTask::finished);
        task.fetch();
        QTRY_COMPARE(finished.size(), 1);
        // The signal carries the public list first and the third-party list second.
        const auto publicPacks = finished[0][0].value<ModpackList>();
        const auto thirdParty = finished[0][1].value<ModpackList>();
        QCOMPARE(publicPacks.size(), 1);
        QCOMPARE(publicPacks[0].type, PackType::Public);
        QCOMPARE(thirdParty.size(), 2);
        QCOMPARE(thirdParty[1].name, QStringLiteral("T2"));
    }

    void privateListsOneJobPerCode()
    {
        m_server.serve(QStringLiteral("/FTB2/static/abc.xml"),
                       Reply::ok(R"(<l><modpack name="A1" oldVersions="1"/><modpack name="A2" oldVersions="1"/></l>)"));
        m_server.serve(QStringLiteral("/FTB2/static/gone.xml"), Reply::withStatus(404));
        // The final count covers this test alone, so requests from earlier tests have to go.
        m_server.clearReceived();
        PackFetchTask task(m_environment.network());
        QSignalSpy packs(&task, &PackFetchTask::privateFileDownloadFinished);
        QSignalSpy failures(&task, &PackFetchTask::privateFileDownloadFailed);
        // An empty list of codes must send nothing. The total of two requests at the end belongs
        // to the two codes of the next call.
        task.fetchPrivate({});
        task.fetchPrivate({QStringLiteral("abc"), QStringLiteral("gone")});
        // The signal comes once for each pack, not for each code: abc holds two packs and gives
        // two signals, while gone gives one failure.
        QTRY_COMPARE(packs.size(), 2);
        QTRY_COMPARE(failures.size(), 1);
        // The second argument of the failure signal is the code, which tells the receiver which of
        // several lists failed.
        QCOMPARE(failures[0][1].toString(), QStringLiteral("gone"));
        for (const auto& arguments : packs) {
            const auto pack = arguments[0].value<Modpack>();
            QCOMPARE(pack.packCode, QStringLiteral("abc"));
            QCOMPARE(pack.type, PackType::Private);
        }
        QCOMPARE(packs[0][0].value<Modpack>().name, QStringLiteral("A1"));
        QCOMPARE(m_server.received().size(), 2);
    }

    // A typed code names one file of "static/", whatever it holds.
    void codeIsOnePathSegment()
    {
        m_server.clearReceived();
        PackFetchTask task(m_environment.network());
        QSignalSpy failures(&task, &PackFetchTask::privateFileDownloadFailed);
        // Taken as a plain path, this would climb out of static/ to another list. The slash has to
        // be encoded so that the code stays one segment.
        task.fetchPrivate({QStringLiteral("../modpacks")});
        QTRY_COMPARE(failures.size(), 1);
        // The code is not refused up front: one request goes out, and it fails because the server
        // has no such file.
        QCOMPARE(m_server.received().size(), 1);
        // The fully encoded form is needed for this comparison, since decoding could turn %2F back
        // into a slash and hide the difference.
        QCOMPARE(m_server.received()[0].url.path(QUrl::FullyEncoded), QStringLiteral("/FTB2/static/..%2Fmodpacks.xml"));
        QCOMPARE(m_server.hits(QStringLiteral("/FTB2/static/modpacks.xml")), 0);
        // A question mark would otherwise start the query and cut off the rest of the name with
        // its .xml ending.
        QCOMPARE(PackFetchTask::privateListUrl(QStringLiteral("a?b")).path(QUrl::FullyEncoded), QStringLiteral("/FTB2/static/a%3Fb.xml"));
        QCOMPARE(PackFetchTask::privateListUrl(QStringLiteral("abc")).toString(),
                 m_server.url(QStringLiteral("/FTB2/static/abc.xml")).toString());
    }
};

QTEST_GUILESS_MAIN(PackFetchTaskTest)
#include "PackFetchTaskTest.moc"
