/*
 * Checks how account data is turned into its stored JSON form and read back, and what becomes of
 * incomplete or odd input. The helpers build one fully filled account and small JSON objects,
 * which the tests save, alter or parse. Built tokens and accounts are Confirmed, while reading
 * must yield Unconfirmed, so the tests can tell a restored state from a copied one. Functions
 * ending in _data supply the rows for the test of the same name, which runs once per row.
 */
#include "accounts/AccountData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "TestNetEnvironment.h"

namespace {

Token token(const QString& text, const QString& refresh, const QVariantMap& extra)
{
    Token out;
    // Both instants carry milliseconds to show that storing cuts and does not round: 1700000000999
    // ms must come back as 1700000000 s, not 1700000001.
    out.issuedAt = QDateTime::fromMSecsSinceEpoch(1700000000999, Qt::UTC);
    out.expiresAt = QDateTime::fromMSecsSinceEpoch(1700086400500, Qt::UTC);
    out.token = text;
    out.refreshToken = refresh;
    out.extra = extra;
    out.validity = Validity::Confirmed;
    return out;
}

// The type is not set here; the tests expect the default to be MSA. Tests that need another kind
// of account change the returned copy.
AccountData msaAccount()
{
    AccountData data;
    data.msaClientId = QStringLiteral("6a3fb1e2-41c7-4d0e-9b52-0c8e7d9f1a23");
    data.msaToken = token(QStringLiteral("msa"), QStringLiteral("refresh"), {{QStringLiteral("ext_expires_in"), 3600}});
    data.userToken = token(QStringLiteral("user"), QString(), {{QStringLiteral("uhs"), QStringLiteral("2535")}});
    data.xstsToken = token(QStringLiteral("xsts"), QString(), {{QStringLiteral("uhs"), QStringLiteral("2535")}});
    data.gameToken = token(QStringLiteral("game"), QString(), {});
    data.profile.id = QStringLiteral("0f7c4b1e9a2d4c3b8e5f6a7b8c9d0e1f");
    data.profile.name = QStringLiteral("Steve");
    data.profile.skin = {QStringLiteral("skin-1"), QStringLiteral("https://textures.example.org/s"), QStringLiteral("SLIM"), "png"};
    // Cape b goes in before a and has no image data, so the tests can see both the ordering by id
    // and the optional "data" key.
    data.profile.capes[QStringLiteral("b")] = {
        QStringLiteral("b"), QStringLiteral("https://textures.example.org/b"), QStringLiteral("Bee"), {}};
    data.profile.capes[QStringLiteral("a")] = {QStringLiteral("a"), QStringLiteral("https://textures.example.org/a"), QStringLiteral("Ay"),
                                               "cape"};
    data.profile.currentCape = QStringLiteral("b");
    data.profile.validity = Validity::Confirmed;
    data.validity = Validity::Confirmed;
    data.internalId = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Values unlike those of a fresh account, so the round trip would show it if one of them were
    // stored.
    data.errorText = QStringLiteral("earlier failure");
    data.networkError = 3;
    data.accountState = AccountState::Ready;
    return data;
}

QJsonObject parsed(const char* json)
{
    // Malformed JSON gives an empty object and no error, so a typo in a test's text shows up only
    // in the later comparisons.
    return QJsonDocument::fromJson(json).object();
}

// The surrounding account has a type and a client id but no tokens, which leaves the profile as
// the only part that varies.
QJsonObject withProfile(const char* profile)
{
    QJsonObject account = parsed(R"({"type": "MSA", "msa-client-id": "c"})");
    account[QStringLiteral("profile")] = parsed(profile);
    return account;
}

// A failing QCOMPARE returns from this helper only: the test is marked as failed, but the caller
// goes on with its next line.
void compareTokens(const Token& read, const Token& written)
{
    QCOMPARE(read.token, written.token);
    QCOMPARE(read.refreshToken, written.refreshToken);
    // Compared as JSON because the C++ number type may change on the way: the int 3600 and a
    // double 3600 are the same JSON number.
    QCOMPARE(QJsonObject::fromVariantMap(read.extra), QJsonObject::fromVariantMap(written.extra));
    // Whole seconds only.
    QCOMPARE(read.issuedAt.toSecsSinceEpoch(), written.issuedAt.toSecsSinceEpoch());
    // The comparison in seconds cannot see leftover milliseconds, so their absence is tested
    // separately.
    QCOMPARE(read.issuedAt.time().msec(), 0);
    QCOMPARE(read.expiresAt.toSecsSinceEpoch(), written.expiresAt.toSecsSinceEpoch());
    QCOMPARE(read.validity, Validity::Unconfirmed);
}

}  // namespace

class AccountDataTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;

private Q_SLOTS:
    // Qt Test runs this once before the test functions; the test of the https addresses uses a
    // skin under this host.
    void initTestCase() { m_environment.addresses.texturesUrl = QStringLiteral("https://textures.minecraft.net"); }

    void anMsaAccountRoundTrips()
    {
        const AccountData written = msaAccount();
        // Starts from a fresh object, so the filled-in texts found in it later can only come from
        // the stored form.
        AccountData read;
        QVERIFY(read.resumeStateFromV3(written.saveState()));

        QCOMPARE(read.type, AccountType::MSA);
        QCOMPARE(read.msaClientId, written.msaClientId);
        compareTokens(read.msaToken, written.msaToken);
        compareTokens(read.userToken, written.userToken);
        compareTokens(read.xstsToken, written.xstsToken);
        compareTokens(read.gameToken, written.gameToken);
        // From here on the profile: texts and image bytes must survive, while the Confirmed states
        // must not.
        QCOMPARE(read.profileId(), written.profileId());
        QCOMPARE(read.profileName(), QStringLiteral("Steve"));
        QCOMPARE(read.profile.skin.url, written.profile.skin.url);
        QCOMPARE(read.profile.skin.variant, QStringLiteral("SLIM"));
        QCOMPARE(read.profile.skin.data, QByteArray("png"));
        QCOMPARE(read.profile.capes.keys(), QStringList({"a", "b"}));
        QCOMPARE(read.profile.capes.value("a").data, QByteArray("cape"));
        QCOMPARE(read.profile.capes.value("b").alias, QStringLiteral("Bee"));
        QCOMPARE(read.profile.currentCape, QStringLiteral("b"));
        QCOMPARE(read.profile.validity, Validity::Unconfirmed);
        QCOMPARE(read.validity, Validity::Unconfirmed);
        // The run-time fields are never stored.
        QVERIFY(read.internalId.isEmpty());
        QVERIFY(read.errorText.isEmpty());
        QCOMPARE(read.networkError, 0);
        QCOMPARE(read.accountState, AccountState::Unchecked);
    }

    void storedFormOfAnMsaAccount()
    {
        const QJsonObject stored = msaAccount().saveState();
        // QJsonObject::keys() is sorted, so the expected list is alphabetical; a newly stored
        // field must be added at its place in that order.
        QCOMPARE(stored.keys(), QStringList({"msa", "msa-client-id", "profile", "type", "utoken", "xrp-mc", "ygg"}));
        QCOMPARE(stored["type"].toString(), QStringLiteral("MSA"));
        // The instant is a JSON number in whole seconds, with the 999 ms cut off.
        QCOMPARE(stored["msa"].toObject()["iat"], QJsonValue(1700000000));
        QCOMPARE(stored["msa"].toObject()["refresh_token"].toString(), QStringLiteral("refresh"));
        const QJsonObject profile = stored["profile"].toObject();
        // JSON has no byte type, so the image bytes are stored as encoded text; the round trip
        // above gets the same bytes back.
        QCOMPARE(profile["skin"].toObject()["data"].toString(), QStringLiteral("cG5n"));
        // Capes in ascending order of id; "data" only where there is some.
        const QJsonArray capes = profile["capes"].toArray();
        QCOMPARE(capes.at(0).toObject()["id"].toString(), QStringLiteral("a"));
        QVERIFY(capes.at(0).toObject().contains("data"));
        QVERIFY(!capes.at(1).toObject().contains("data"));
    }

    void anOfflineAccountStoresItsGameTokenAndProfileOnly()
    {
        AccountData offline = msaAccount();
        // Only the type changes and all four tokens stay filled, so keys missing below were left
        // out because of the type, not because they were empty.
        offline.type = AccountType::Offline;
        const QJsonObject stored = offline.saveState();
        QCOMPARE(stored.keys(), QStringList({"profile", "type", "ygg"}));
        QCOMPARE(stored["type"].toString(), QStringLiteral("Offline"));

        AccountData read;
        QVERIFY(read.resumeStateFromV3(stored));
        QCOMPARE(read.type, AccountType::Offline);
        // The access token is the text of the game token, stored under "ygg".
        QCOMPARE(read.accessToken(), QStringLiteral("game"));
        QCOMPARE(read.profileName(), QStringLiteral("Steve"));
    }

    // A token is stored only if it is persistent and has text. The refresh text is empty in all
    // rows, so it cannot be the reason for storing one.
    void tokensWithoutTextsAreNotStored_data()
    {
        QTest::addColumn<bool>("persistent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        // The helper always sets both instants; they alone do not make a token worth storing.
        QTest::newRow("instants only") << true << "" << false;
        QTest::newRow("not persistent") << false << "msa" << false;
        QTest::newRow("with text") << true << "msa" << true;
    }
    void tokensWithoutTextsAreNotStored()
    {
        QFETCH(bool, persistent);
        QFETCH(QString, text);
        QFETCH(bool, stored);
        AccountData data;
        data.msaToken = token(text, QString(), {});
        // Set after the assignment above, which replaces the whole token and would overwrite the
        // flag.
        data.msaToken.persistent = persistent;
        QCOMPARE(data.saveState().contains("msa"), stored);
    }

    // In the issuedAt column -1 means that no valid instant was read. A bad instant costs only the
    // instant, while a bad type makes the account unreadable.
    void readsStoredValues_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("gameToken");
        QTest::addColumn<qint64>("issuedAt");

        // The exact text "offline" is read as "0"; the next row shows that the match is
        // case-sensitive, since "Offline" stays as it is.
        QTest::newRow("offline game token") << QByteArray(R"({"type": "Offline", "ygg": {"token": "offline"}})") << true << "0" << -1ll;
        QTest::newRow("capitalised offline") << QByteArray(R"({"type": "Offline", "ygg": {"token": "Offline"}})") << true << "Offline"
                                             << -1ll;
        // The fraction is cut: 1700000000.9 gives 1700000000, not 1700000001.
        QTest::newRow("fraction of a second") << QByteArray(R"({"type": "MSA", "ygg": {"token": "t", "iat": 1700000000.9}})") << true << "t"
                                              << 1700000000ll;
        // Digits in a string do not count as a number; the token is still read, without its
        // instant.
        QTest::newRow("instant as text") << QByteArray(R"({"type": "MSA", "ygg": {"token": "t", "iat": "1700000000"}})") << true << "t"
                                         << -1ll;
        // 1e300 is far beyond a 64-bit integer, whose limit is near 9.2e18, so it must be dropped
        // before any conversion.
        QTest::newRow("instant out of any range")
            << QByteArray(R"({"type": "MSA", "ygg": {"token": "t", "iat": 1e300}})") << true << "t" << -1ll;
        QTest::newRow("lower-case type") << QByteArray(R"({"type": "msa"})") << false << "" << -1ll;
        // The token "t" is there, but the expected text is empty: without a type nothing is taken
        // over.
        QTest::newRow("no type") << QByteArray(R"({"ygg": {"token": "t"}})") << false << "" << -1ll;
    }
    void readsStoredValues()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(QString, gameToken);
        QFETCH(qint64, issuedAt);

        // Must be registered before the call that logs; the test also fails if the message never
        // comes. One pattern covers both the missing and the unknown type.
        if (!readable)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to parse account data: type is (missing|not recognized)\\."));
        AccountData data;
        QCOMPARE(data.resumeStateFromV3(QJsonDocument::fromJson(json).object()), readable);
        QCOMPARE(data.accessToken(), gameToken);
        // An invalid date has no meaningful count of seconds, so it is mapped to the -1 of the
        // rows.
        QCOMPARE(data.gameToken.issuedAt.isValid() ? data.gameToken.issuedAt.toSecsSinceEpoch() : -1, issuedAt);
    }

    // An empty id column means that the profile was rejected as a whole; each such row names the
    // warning it must cause.
    void readsTheProfile_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("currentCape");

        // A valid skin shared by most rows, so that each of them differs only in the part it is
        // about.
        const char* skin = R"("skin": {"id": "s", "url": "u", "variant": "CLASSIC"})";
        // A missing array rejects the profile, while the empty array in the next row is accepted.
        QTest::newRow("no capes") << QByteArray("{\"id\": \"p\", \"name\": \"n\", ") + skin + "}"
                                  << "capes is not an array!"
                                  << ""
                                  << "";
        QTest::newRow("empty capes") << QByteArray("{\"id\": \"p\", \"name\": \"n\", \"capes\": [], ") + skin + "}"
                                     << ""
                                     << "p"
                                     << "";
        // The current cape "x" is not among the owned ones: the choice is dropped without a
        // warning and the rest of the profile stays.
        QTest::newRow("current cape not owned")
            << QByteArray(R"({"id": "p", "name": "n", "cape": "x", "capes": [{"id": "c", "url": "u", "alias": "A"}], )") + skin + "}"
            << ""
            << "p"
            << "";
        QTest::newRow("current cape owned")
            << QByteArray(R"({"id": "p", "name": "n", "cape": "c", "capes": [{"id": "c", "url": "u", "alias": "A"}], )") + skin + "}"
            << ""
            << "p"
            << "c";
        // The id is present, yet an empty one is expected: a profile is not taken over in part.
        QTest::newRow("name missing") << QByteArray("{\"id\": \"p\", ") + skin + ", \"capes\": []}"
                                      << "mandatory profile attributes are missing or of unexpected type"
                                      << ""
                                      << "";
        // The number 5 where text belongs rejects the whole profile, not just the image.
        QTest::newRow("skin data of another type") << QByteArray(R"({"id": "p", "name": "n", "capes": [],)"
                                                                 R"("skin": {"id": "s", "url": "u", "variant": "CLASSIC", "data": 5}})")
                                                   << "skin data is something unexpected"
                                                   << ""
                                                   << "";
    }
    void readsTheProfile()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, warning);
        QFETCH(QString, id);
        QFETCH(QString, currentCape);

        // Only rows that name a warning register one, because a registered message that never
        // appears fails the row.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        AccountData data;
        // Reading succeeds in every row: a rejected profile does not make the account unreadable.
        QVERIFY(data.resumeStateFromV3(withProfile(profile)));
        QCOMPARE(data.profileId(), id);
        QCOMPARE(data.profile.currentCape, currentCape);
        // Without a profile the account counts as Absent; with one it is Unconfirmed until checked
        // again.
        QCOMPARE(data.validity, id.isEmpty() ? Validity::Absent : Validity::Unconfirmed);
    }

    void texturesOfTheGameVendorAreReadBackOverHttps()
    {
        AccountData data;
        // The skin lies under the configured textures host and the cape under another, both with
        // http, so one read shows both outcomes.
        const char* profile = R"({"id": "p", "name": "n",)"
                              "\"skin\": {\"id\": \"s\", \"url\": \"http://textures.minecraft.net/texture/abc\", \"variant\": \"CLASSIC\"},"
                              "\"capes\": [{\"id\": \"c\", \"url\": \"http://other.example.org/texture/c\", \"alias\": \"A\"}]}";
        QVERIFY(data.resumeStateFromV3(withProfile(profile)));
        QCOMPARE(data.profile.skin.url, QStringLiteral("https://textures.minecraft.net/texture/abc"));
        // An address on another host keeps its scheme.
        QCOMPARE(data.profile.capes.value("c").url, QStringLiteral("http://other.example.org/texture/c"));
    }

    void statusTexts()
    {
        AccountData data;
        // A fresh account has no profile name, so a fixed text takes its place.
        QCOMPARE(data.profileName(), QStringLiteral("No Minecraft profile"));
        QCOMPARE(getAccountStatus(AccountState::Ready), QStringLiteral("Ready"));
        QCOMPARE(getAccountStatus(AccountState::Gone), QStringLiteral("Gone"));
        // The cast makes a state from a bare number; one without its own text must fall back to
        // "Unknown".
        QCOMPARE(getAccountStatus(AccountState(8)), QStringLiteral("Unknown"));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(AccountDataTest)
#include "AccountDataTest.moc"
