// The legacy FTB pack install against a loopback server: the archive's address and cache path, the
// methods of installation ("pack.json" Forge, "instMods" jar mods, both, neither), the icon, the refused
// path segments and the failed extraction.

#include "../PackInstallHarness.h"
#include "TestHttpServer.h"
#include "modpacks/legacyftb/PackInstallTask.h"

#include <QRegularExpression>
#include <QTest>

using ArchiveFixtures::makeFile;

namespace {

// Installs small zip archives served on loopback through the legacy FTB task and checks the
// components, files, icon and refusals. A test assembles an archive from entries, with packJson()
// supplying a library list; install() puts it at the address the task should work out and runs the
// task through the harness. archiveUrl() is also called directly to check how folder, version and
// file name become an address. The harness and the server are shared, and init() clears them
// between rows.
QByteArray packJson(const QString& forge)
{
    return QJsonDocument(QJsonObject{{"libraries", QJsonArray{QJsonObject{{"name", "com.example:lib:1"}}, QJsonObject{{"name", forge}}}}})
        .toJson();
}

// The folder and the archive name can be chosen because they become segments of the download
// address, which is what pathSegments() varies.
LegacyFTB::Modpack record(const QString& dir = QStringLiteral("MyPack"), const QString& url = QStringLiteral("MyPack.zip"))
{
    LegacyFTB::Modpack pack;
    pack.name = QStringLiteral("My Pack");
    pack.dir = dir;
    pack.url = url;
    pack.mcVersion = QStringLiteral("1.7.10");
    pack.currentVersion = QStringLiteral("1.2.5");
    return pack;
}

}  // namespace

class LegacyFtbInstallTest : public QObject {
    Q_OBJECT

    PackInstallHarness m_harness;
    TestHttpServer m_server;

    // The archive is put at a fixed address, whatever folder the record names; only the pack type
    // changes it. A task that works out another address therefore does not find it. The pointer
    // returned says nothing about success, which staging() tells.
    LegacyFTB::PackInstallTask* install(const QList<ArchiveFixtures::Entry>& archive,
                                        LegacyFTB::Modpack pack = record(),
                                        const QString& icon = QStringLiteral("default"))
    {
        const QString folder = pack.type == LegacyFTB::PackType::Private ? QStringLiteral("privatepacks") : QStringLiteral("modpacks");
        // Dots in the version turn into underscores in the address, so 1.2.5 is served under
        // 1_2_5.
        m_server.serve(QStringLiteral("/FTB2/%1/MyPack/1_2_5/MyPack.zip").arg(folder), TestHttpServer::Reply::ok(zipOf(archive)));
        return m_harness.run(std::make_unique<LegacyFTB::PackInstallTask>(m_harness.network.network(), pack, QStringLiteral("1.2.5")),
                             QStringLiteral("Pack"), icon);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_harness.network.addresses.legacyFtbBaseUrl = m_server.url(QStringLiteral("/FTB2/")).toString();
        m_harness.network.retryLimit = 0;
    }
    void init()
    {
        QVERIFY(m_harness.prepare());
        m_server.clearReceived();
    }

    void forgeFromPackJson()
    {
        // The Forge version is the middle part of the library's last field:
        // 1.7.10-10.13.4.1614-1.7.10 gives 10.13.4.1614. The Minecraft version around it is
        // dropped.
        QVERIFY(install({makeFile("minecraft/pack.json", packJson("net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10")),
                         makeFile("minecraft/config/a.cfg", "a"), makeFile("readme.txt", "discarded")}));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_server.received().size(), 1);
        QCOMPARE(m_server.received().first().url.path(), QStringLiteral("/FTB2/modpacks/MyPack/1_2_5/MyPack.zip"));
        // The cached archive keeps folder, version and file name from the address, so different
        // versions of a pack do not overwrite each other.
        QVERIFY(QFileInfo::exists(m_harness.data().path("cache/FTBPacks/MyPack/1_2_5/MyPack.zip")));
        QCOMPARE(m_harness.components(), (QStringList{"net.minecraft 1.7.10", "net.minecraftforge 10.13.4.1614"}));
        // pack.json is only read for the Forge version and must not stay in the instance, while
        // the config file next to it does.
        QVERIFY(!QFileInfo::exists(m_harness.instancePath("minecraft/pack.json")));
        QVERIFY(QFileInfo::exists(m_harness.instancePath("minecraft/config/a.cfg")));
        // The folder used for unpacking has to be gone once the install is done.
        QVERIFY(!QFileInfo::exists(m_harness.instancePath("unzip")));
        QCOMPARE(m_harness.setting("iconKey").toString(), QStringLiteral("ftb_logo"));
        // The name is the one given to the harness, not "My Pack" from the record.
        QCOMPARE(m_harness.setting("name").toString(), QStringLiteral("Pack"));
    }

    // A private pack differs in its address, privatepacks instead of modpacks. The icon key "mine"
    // is kept, while "default" turns into the FTB logo in forgeFromPackJson().
    void privatePackAndOwnIcon()
    {
        LegacyFTB::Modpack pack = record();
        pack.type = LegacyFTB::PackType::Private;
        QVERIFY(install({makeFile("minecraft/pack.json", packJson("net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10"))}, pack,
                        QStringLiteral("mine")));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_server.received().first().url.path(), QStringLiteral("/FTB2/privatepacks/MyPack/1_2_5/MyPack.zip"));
        QCOMPARE(m_harness.setting("iconKey").toString(), QStringLiteral("mine"));
    }

    // Each jar mod shows up as one "jarmod" entry, so two files give two. With Forge present as
    // well, its component comes before them.
    void jarModsWithOrWithoutForge_data()
    {
        QTest::addColumn<bool>("withForge");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("jar mods") << false << QStringList{"net.minecraft 1.7.10", "jarmod", "jarmod"};
        QTest::newRow("both") << true << QStringList{"net.minecraft 1.7.10", "net.minecraftforge 10.13.4.1614", "jarmod", "jarmod"};
    }
    void jarModsWithOrWithoutForge()
    {
        QFETCH(bool, withForge);
        QFETCH(QStringList, expected);
        // Both a .jar and a .zip in instMods count as jar mods.
        QList<ArchiveFixtures::Entry> archive{makeFile("instMods/a.jar", "A"), makeFile("instMods/b.zip", "B")};
        // Without pack.json the task logs a warning. It has to be announced before the install
        // runs, and QTest fails the row if an announced message never comes, so it is announced in
        // that case alone.
        if (withForge)
            archive.append(makeFile("minecraft/pack.json", packJson("net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10")));
        else
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^File doesn't exists: .*pack\\.json"));
        QVERIFY(install(archive));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_harness.components(), expected);
        QCOMPARE(QDir(m_harness.instancePath("jarmods")).entryList(QDir::Files).size(), 2);
    }

    void failures_data()
    {
        QTest::addColumn<QList<ArchiveFixtures::Entry>>("archive");
        QTest::addColumn<QString>("reason");
        // Holds neither pack.json nor instMods, so there is nothing to tell the task how to
        // install it.
        QTest::newRow("no method") << QList<ArchiveFixtures::Entry>{makeFile("minecraft/config/a.cfg", "a")}
                                   << "No installation method found!";
        // pack.json is there, but none of its libraries is Forge, which counts the same as having
        // no method.
        QTest::newRow("pack.json without forge")
            << QList<ArchiveFixtures::Entry>{makeFile("minecraft/pack.json", packJson("com.example:x:1"))}
            << "No installation method found!";
    }
    void failures()
    {
        QFETCH(QList<ArchiveFixtures::Entry>, archive);
        QFETCH(QString, reason);
        // Only this row lacks pack.json and logs the warning. Announcing it for the other row
        // would make that one fail.
        if (QTest::currentDataTag() == QLatin1String("no method"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^File doesn't exists: .*pack\\.json"));
        QVERIFY(install(archive));
        QCOMPARE(m_harness.staging().failReason(), reason);
        QCOMPARE(m_harness.instanceIds(), QStringList());
    }

    void corruptArchiveNamesTheExtraction()
    {
        // The body begins like a zip file but has no archive behind it, so the download succeeds
        // and the extraction fails. install() cannot be used here because it packs a valid
        // archive.
        m_server.serve("/FTB2/modpacks/MyPack/1_2_5/MyPack.zip", TestHttpServer::Reply::ok("PK\x03\x04 broken"));
        QVERIFY(
            m_harness.run(std::make_unique<LegacyFTB::PackInstallTask>(m_harness.network.network(), record(), QStringLiteral("1.2.5"))));
        QVERIFY2(m_harness.staging().failReason().startsWith(QStringLiteral("Failed to extract modpack: ")),
                 qPrintable(m_harness.staging().failReason()));
    }

    // The last column holds the address after the base for accepted segments and the whole error
    // text for refused ones.
    void pathSegments_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("normal") << "MyPack"
                                << "MyPack.zip"
                                << "modpacks/MyPack/1_2_5/MyPack.zip";
        // Each segment is percent-encoded by itself. An unencoded "#" would start a fragment and
        // cut the address off at "a".
        QTest::newRow("space is encoded") << "My Pack"
                                          << "a#b.zip"
                                          << "modpacks/My%20Pack/1_2_5/a%23b.zip";
        QTest::newRow("climbing dir") << "../x"
                                      << "MyPack.zip"
                                      << "Invalid pack archive path: ../x";
        QTest::newRow("dot dot") << ".."
                                 << "MyPack.zip"
                                 << "Invalid pack archive path: ..";
        // The error names the segment that was refused, here the archive name and not the folder.
        QTest::newRow("dot") << "MyPack"
                             << "."
                             << "Invalid pack archive path: .";
        QTest::newRow("empty") << ""
                               << "MyPack.zip"
                               << "Invalid pack archive path: ";
        // Escaped for C++: the name holds a single backslash. It is refused rather than encoded.
        QTest::newRow("backslash") << "MyPack"
                                   << "a\\b.zip"
                                   << "Invalid pack archive path: a\\b.zip";
    }
    void pathSegments()
    {
        QFETCH(QString, dir);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        const auto address = LegacyFTB::PackInstallTask::archiveUrl(QStringLiteral("http://h/FTB2/"), record(dir, url), "1.2.5");
        QCOMPARE(address ? address->toString(QUrl::FullyEncoded).mid(14) : address.error(), expected);
    }

    // The archive is on offer at the usual address, yet the server sees no request: the check
    // comes before the download.
    void refusedSegmentSendsNothing()
    {
        QVERIFY(install({makeFile("instMods/a.jar", "A")}, record("../x")));
        QCOMPARE(m_harness.staging().failReason(), QStringLiteral("Invalid pack archive path: ../x"));
        QCOMPARE(m_server.received().size(), 0);
    }
};

QTEST_MAIN(LegacyFtbInstallTest)
#include "LegacyFtbInstallTest.moc"
