/*
 * Checks that ApplicationMessage turns into an exact JSON text and reads that text back into the
 * same command, arguments and deadline. Each test is a pair of slots: the one ending in _data
 * fills a table, and its partner runs once per row and fetches the columns by name. The first pair
 * goes both ways, the second feeds objects with missing or wrongly typed members, and the third
 * expects an error whose beginning is known.
 */
#include "app/ApplicationMessage.h"

#include <QTest>

using Arguments = QHash<QString, QString>;
// The alias keeps the comma between the two template arguments out of the macro, which would
// otherwise take it for two macro arguments.
Q_DECLARE_METATYPE(Arguments)

class ApplicationMessageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The running copy may be of another build: the bytes are the contract.
    void serializesCompactWithSortedKeys_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Arguments>("args");
        QTest::addColumn<qint64>("deadline");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("activate") << "activate" << Arguments{} << qint64(0) << QByteArray("{\"args\":{},\"command\":\"activate\"}");
        QTest::newRow("import") << "import" << Arguments{{"url", "file:///home/a b.zip"}} << qint64(0)
                                << QByteArray("{\"args\":{\"url\":\"file:///home/a b.zip\"},\"command\":\"import\"}");
        QTest::newRow("launch") << "launch"
                                << Arguments{{"world", "W"}, {"id", "Alpha"}, {"offline_name", "Ünï"}, {"offline_enabled", "true"}}
                                << qint64(0)
                                << QByteArray(
                                       "{\"args\":{\"id\":\"Alpha\",\"offline_enabled\":\"true\",\"offline_name\":\"Ünï\",\"world\":\"W\"},"
                                       "\"command\":\"launch\"}");
        // A deadline of 0 is left out of the text, as the rows above show. This one is larger than
        // 32 bits can hold and must appear with all its digits.
        QTest::newRow("with its sender's deadline") << "activate" << Arguments{} << qint64(987654321012)
                                                    << QByteArray("{\"args\":{},\"command\":\"activate\",\"deadline\":987654321012}");
    }
    void serializesCompactWithSortedKeys()
    {
        QFETCH(QString, command);
        QFETCH(Arguments, args);
        QFETCH(qint64, deadline);
        QFETCH(QByteArray, body);

        const ApplicationMessage message{command, args, deadline};
        QCOMPARE(message.serialize(), body);
        // Starts from values unlike the expected ones, so a member that parse() fails to set is
        // noticed. Where the body has no deadline, the 5 must become 0.
        ApplicationMessage read{QStringLiteral("old"), {}, 5};
        QVERIFY(read.parse(body));
        QCOMPARE(read.command, command);
        QCOMPARE(read.args, args);
        QCOMPARE(read.deadline, deadline);
    }

    void readsWhatItCanOfOddObjects_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Arguments>("args");

        // An argument that is not a text keeps its key but loses its value: 25565 is read as an
        // empty string.
        QTest::newRow("number argument") << QByteArray("{\"command\":\"launch\",\"args\":{\"id\":\"A\",\"port\":25565}}") << "launch"
                                         << Arguments{{"id", "A"}, {"port", ""}};
        QTest::newRow("no command") << QByteArray("{\"args\":{\"url\":\"x\"}}") << "" << Arguments{{"url", "x"}};
        QTest::newRow("command not a text") << QByteArray("{\"command\":7}") << "" << Arguments{};
        QTest::newRow("args not an object") << QByteArray("{\"command\":\"activate\",\"args\":[\"x\"]}") << "activate" << Arguments{};
        QTest::newRow("other members ignored") << QByteArray("{\"command\":\"activate\",\"extra\":1}") << "activate" << Arguments{};
    }
    void readsWhatItCanOfOddObjects()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, command);
        QFETCH(Arguments, args);

        // Earlier arguments never leak into the next message.
        ApplicationMessage message{QStringLiteral("old"), {{"stale", "1"}}};
        QVERIFY(message.parse(body));
        QCOMPARE(message.command, command);
        QCOMPARE(message.args, args);
    }

    void refusesWhatIsNoObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        QTest::newRow("array") << QByteArray("[\"activate\"]") << "ApplicationMessage is not an object";
        QTest::newRow("not JSON") << QByteArray("activate") << "ApplicationMessage: Error parsing JSON at: ";
        QTest::newRow("cut short") << QByteArray("{\"args\":{},\"comm") << "ApplicationMessage: Error parsing JSON at: ";
        // Zero bytes count as a parse error, not as a message without content.
        QTest::newRow("empty") << QByteArray() << "ApplicationMessage: Error parsing JSON at: ";
    }
    void refusesWhatIsNoObject()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);

        ApplicationMessage message;
        const auto parsed = message.parse(body);
        QVERIFY(!parsed);
        // Only the beginning is compared, because details may follow it; the full error is printed
        // on failure.
        QVERIFY2(parsed.error().startsWith(error), qPrintable(parsed.error()));
    }
};

QTEST_GUILESS_MAIN(ApplicationMessageTest)
#include "ApplicationMessageTest.moc"
