/*
 * Drives McResolver against name tables held in memory and checks both its answer and the
 * questions it asked. A row sets what every service query returns; the resolver then looks up a
 * host, either the one from a service record or the domain itself, and ends with succeeded or
 * failed, followed in both cases by a finished that the test waits for. The fake is shared with
 * the resolver, so its lists of asked names can be read afterwards.
 */
#include "servers/McResolver.h"

#include "FakeMcLookups.h"

#include "../tasks/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

using Records = QList<ServerLookup::Record>;

class McResolverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolves_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("serviceError");
        QTest::addColumn<Records>("records");
        // Both lists of questions are compared whole and in order, so one query too many fails a
        // row as surely as a missing one.
        QTest::addColumn<QStringList>("askedServices");
        QTest::addColumn<QStringList>("askedHosts");
        // The address and port resolved, or the reason of the failure.
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("logged");

        const QStringList playService{"_minecraft._tcp.play.example.org"};
        QTest::newRow("service record names another host and port")
            << "play.example.org" << QString() << Records{{"node.example.net", 25600, 0, 5}, {"play.example.org", 25601, 0, 5}}
            << playService << QStringList{"node.example.net"} << "127.0.0.3" << 25600 << QString();
        QTest::newRow("no service record") << "play.example.org" << QString() << Records{} << playService << QStringList{"play.example.org"}
                                           << "127.0.0.2" << 25565 << "Warning: no SRV entries found for domain, trying A record lookup";
        // A failed service query is no failure of the whole: the domain itself is looked up and
        // the given port kept. Only the log line differs from an empty answer.
        QTest::newRow("service lookup fails") << "play.example.org"
                                              << "Non existent domain" << Records{} << playService << QStringList{"play.example.org"}
                                              << "127.0.0.2" << 25565
                                              << "Warning: SRV record lookup failed (Non existent domain), trying A record lookup";
        // Nothing to ask a name server for: no query leaves the machine.
        const Records elsewhere{{"node.example.net", 1, 0, 0}};
        // The records offered here would lead to another host and port 1, so a resolver that asked
        // for them would show it in the address as well as in the list of questions.
        QTest::newRow("IPv4 literal") << "127.0.0.1" << QString() << elsewhere << QStringList{} << QStringList{"127.0.0.1"} << "127.0.0.1"
                                      << 25565 << "Warning: SRV record lookup failed (";
        QTest::newRow("IPv6 literal") << "::1" << QString() << elsewhere << QStringList{} << QStringList{"::1"} << "::1" << 25565
                                      << "Warning: SRV record lookup failed (";
        // The name is recognised whatever its letter case, but handed on to the host lookup as it
        // was written.
        QTest::newRow("localhost") << "LocalHost" << QString() << elsewhere << QStringList{} << QStringList{"LocalHost"} << "127.0.0.1"
                                   << 25565 << "trying A record lookup";
        // An empty address marks a row that has to fail; the port is then not looked at, and the
        // last column is the reason that failed carries.
        QTest::newRow("host unknown") << "gone.example.org"
                                      << "Non existent domain" << Records{} << QStringList{"_minecraft._tcp.gone.example.org"}
                                      << QStringList{"gone.example.org"} << QString() << 0 << "A record lookup failed";
        // The lookup itself succeeds here but brings no address, which gets a reason of its own.
        QTest::newRow("host without addresses") << "empty.example.org"
                                                << "Non existent domain" << Records{} << QStringList{"_minecraft._tcp.empty.example.org"}
                                                << QStringList{"empty.example.org"} << QString() << 0 << "No A entries found for domain";
    }
    void resolves()
    {
        QFETCH(QString, domain);
        QFETCH(QString, serviceError);
        QFETCH(Records, records);
        QFETCH(QStringList, askedServices);
        QFETCH(QStringList, askedHosts);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, logged);

        auto lookups = std::make_shared<FakeMcLookups>();
        lookups->serviceError = serviceError;
        lookups->serviceRecords = records;
        // gone.example.org is left out so that its lookup fails, while empty.example.org is
        // present with an empty list and resolves to nothing.
        lookups->hosts = {
            {"play.example.org", {QHostAddress("127.0.0.2")}}, {"node.example.net", {QHostAddress("127.0.0.3"), QHostAddress("127.0.0.4")}},
            {"127.0.0.1", {QHostAddress("127.0.0.1")}},        {"::1", {QHostAddress("::1")}},
            {"LocalHost", {QHostAddress("127.0.0.1")}},        {"empty.example.org", {}},
        };
        LogCapture log;
        McResolver resolver(nullptr, domain, 25565, lookups);
        // The spies are in place before ping, so no signal can slip by.
        QSignalSpy succeeded(&resolver, &McResolver::succeeded);
        QSignalSpy failed(&resolver, &McResolver::failed);
        QSignalSpy finished(&resolver, &McResolver::finished);
        resolver.ping();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(lookups->askedServices, askedServices);
        QCOMPARE(lookups->askedHosts, askedHosts);
        if (address.isEmpty()) {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().at(0).toString(), logged);
            QCOMPARE(log.count(QtDebugMsg, "DNS resolver error:"), 1);
            return;
        }
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(succeeded.first().at(0).toString(), address);
        QCOMPARE(succeeded.first().at(1).toInt(), port);
        // Rows that follow a service record expect no particular log line and leave this text
        // empty.
        if (!logged.isEmpty())
            QCOMPARE(log.count(QtDebugMsg, logged), 1);
    }
};

QTEST_GUILESS_MAIN(McResolverTest)
#include "McResolverTest.moc"
