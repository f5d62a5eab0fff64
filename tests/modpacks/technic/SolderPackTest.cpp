// A Solder server's pack and build answers: the builds and mods in answer order, and the errors, with
// what was read before an error kept.

#include "modpacks/technic/SolderPack.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Turns JSON literals into objects and hands them to loadPack and loadPackBuild, which fill a
// struct owned by the caller and return a result that tests true on success and otherwise carries
// the error text. The success tests compare the filled struct, the data-driven ones the exact
// error text. No server is involved.
class SolderPackTest : public QObject {
    Q_OBJECT

    static QJsonObject object(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

private Q_SLOTS:
    void answerIsRead()
    {
        TechnicSolder::Pack pack;
        QVERIFY(TechnicSolder::loadPack(pack, object(R"({"recommended": "2", "latest": "3", "builds": ["1", "3", "2"]})")));
        QCOMPARE(pack.recommended, QStringLiteral("2"));
        QCOMPARE(pack.latest, QStringLiteral("3"));
        // The list is deliberately unsorted: 1, 3, 2 must come back as sent, not as 1, 2, 3.
        QCOMPARE(pack.builds, (QStringList{"1", "3", "2"}));
    }

    // The last column is what the pack must still hold after the failure: recommended is read
    // before the field at fault.
    void errors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("recommended");
        QTest::newRow("no latest") << QByteArray(R"({"recommended": "2", "builds": []})") << "'latest' is missing from its parent object"
                                   << "2";
        QTest::newRow("builds not a list") << QByteArray(R"({"recommended": "2", "latest": "3", "builds": {}})")
                                           << "'builds' is not an array"
                                           << "2";
        // The number 1 is refused, not converted to the text "1".
        QTest::newRow("build not text") << QByteArray(R"({"recommended": "2", "latest": "3", "builds": [1]})") << "Value is not a string"
                                        << "2";
    }

    void errors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QFETCH(QString, recommended);
        TechnicSolder::Pack pack;
        const auto read = TechnicSolder::loadPack(pack, object(json));
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
        QCOMPARE(pack.recommended, recommended);
    }

    void buildAnswerIsRead()
    {
        TechnicSolder::PackBuild build;
        // The three mods differ in their version: text, a number, and none. The last two are
        // accepted and leave the version empty, so a bad version does not reject the build.
        const QByteArray answer =
            "{\"minecraft\": \"1.7.10\", \"mods\": ["
            "{\"name\": \"a\", \"version\": \"2\", \"md5\": \"AB\", \"url\": \"http://h/a.zip\"},"
            "{\"name\": \"b\", \"version\": 3, \"md5\": \"\", \"url\": \"http://h/b.zip\"},"
            "{\"name\": \"c\", \"md5\": \"\", \"url\": \"http://h/c.zip\"}]}";
        QVERIFY(TechnicSolder::loadPackBuild(build, object(answer)));
        QCOMPARE(build.minecraft, QStringLiteral("1.7.10"));
        QCOMPARE(build.mods.size(), 3);
        QCOMPARE(build.mods.at(0).version, QStringLiteral("2"));
        // The checksum keeps its upper case, so whoever compares it has to ignore case.
        QCOMPARE(build.mods.at(0).md5, QStringLiteral("AB"));
        QCOMPARE(build.mods.at(1).version, QString());
        // Reaching the third mod's address shows that the odd version before it did not end the
        // list.
        QCOMPARE(build.mods.at(2).url, QStringLiteral("http://h/c.zip"));
    }

    void buildErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // Unlike the version, a checksum has to be present in a mod.
        QTest::newRow("no md5") << QByteArray(R"({"minecraft": "1", "mods": [{"name": "a", "url": "u"}]})")
                                << "'md5' is missing from its parent object";
        // One bad entry fails the whole answer.
        QTest::newRow("mod not an object") << QByteArray(R"({"minecraft": "1", "mods": [1]})") << "Value is not an object";
        QTest::newRow("no minecraft") << QByteArray(R"({"mods": []})") << "'minecraft' is missing from its parent object";
    }
    // What the build holds after an error is not checked here, unlike for the pack above.
    void buildErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        TechnicSolder::PackBuild build;
        const auto read = TechnicSolder::loadPackBuild(build, object(json));
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }
};

QTEST_GUILESS_MAIN(SolderPackTest)
#include "SolderPackTest.moc"
