// The ATLauncher share-code answer: the choices it carries, an error answer without data, and the
// required keys.

#include "modpacks/atlauncher/ShareCode.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Text that does not parse gives an empty object, so a broken literal would show as a missing key.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

}  // namespace

// The response is filled through a reference, while the return value tells only whether the read
// succeeded and, if not, why.
class ShareCodeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answerIsRead()
    {
        ATLauncher::ShareCodeResponse response;
        QVERIFY(ATLauncher::loadShareCodeResponse(
            response, object(R"({"error": false, "code": 200, "data": {"pack": "SkyFactory", "version": "4.2", "mods": {"optional": [)"
                             R"({"selected": true, "name": "JEI"}, {"selected": false, "name": "Waila"}]}}})")));
        QVERIFY(!response.error);
        QCOMPARE(response.code, 200);
        // The answer has no message, which is allowed and leaves the text empty.
        QCOMPARE(response.message, QString());
        QCOMPARE(response.data.pack, QStringLiteral("SkyFactory"));
        QCOMPARE(response.data.version, QStringLiteral("4.2"));
        // The choices sit under mods.optional in the JSON but directly in data.mods here, in the
        // order of the answer.
        QCOMPARE(response.data.mods.size(), 2);
        QVERIFY(response.data.mods.at(0).selected);
        QCOMPARE(response.data.mods.at(1).name, QStringLiteral("Waila"));
    }

    // An empty error column means that the read must succeed.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // With error true the data may be absent; the next row shows that with error false it is
        // required.
        QTest::newRow("error answer needs no data") << QByteArray(R"({"error": true, "code": 404, "message": "Not found"})") << QString();
        QTest::newRow("data missing") << QByteArray(R"({"error": false, "code": 200})") << "'data' is missing from its parent object";
        // The message may be left out, but if present it must be text, even in an error answer.
        QTest::newRow("message not text") << QByteArray(R"({"error": true, "code": 404, "message": 1})") << "'message' is not a string";
        // A fault deep inside one choice fails the whole read and reaches the caller unchanged.
        QTest::newRow("choice without name")
            << QByteArray(
                   R"({"error": false, "code": 200, "data": {"pack": "P", "version": "1", "mods": {"optional": [{"selected": true}]}}})")
            << "'name' is missing from its parent object";
    }

    void answers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        ATLauncher::ShareCodeResponse response;
        const auto read = ATLauncher::loadShareCodeResponse(response, object(json));
        // error() is valid only on a failed read, so success is mapped to an empty text. One
        // comparison then covers both kinds of row.
        QCOMPARE(read ? QString() : read.error(), error);
    }
};

QTEST_GUILESS_MAIN(ShareCodeTest)
#include "ShareCodeTest.moc"
