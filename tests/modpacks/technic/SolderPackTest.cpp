// A Solder server's pack answer: the builds in answer order, and the errors, with what was read before
// an error kept.

#include "modpacks/technic/SolderPack.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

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
        QCOMPARE(pack.builds, (QStringList{"1", "3", "2"}));
    }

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
};

QTEST_GUILESS_MAIN(SolderPackTest)
#include "SolderPackTest.moc"
