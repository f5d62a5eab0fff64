#include "resources/DataPackUtils.h"

#include "FileFixtures.h"
#include "ModJars.h"
#include "TestSupport.h"
#include "resources/DataPack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

class DataPackUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void realMcMetaFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("lowerMajor");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        QTest::newRow("data pack") << "datapack-abbie-default-f15.pack.mcmeta" << true << 15 << 0 << "default pack" << true;
        QTest::newRow("format and range") << "datapack-animated_java-f71-min_max_107.pack.mcmeta" << true << 71 << 107 << "Animated Java"
                                          << true;
        QTest::newRow("no pack_format") << "datapack-shulker-rush-no-pack_format.pack.mcmeta" << true << 0 << 0
                                        << "Shulker Rush II - by MineMakers Team" << false;
        QTest::newRow("resource pack") << "resourcepack-bushy-leaves-f46.pack.mcmeta" << true << 46 << 0
                                       << QString::fromUtf8("§eBushier Leaves for Faithful 32x for Everyone") << true;
        QTest::newRow("invalid JSON") << "resourcepack-bushy-leaves-INVALID-unescaped-quotes.pack.mcmeta" << false << 0 << 0 << "" << false;
    }
    void realMcMetaFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, read);
        QFETCH(int, format);
        QFETCH(int, lowerMajor);
        QFETCH(QString, description);
        QFETCH(bool, valid);
        DataPack pack(QFileInfo(m_dir.filePath(QStringLiteral("pack.zip"))));
        QCOMPARE(
            DataPackUtils::processMCMeta(pack, TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/packmeta/") + file))),
            read);
        QCOMPARE(pack.packFormat(), format);
        QCOMPARE(pack.lowerFormat().first, lowerMajor);
        QCOMPARE(pack.description(), description);
        QCOMPARE(pack.valid(), valid);
    }

    void mcMetaEdges_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        QTest::newRow("range only") << QByteArray(R"({"pack": {"min_format": [88, 0], "max_format": 94, "description": ""}})") << true << 0
                                    << "" << true;
        QTest::newRow("format as text") << QByteArray(R"({"pack": {"pack_format": "15"}})") << true << 0 << "" << false;
        QTest::newRow("fractional format") << QByteArray(R"({"pack": {"pack_format": 15.5}})") << true << 0 << "" << false;
        QTest::newRow("no pack object") << QByteArray("[1, 2]") << false << 0 << "" << false;
        QTest::newRow("garbage after the object")
            << QByteArray(R"({"pack": {"pack_format": 3, "description": "x"}} trailing)") << true << 3 << "x" << true;
        QTest::newRow("component object") << QByteArray(R"({"pack": {"pack_format": 3, "description": {"text": "A", "extra": ["B", 3]}}})")
                                          << true << 3 << "AB3" << true;
    }
    void mcMetaEdges()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, read);
        QFETCH(int, format);
        QFETCH(QString, description);
        QFETCH(bool, valid);
        DataPack pack(QFileInfo(m_dir.filePath(QStringLiteral("pack.zip"))));
        QCOMPARE(DataPackUtils::processMCMeta(pack, QByteArray(json)), read);
        QCOMPARE(pack.packFormat(), format);
        QCOMPARE(pack.description(), description);
        QCOMPARE(pack.valid(), valid);
    }

    void parseVersion_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::newRow("number") << QByteArray("[90]") << 90 << 0;
        QTest::newRow("empty array") << QByteArray("[[]]") << 0 << 0;
        QTest::newRow("major only") << QByteArray("[[90]]") << 90 << 0;
        QTest::newRow("extra elements") << QByteArray("[[90, 1, 7]]") << 90 << 1;
        QTest::newRow("text") << QByteArray(R"(["90"])") << 0 << 0;
    }
    void parseVersion()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, major);
        QFETCH(int, minor);
        const QJsonValue value = QJsonDocument::fromJson(json).array().at(0);
        QCOMPARE(DataPackUtils::parseVersion(value), std::make_pair(major, minor));
    }

    // A resource pack carries "assets", a data pack "data" and no "assets"; folders as archives.
    void resourcePacksAndDataPacksDiffer_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("resourcePack");
        QTest::addColumn<bool>("dataPack");
        QTest::newRow("assets") << QStringList{"assets/minecraft/x.png"} << true << false;
        QTest::newRow("data") << QStringList{"data/quor/a.json"} << false << true;
        QTest::newRow("both") << QStringList{"assets/x/a.png", "data/x/a.json"} << true << false;
        QTest::newRow("neither") << QStringList{"readme.txt"} << false << false;
        QTest::newRow("a file named data") << QStringList{"data"} << false << false;
    }
    void resourcePacksAndDataPacksDiffer()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, resourcePack);
        QFETCH(bool, dataPack);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString folder = m_dir.filePath(name);
        const QString archive = m_dir.filePath(name + QStringLiteral(".zip"));
        const QByteArray meta = R"({"pack": {"pack_format": 15, "description": "A pack"}})";
        ModJars::Entries entries{{"pack.mcmeta", meta}};
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/pack.mcmeta"), meta));
        for (const QString& file : files) {
            entries.append({file, "x"});
            QVERIFY(TestSupport::writeFile(folder + u'/' + file));
        }
        QVERIFY(ModJars::write(archive, entries));
        for (const QString& path : {folder, archive}) {
            QCOMPARE(DataPackUtils::validateResourcePack(QFileInfo(path)), resourcePack);
            QCOMPARE(DataPackUtils::validate(QFileInfo(path)), dataPack);
        }
    }
};

QTEST_GUILESS_MAIN(DataPackUtilsTest)
#include "DataPackUtilsTest.moc"
