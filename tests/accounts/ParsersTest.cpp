/*
 * Feeds JSON answers to the Parsers functions and checks both what they return and what they leave
 * in their output argument. The second part matters as much as the first: some failures leave the
 * output untouched, others have already written part of it. The tests therefore seed the output
 * with a recognisable value before the call. Answers are given as literal text or built by the
 * helpers below, and no request is sent.
 */
#include "accounts/Parsers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "TestNetEnvironment.h"

namespace {

// QJsonDocument reads an array or object as its top level, so the bare value is wrapped in an
// array and taken out again: 3.9 is parsed as [3.9]. Text that is not valid JSON comes back as an
// undefined value.
QJsonValue jsonValue(const char* json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

// A public profile lookup answer whose textures payload is the given JSON.
QByteArray lookupAnswer(const QString& id, const QByteArray& textures)
{
    // The textures travel as JSON, in Base64, inside a JSON string. Base64 has no quotes or
    // backslashes, so the payload needs no escaping in the outer answer. The argument must be a
    // complete JSON value, braces included.
    const QByteArray payload = QByteArray(R"({"timestamp": 1, "textures": )") + textures + "}";
    return QStringLiteral(R"({"id": "%1", "name": "Alex", "properties": [{"name": "textures", "value": "%2"}]})")
        .arg(id, QString::fromLatin1(payload.toBase64()))
        .toUtf8();
}

}  // namespace

class ParsersTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;

private Q_SLOTS:
    // Runs once before the first test. The parsers replace the http address of the texture host
    // with this one, which is why the tests below give http addresses and expect https.
    void initTestCase() { m_environment.addresses.texturesUrl = QStringLiteral("https://textures.minecraft.net"); }

    void readsNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<qint64>("truncated");
        // Fractions are cut towards zero, not rounded down: 3.9 gives 3 and -3.9 gives -3, not -4.
        QTest::newRow("positive fraction") << QByteArray("3.9") << true << 3ll;
        QTest::newRow("negative fraction") << QByteArray("-3.9") << true << -3ll;
        // Larger than 2147483647, the greatest signed 32-bit number, so a detour through int would
        // spoil it.
        QTest::newRow("XErr") << QByteArray("2148916233") << true << 2148916233ll;
        QTest::newRow("text") << QByteArray("\"5\"") << false << -1ll;
        // A 64-bit integer ends near 9.2e18. A larger number is refused, not clamped.
        QTest::newRow("beyond 64 bits") << QByteArray("1e30") << false << -1ll;
    }
    void readsNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, isNumber);
        QFETCH(qint64, truncated);
        // The rows that are refused expect -1 again, which proves that a failed read does not
        // touch the output.
        long long out = -1;
        QCOMPARE(Parsers::getNumber(jsonValue(json), out), isNumber);
        QCOMPARE(qint64(out), truncated);
    }

    void readsInstants()
    {
        // The starting value shows how the two failures differ. A value that is not a string
        // leaves it at 5 s, but a string that is no date overwrites it with an invalid one, so the
        // earlier instant is lost.
        QDateTime out = QDateTime::fromSecsSinceEpoch(5, Qt::UTC);
        QVERIFY(!Parsers::getDateTime(jsonValue("12"), out));
        QCOMPARE(out.toSecsSinceEpoch(), 5);
        QVERIFY(!Parsers::getDateTime(jsonValue("\"yesterday\""), out));
        QVERIFY(!out.isValid());
        // The seven decimals are cut to milliseconds: .1234567 becomes 123 ms.
        QVERIFY(Parsers::getDateTime(jsonValue("\"2026-12-27T10:00:00.1234567Z\""), out));
        QCOMPARE(out, QDateTime(QDate(2026, 12, 27), QTime(10, 0, 0, 123), Qt::UTC));
    }

    void readsXboxTokens_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("uhs");

        // Left open after the last comma: each row that uses it has to add the claims and the
        // closing brace.
        const QByteArray head = R"({"IssueInstant": "2026-12-27T10:00:00Z", "NotAfter": "2027-01-10T10:00:00Z", "Token": "t", )";
        // The first entry has no uhs and is passed over, so 42 comes from the second.
        QTest::newRow("first claims with uhs") << head + R"("DisplayClaims": {"xui": [{"gtg": "x"}, {"uhs": "42", "gtg": "Steve"}]}})"
                                               << true << ""
                                               << "42";
        // One claim of the wrong type spoils the whole answer, even though the uhs beside it is a
        // valid string.
        QTest::newRow("numeric claim") << head + R"("DisplayClaims": {"xui": [{"uhs": "42", "agg": 18}]}})" << false
                                       << "display claim \"agg\" is not a string..."
                                       << "";
        QTest::newRow("no uhs") << head + R"("DisplayClaims": {"xui": [{"gtg": "x"}]}})" << false << "Missing uhs"
                                << "";
        QTest::newRow("no claims") << head + R"("DisplayClaims": {}})" << false << "Missing xui claims array"
                                   << "";
        // Written out in full, because the shared head already holds a valid Token.
        QTest::newRow("token of another type")
            << QByteArray(R"({"IssueInstant": "2026-12-27T10:00:00Z", "NotAfter": "2027-01-10T10:00:00Z", "Token": 1})") << false
            << "User Token is not a string"
            << "";
    }
    void readsXboxTokens()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, parsed);
        QFETCH(QString, warning);
        QFETCH(QString, uhs);
        // The text must match the whole warning, and the test fails if the warning does not come.
        // An empty column means that none is expected.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        Token out;
        QCOMPARE(Parsers::parseXTokenResponse(answer, out, QStringLiteral("UToken")), parsed);
        // Refused answers must leave no uhs behind, and the token stays Absent, so a caller can't
        // mistake it for a usable one.
        QCOMPARE(out.extra.value(QStringLiteral("uhs")).toString(), uhs);
        QCOMPARE(out.validity, parsed ? Validity::Confirmed : Validity::Absent);
        if (parsed)
            QCOMPARE(out.expiresAt, QDateTime(QDate(2027, 1, 10), QTime(10, 0), Qt::UTC));
    }

    void readsTheLauncherLogin()
    {
        Token out;
        QVERIFY(Parsers::parseMojangResponse(R"({"username": "u", "access_token": "game", "expires_in": 3600.9})", out));
        QCOMPARE(out.token, QStringLiteral("game"));
        // The lifetime is counted from issuedAt in whole seconds: 3600.9 becomes 3600.
        QCOMPARE(out.issuedAt.secsTo(out.expiresAt), 3600);
        QCOMPARE(out.validity, Validity::Confirmed);

        // The new instants are written before the rest is looked at.
        Token old;
        old.token = QStringLiteral("old");
        QTest::ignoreMessage(QtWarningMsg, "username is not valid");
        QVERIFY(!Parsers::parseMojangResponse(R"({"access_token": "new", "expires_in": 86400})", old));
        // After a failure the output is a mixture: the token text is still the old one, but the
        // instants already span the new 86400 s. A caller that wants to keep its old token must
        // not parse into it directly.
        QCOMPARE(old.token, QStringLiteral("old"));
        QCOMPARE(old.issuedAt.secsTo(old.expiresAt), 86400);
    }

    void readsTheGameProfile()
    {
        // Two skins are active, with an inactive one before them. The first active one, "new", has
        // to win over both "old" and "later".
        const char* answer =
            R"({"id": "p", "name": "Steve",)"
            "\"skins\": [{\"id\": \"old\", \"state\": \"INACTIVE\", \"url\": \"http://textures.minecraft.net/texture/old\", \"variant\": "
            "\"SLIM\"},"
            "{\"id\": \"new\", \"state\": \"ACTIVE\", \"url\": \"http://textures.minecraft.net/texture/new\", \"variant\": \"CLASSIC\"},"
            R"({"id": "later", "state": "ACTIVE", "url": "u", "variant": "CLASSIC"}],)"
            R"("capes": [{"id": "c1", "state": "ACTIVE", "url": "u1"},)"
            "{\"id\": \"c2\", \"state\": \"INACTIVE\", \"url\": \"http://textures.minecraft.net/texture/c2\", \"alias\": \"Two\"}]}";
        MinecraftProfile out;
        QVERIFY(Parsers::parseMinecraftProfile(answer, out));
        QCOMPARE(out.id, QStringLiteral("p"));
        QCOMPARE(out.skin.id, QStringLiteral("new"));
        QCOMPARE(out.skin.url, QStringLiteral("https://textures.minecraft.net/texture/new"));
        // An active cape without an alias is not kept, yet stays the current one.
        QCOMPARE(out.capes.keys(), QStringList{"c2"});
        QCOMPARE(out.capes.value("c2").url, QStringLiteral("https://textures.minecraft.net/texture/c2"));
        QCOMPARE(out.currentCape, QStringLiteral("c1"));
        QCOMPARE(out.validity, Validity::Confirmed);
    }

    void readsPublicProfileLookups_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("textures");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("currentCape");

        // The skins expected when the payload names none. Which one applies depends on the profile
        // id: the zero id gets this one with CLASSIC, the id ending in 1 gets the next with SLIM.
        const QString steve =
            QStringLiteral("https://textures.minecraft.net/texture/1a4af718455d4aab528e7a61f86fa25e6a369d1768dcb13f7df319a713eb810b");
        const QString alex =
            QStringLiteral("https://textures.minecraft.net/texture/83cee5ca6afcdb171285aa00e8049c297b2dbeba0efb8ff970a5677a1b644032");
        QTest::newRow("odd id, default slim") << "00000000000000000000000000000001" << QByteArray("{}") << "SLIM" << alex << "";
        QTest::newRow("zero id with dashes") << "00000000-0000-0000-0000-000000000000" << QByteArray("{}") << "CLASSIC" << steve << "";
        // A model in the metadata is passed on as it was sent, in lower case, unlike the
        // upper-case variants of the defaults.
        QTest::newRow("skin with model")
            << "00000000000000000000000000000001"
            << QByteArray("{\"SKIN\": {\"url\": \"http://textures.minecraft.net/texture/s\", \"metadata\": {\"model\": \"slim\"}}}")
            << "slim"
            << "https://textures.minecraft.net/texture/s"
            << "";
        // Without a model the variant still follows from the id, while the skin's own address is
        // used. "u" does not point to the texture host, so it is left as it is.
        QTest::newRow("skin without model") << "00000000000000000000000000000001" << QByteArray(R"({"SKIN": {"url": "u"}})") << "SLIM"
                                            << "u"
                                            << "";
        // A cape has no id in this answer, so it is stored under the fixed key "cape", which also
        // becomes the current cape. The skin falls back to the default independently of it.
        QTest::newRow("cape") << "00000000000000000000000000000000" << QByteArray(R"({"CAPE": {"url": "c"}})") << "CLASSIC" << steve
                              << "cape";
    }
    void readsPublicProfileLookups()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, textures);
        QFETCH(QString, variant);
        QFETCH(QString, url);
        QFETCH(QString, currentCape);

        MinecraftProfile out;
        // An answer without a cape must leave the current cape alone. An empty column therefore
        // expects "kept" back, not an empty text.
        out.currentCape = QStringLiteral("kept");
        QVERIFY(Parsers::parseMinecraftProfileMojang(lookupAnswer(id, textures), out));
        QCOMPARE(out.name, QStringLiteral("Alex"));
        QCOMPARE(out.skin.variant, variant);
        QCOMPARE(out.skin.url, url);
        QCOMPARE(out.currentCape, currentCape.isEmpty() ? QStringLiteral("kept") : currentCape);
        QCOMPARE(out.capes.contains("cape"), !currentCape.isEmpty());
    }

    void publicProfileLookupErrors()
    {
        MinecraftProfile out;
        QCOMPARE(Parsers::parseMinecraftProfileMojang(R"({"id": "p", "name": "n"})", out).error(),
                 QStringLiteral("No texture payload data"));
        // The id was written before the missing textures were noticed, so an error does not mean
        // an untouched profile.
        QCOMPARE(out.id, QStringLiteral("p"));
        QCOMPARE(Parsers::parseMinecraftProfileMojang(R"({"name": "n"})", out).error(),
                 QStringLiteral("'id' is missing from its parent object"));
        // Errors inside the Base64 payload are reported in the same way as those of the outer
        // answer.
        QCOMPARE(Parsers::parseMinecraftProfileMojang(lookupAnswer("p", R"({"SKIN": {"url": 5}})"), out).error(),
                 QStringLiteral("'url' is not a string"));
    }
};

// Nothing here draws or needs a window system, so a core application is enough.
QTEST_GUILESS_MAIN(ParsersTest)
#include "ParsersTest.moc"
