/*
 * Checks the free functions of Net that classify network errors, read Retry-After values, parse
 * HTTP dates and judge redirects and addresses. Most checks come in pairs: a _data slot fills a
 * table, and Qt Test runs the slot of the same name once for each row, which fetches its columns
 * by name. The functions are called directly, so neither a server nor a running request is
 * involved, and the slots share no state.
 */
#include "net/NetUtils.h"

#include <QTest>

class NetUtilsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Server errors also count as application errors, refusals such as 404 count as application
    // errors only, and failures without an HTTP answer, such as a failed host lookup, count as
    // neither.
    void errorKinds_data()
    {
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("application");
        QTest::newRow("internal server error") << QNetworkReply::InternalServerError << true << true;
        QTest::newRow("access denied") << QNetworkReply::ContentAccessDenied << true << true;
        QTest::newRow("unknown server error") << QNetworkReply::UnknownServerError << true << true;
        QTest::newRow("not found") << QNetworkReply::ContentNotFoundError << false << true;
        QTest::newRow("authentication required") << QNetworkReply::AuthenticationRequiredError << false << true;
        QTest::newRow("proxy authentication required") << QNetworkReply::ProxyAuthenticationRequiredError << false << true;
        QTest::newRow("invalid operation") << QNetworkReply::ProtocolInvalidOperationError << false << true;
        QTest::newRow("host not found") << QNetworkReply::HostNotFoundError << false << false;
        QTest::newRow("timeout") << QNetworkReply::TimeoutError << false << false;
        QTest::newRow("no error") << QNetworkReply::NoError << false << false;
    }
    void errorKinds()
    {
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(bool, server);
        QFETCH(bool, application);
        QCOMPARE(Net::isServerError(error), server);
        QCOMPARE(Net::isApplicationError(error), application);
    }

    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("seconds");  // -1: no usable wait
        QTest::newRow("seconds") << QByteArray("5") << qint64(5);
        QTest::newRow("padded") << QByteArray("  7 ") << qint64(7);
        QTest::newRow("zero") << QByteArray("0") << qint64(-1);
        QTest::newRow("negative") << QByteArray("-3") << qint64(-1);
        QTest::newRow("word") << QByteArray("soon") << qint64(-1);
        // With the reference time of 07:28:00 used below, 07:28:30 gives a wait of 30 seconds. The
        // next row lies 30 seconds before it and gives no wait.
        QTest::newRow("date ahead") << QByteArray("Wed, 21 Oct 2015 07:28:30 GMT") << qint64(30);
        QTest::newRow("date behind") << QByteArray("Wed, 21 Oct 2015 07:27:30 GMT") << qint64(-1);
        QTest::newRow("malformed date") << QByteArray("Wednesday soon GMT") << qint64(-1);
    }
    void retryAfter()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, seconds);
        // A fixed time in place of the clock keeps the date rows repeatable.
        const QDateTime now(QDate(2015, 10, 21), QTime(7, 28, 0), Qt::UTC);
        const auto wait = Net::retryAfterSeconds(value, now);
        // An empty result becomes -1, the table's way of writing a value that gives no wait.
        QCOMPARE(wait.value_or(-1), seconds);
    }

    void httpDatesAreEnglishAndUtc()
    {
        // Under a German default locale, a parser that used the default would look for German day
        // and month names. The default is process-wide, so it is put back before the first check,
        // because a failing QVERIFY leaves the slot at once.
        QLocale::setDefault(QLocale(QLocale::German));
        const QDateTime date = Net::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT");
        QLocale::setDefault(QLocale::c());
        QVERIFY(date.isValid());
        // This is the date's Unix time when read as UTC; a reading in local time would be off by
        // the zone's offset.
        QCOMPARE(date.toSecsSinceEpoch(), 784111777);
        QVERIFY(!Net::parseHttpDate("06.11.1994").isValid());
    }

    // Targets must be http or https, and a request that began on https may not drop to http.
    void redirects_data()
    {
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<QUrl>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https to https") << QUrl("https://a.example/x") << QUrl("https://b.example/y") << true;
        QTest::newRow("http to https") << QUrl("http://a.example/x") << QUrl("https://a.example/x") << true;
        QTest::newRow("http to http") << QUrl("http://a.example/x") << QUrl("http://b.example/y") << true;
        QTest::newRow("https to http") << QUrl("https://a.example/x") << QUrl("http://a.example/x") << false;
        // Loopback earns no exception here, although the table for isSafeForSecrets accepts it
        // over plain http.
        QTest::newRow("https to loopback http") << QUrl("https://a.example/x") << QUrl("http://127.0.0.1/x") << false;
        QTest::newRow("to a local file") << QUrl("http://a.example/x") << QUrl("file:///etc/passwd") << false;
        QTest::newRow("to ftp") << QUrl("http://a.example/x") << QUrl("ftp://a.example/x") << false;
    }
    void redirects()
    {
        QFETCH(QUrl, from);
        QFETCH(QUrl, to);
        QFETCH(bool, allowed);
        QCOMPARE(Net::isAllowedRedirect(from, to), allowed);
    }

    void safeForSecrets_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("safe");
        QTest::newRow("https") << QUrl("https://api.example/v2") << true;
        QTest::newRow("http") << QUrl("http://api.example/v2") << false;
        QTest::newRow("loopback") << QUrl("http://127.0.0.1:8080/v2") << true;
        QTest::newRow("other loopback") << QUrl("http://127.1.2.3/v2") << true;
        QTest::newRow("loopback v6") << QUrl("http://[::1]:8080/v2") << true;
        QTest::newRow("localhost") << QUrl("http://localhost/v2") << true;
        QTest::newRow("private network") << QUrl("http://192.168.1.2/v2") << false;
        // This is an ordinary DNS name that could resolve anywhere, so comparing only the start of
        // the host text would give the wrong answer.
        QTest::newRow("host named like loopback") << QUrl("http://127.0.0.1.example/v2") << false;
    }
    void safeForSecrets()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, safe);
        QCOMPARE(Net::isSafeForSecrets(url), safe);
    }
};

QTEST_GUILESS_MAIN(NetUtilsTest)
#include "NetUtilsTest.moc"
