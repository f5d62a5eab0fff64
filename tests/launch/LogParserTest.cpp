/*
 * Feeds a LogParser one line at a time and checks what comes back. Text goes in through
 * appendLine() and items come out of parseAvailable(), which gives nothing while a log4j event is
 * still open. A complete event that lacks a required part sets getError() instead, and
 * takeHeldText() then removes its text so that reading can go on. guessLevel() needs no parser and
 * is tested by itself. Each test run makes its own parser, so no state passes from one to the
 * next.
 */
#include "launch/LogParser.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Gives a readable marker for any other kind of item. std::get would throw here, while this lets
// the comparison fail and show both texts.
QString plainText(const LogParser::ParsedItem& item)
{
    const auto* text = std::get_if<LogParser::PlainText>(&item);
    return text ? text->message : QStringLiteral("<not plain text>");
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name without that ending then runs once for each row.
class LogParserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eventOverSeveralLines()
    {
        LogParser parser;
        const QStringList lines{
            R"(<log4j:Event logger="net.minecraft.Client" timestamp="1700000000000" level="warn" thread="Render thread">)",
            "<log4j:Message><![CDATA[first", "second]]></log4j:Message>", "</log4j:Event>"};
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            parser.appendLine(lines.at(i));
            QVERIFY(parser.parseAvailable().isEmpty());
            QVERIFY(!parser.getError());
        }
        parser.appendLine(lines.last());
        const auto items = parser.parseAvailable();
        QCOMPARE(items.size(), 1);
        const auto& entry = std::get<LogParser::LogEntry>(items.first());
        QCOMPARE(entry.logger, QStringLiteral("net.minecraft.Client"));
        // The word "warn" gives the Warning level, while levelText keeps the attribute as it was
        // written.
        QCOMPARE(entry.level, MessageLevel(MessageLevel::Warning));
        QCOMPARE(entry.levelText, QStringLiteral("warn"));
        QCOMPARE(entry.thread, QStringLiteral("Render thread"));
        QCOMPARE(entry.timestamp.toMSecsSinceEpoch(), 1700000000000);
        // The line feed was in neither appended line: the parser puts it back where the two lines
        // meet.
        QCOMPARE(entry.message, QStringLiteral("first\nsecond"));
        // Items are handed out once, so a second call must not return the event again.
        QVERIFY(parser.parseAvailable().isEmpty());
    }

    // An absent timestamp is allowed and leaves the time invalid, unlike the blank one in
    // missingRequiredParts(), which is an error. An absent level counts as Info.
    void eventWithoutTimestampOrLevel()
    {
        LogParser parser;
        parser.appendLine(QStringLiteral(R"(<log4j:Event logger="L"><log4j:Message>m</log4j:Message></log4j:Event>)"));
        const auto items = parser.parseAvailable();
        QCOMPARE(items.size(), 1);
        const auto& entry = std::get<LogParser::LogEntry>(items.first());
        QVERIFY(!entry.timestamp.isValid());
        QCOMPARE(entry.level, MessageLevel(MessageLevel::Info));
    }

    // Upper case has to be recognised in the closing tags as well as in the opening ones.
    // Otherwise the event would stay open and the second call would return nothing.
    void eventNamesIgnoreCase()
    {
        LogParser parser;
        parser.appendLine(QStringLiteral(R"(<LOG4J:EVENT logger="L" timestamp="0">)"));
        QVERIFY(parser.parseAvailable().isEmpty());
        parser.appendLine(QStringLiteral("<LOG4J:MESSAGE>m</LOG4J:MESSAGE></LOG4J:EVENT>"));
        const auto items = parser.parseAvailable();
        QCOMPARE(items.size(), 1);
        QCOMPARE(std::get<LogParser::LogEntry>(items.first()).message, QStringLiteral("m"));
    }

    void notAnEvent_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "Loading 42 mods";
        QTest::newRow("method in brackets") << "\tat java.lang.Thread.<init>(Thread.java:1)";
        // The name only begins like that of an event. A test of the prefix alone would hold this
        // line and wait for a closing tag.
        QTest::newRow("longer element name") << R"(<log4j:Events logger="L">)";
        // XML requires quotes around the value, so this cannot be the start of an event and comes
        // back as text at once.
        QTest::newRow("not XML after the name") << R"(<log4j:Event logger=L>)";
        QTest::newRow("blank") << "   ";
    }
    void notAnEvent()
    {
        QFETCH(QString, line);
        LogParser parser;
        parser.appendLine(line);
        const auto items = parser.parseAvailable();
        QCOMPARE(items.size(), 1);
        // The line must come back unchanged, including the leading tab of one row and the three
        // spaces of another.
        QCOMPARE(plainText(items.first()), line);
        // A second line shows that nothing of the first is still held: it would be joined to the
        // rest or kept back with it.
        parser.appendLine(QStringLiteral("next"));
        QCOMPARE(plainText(parser.parseAvailable().value(0)), QStringLiteral("next"));
    }

    void missingRequiredParts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("logger") << R"(<log4j:Event timestamp="0"><log4j:Message>m</log4j:Message></log4j:Event>)"
                                << "log4j:Event Missing required attribute: logger";
        // The attribute is present but holds only a space, which counts as missing.
        QTest::newRow("timestamp") << R"(<log4j:Event logger="L" timestamp=" "><log4j:Message>m</log4j:Message></log4j:Event>)"
                                   << "log4j:Event Missing required attribute: timestamp";
        QTest::newRow("message") << R"(<log4j:Event logger="L" timestamp="0"></log4j:Event>)"
                                 << "log4j:Event Missing required attribute: message";
    }
    void missingRequiredParts()
    {
        QFETCH(QString, line);
        QFETCH(QString, error);
        LogParser parser;
        parser.appendLine(line);
        // The faulty event is not returned as an item; the error is the only sign of it, and its
        // text stays held until it is taken.
        QVERIFY(parser.parseAvailable().isEmpty());
        QVERIFY(parser.getError());
        QCOMPARE(parser.getError()->errMessage, error);
        // The offending event can be taken away, so that it is not read again.
        QCOMPARE(parser.takeHeldText(), line);
        parser.appendLine(QStringLiteral("after"));
        QCOMPARE(plainText(parser.parseAvailable().value(0)), QStringLiteral("after"));
        QVERIFY(!parser.getError());
    }

    // A time that no clock gives is no time: nothing may be computed from it.
    void insaneTimestampIsNoTime_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<bool>("valid");
        // Both extremes fit into 64 bits, so reading them as numbers succeeds and only a check of
        // the range can turn them away.
        QTest::newRow("lowest 64-bit number") << "-9223372036854775808" << false;
        QTest::newRow("highest 64-bit number") << "9223372036854775807" << false;
        QTest::newRow("before the year 1 of the other side") << "-253402300800000" << false;
        QTest::newRow("after the year 9999") << "253402300800000" << false;
        QTest::newRow("last millisecond of 9999") << "253402300799999" << true;
        // Negative times are not refused as such: -1000 is one second before the start of 1970.
        QTest::newRow("before 1970") << "-1000" << true;
    }
    void insaneTimestampIsNoTime()
    {
        QFETCH(QString, timestamp);
        QFETCH(bool, valid);
        LogParser parser;
        parser.appendLine(
            QStringLiteral(
                R"(<log4j:Event logger="a" timestamp="%1" level="INFO" thread="t"><log4j:Message>m</log4j:Message></log4j:Event>)")
                .arg(timestamp));
        // A time out of range costs the entry only its time: the event still arrives.
        const auto items = parser.parseAvailable();
        QCOMPARE(items.size(), 1);
        const auto& entry = std::get<LogParser::LogEntry>(items.first());
        QCOMPARE(entry.timestamp.isValid(), valid);
        if (valid)
            QCOMPARE(entry.timestamp.toMSecsSinceEpoch(), timestamp.toLongLong());
    }

    // Events that never end, one a line: the held text is read on from where the last line stopped, not
    // again from its start, so the output is parsed in time linear in its size.
    void unclosedEventsAreReadOnce()
    {
        // Opens an event and a message and closes neither, so the held text grows with each line
        // until the parser releases it. The line has 54 characters, 55 with a line feed, and 8000
        // of them make the 440 KB named below.
        const QString line = QStringLiteral(R"(<log4j:Event logger="a" timestamp="1"><log4j:Message>m)");
        LogParser parser;
        qsizetype released = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 8000; ++i) {
            parser.appendLine(line);
            for (const LogParser::ParsedItem& item : parser.parseAvailable())
                released += plainText(item).size();
        }
        // Taken before the rest is fetched, so that it covers only the appending and parsing.
        const qint64 elapsed = timer.elapsed();
        // Text still held at the end counts too. Line feeds between joined lines can add to the
        // sum, so the check below sets a lower bound: 8000 * 54 = 432000 characters.
        released += parser.takeHeldText().size();
        // Every line comes back as text.
        QVERIFY(released >= 8000 * line.size());
        // Read once, the 440 KB take a few milliseconds; read again for every line they took seconds.
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    void heldEventIsReleasedPastTheLimit()
    {
        LogParser parser;
        parser.appendLine(QStringLiteral(R"(<log4j:Event logger="L" timestamp="0">)"));
        const QString filler(4096, u'x');
        QList<LogParser::ParsedItem> items;
        // Stops at the first release. The bound of 20 fillers, 81920 characters, ends the loop if
        // nothing is ever released.
        for (int i = 0; i < 20 && items.isEmpty(); ++i) {
            parser.appendLine(filler);
            items = parser.parseAvailable();
        }
        // The whole event comes out as one item, opening tag included, and not before it has grown
        // longer than the limit.
        QCOMPARE(items.size(), 1);
        const QString released = plainText(items.first());
        QVERIFY(released.startsWith(QStringLiteral("<log4j:Event")));
        QVERIFY(released.size() > LogParser::heldTextLimit);
        // After the release the parser must not go on waiting for the closing tag, or this line
        // would be held as well.
        parser.appendLine(QStringLiteral("after"));
        QCOMPARE(plainText(parser.parseAvailable().value(0)), QStringLiteral("after"));
    }

    void levelGuess_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("level");
        // As the previous level it leaves nothing to continue; as the expected one it means that
        // the line showed no level.
        const int unknown = 0;
        QTest::newRow("bracketed warn") << "[12:00:00] [main/WARN]: x" << unknown << int(MessageLevel::Warning);
        QTest::newRow("bracketed unknown word") << "[12:00:00] [main/LOUD]: x" << unknown << unknown;
        // The thread name itself contains a closing bracket, so the name cannot be taken to end at
        // the first one.
        QTest::newRow("thread with a bracket") << "[12:00:00] [Worker]x/ERROR]: y" << unknown << int(MessageLevel::Error);
        // This row and the next two leave the time, the thread and the level empty in turn. With
        // any of them empty, the bracketed form does not count.
        QTest::newRow("empty time") << "[] [main/ERROR]: y" << unknown << unknown;
        QTest::newRow("empty thread") << "[12:00:00] [/ERROR]: y" << unknown << unknown;
        QTest::newRow("empty level") << "[12:00:00] [main/]: y" << unknown << unknown;
        QTest::newRow("unclosed level") << "[12:00:00] [main/ERROR" << unknown << unknown;
        // Without a thread and a slash the bracketed form does not match, and the plain [INFO]
        // marker decides.
        QTest::newRow("no thread, old marker") << "[12:00:00] [INFO] y" << unknown << int(MessageLevel::Info);
        QTest::newRow("old info") << "2013 [INFO] x" << unknown << int(MessageLevel::Info);
        QTest::newRow("old warning") << "2013 [WARNING] x" << unknown << int(MessageLevel::Warning);
        QTest::newRow("debug") << "2013 [DEBUG] x" << unknown << int(MessageLevel::Debug);
        QTest::newRow("exception") << "java.io.IOException: gone" << unknown << int(MessageLevel::Error);
        QTest::newRow("thread exception") << "Exception in thread \"main\"" << unknown << int(MessageLevel::Error);
        QTest::newRow("overwriting") << "overwriting existing entry" << unknown << int(MessageLevel::Fatal);
        // A line that starts with white space, such as a frame of a stack trace, takes the level
        // of the line before it.
        QTest::newRow("tab continues") << "\tat a.b" << int(MessageLevel::Warning) << int(MessageLevel::Warning);
        QTest::newRow("space continues") << "  more" << int(MessageLevel::Error) << int(MessageLevel::Error);
        // An empty line continues nothing: the previous level is Error, yet the result is unknown.
        QTest::newRow("empty") << "" << int(MessageLevel::Error) << unknown;
    }
    void levelGuess()
    {
        QFETCH(QString, line);
        QFETCH(int, previous);
        QFETCH(int, level);
        QCOMPARE(int(LogParser::guessLevel(line, MessageLevel(MessageLevel::Enum(previous)))), level);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(LogParserTest)
#include "LogParserTest.moc"
