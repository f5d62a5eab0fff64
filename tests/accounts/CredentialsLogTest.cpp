/*
 * Checks that CredentialsLog::redacted blanks the values of secret keys in server answers while
 * the rest stays readable, both for raw bytes and for a token's extra fields. The rows feed one
 * comparison with whole JSON, form text, quoted pairs and input cut off in the middle. A last test
 * pins the logging category's name and default level.
 */
#include "accounts/CredentialsLog.h"

#include <QTest>

class CredentialsLogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void redactsSecretValues_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("redacted");

        // Whole JSON is written anew, compact and with sorted keys: "DisplayClaims" comes out
        // before "Token" although the input has them the other way round. Expected strings for
        // valid JSON must have that form.
        QTest::newRow("xbox token") << QByteArray(R"({"Token": "eyJ.a.b", "DisplayClaims": {"xui": [{"uhs": "42"}]}})")
                                    << R"({"DisplayClaims":{"xui":[{"uhs":"42"}]},"Token":"<redacted>"})";
        QTest::newRow("token answer")
            << QByteArray(R"({"access_token": "a", "refresh_token": "r", "id_token": "i", "expires_in": 3600})")
            << R"({"access_token":"<redacted>","expires_in":3600,"id_token":"<redacted>","refresh_token":"<redacted>"})";
        // Keys match at any depth and in any case, so "CODE" is redacted. "user_code" stays, so a
        // match on the ending "code" alone would fail here.
        QTest::newRow("nested and in arrays") << QByteArray(R"([{"x": {"device_code": "d", "user_code": "ABCD"}}, {"CODE": "c"}])")
                                              << R"([{"x":{"device_code":"<redacted>","user_code":"ABCD"}},{"CODE":"<redacted>"}])";
        QTest::newRow("no secrets") << QByteArray(R"({"error": "authorization_pending", "token_type": "Bearer"})")
                                    << R"({"error":"authorization_pending","token_type":"Bearer"})";
        QTest::newRow("form answer") << QByteArray("access_token=abc&state=s&code=c0de")
                                     << "access_token=<redacted>&state=s&code=<redacted>";
        // This does not parse, so order and spacing stay as they came. The first value holds a
        // space, "=" and ";", none of which may end it; the last has no closing quote, so its
        // redaction runs to the end of the input.
        QTest::newRow("cut-off JSON") << QByteArray("{\"xtoken\": \"XBL3.0 x=1;secret\", \"access_token\" : \"abc")
                                      << "{\"xtoken\": \"<redacted>\", \"access_token\" : \"<redacted>";
        QTest::newRow("single-quoted after a quoted key")
            << QByteArray(R"({"code":'SECRET', "state": 's'})") << R"({"code":'<redacted>', "state": 's'})";
        QTest::newRow("single-quoted after a bare key") << QByteArray("code='SECRET' state='s'") << "code='<redacted>' state='s'";
        // A value ends at the kind of quote that opened it. Stopping at the inner double quote
        // would leave the tail b' in the log.
        QTest::newRow("single-quoted with a double quote inside") << QByteArray(R"(token='a"b' x=1)") << "token='<redacted>' x=1";
        QTest::newRow("double-quoted with a single quote inside") << QByteArray(R"(token="a'b" x=1)") << R"(token="<redacted>" x=1)";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void redactsSecretValues()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, redacted);
        QCOMPARE(CredentialsLog::redacted(answer), redacted);
    }

    void redactsTokenExtras()
    {
        const QVariantMap extra = {{QStringLiteral("access_token"), QStringLiteral("a")}, {QStringLiteral("ext_expires_in"), 3600}};
        QCOMPARE(CredentialsLog::redacted(extra), QStringLiteral(R"({"access_token":"<redacted>","ext_expires_in":3600})"));
    }

    void theCategoryIsQuietByDefault()
    {
        QCOMPARE(authCredentials().categoryName(), "launcher.auth.credentials");
        // These hold for the built-in default; a QT_LOGGING_RULES setting that enables the
        // category would fail them.
        QVERIFY(!authCredentials().isDebugEnabled());
        QVERIFY(!authCredentials().isInfoEnabled());
        QVERIFY(authCredentials().isWarningEnabled());
    }
};

QTEST_GUILESS_MAIN(CredentialsLogTest)
#include "CredentialsLogTest.moc"
