#include "utils/MessageLevel.h"

#include <QRandomGenerator>
#include <QTest>

// Every console line of a running game passes through level detection; a million lines must take well under a second.
class MessageLevelBench : public QObject {
    Q_OBJECT

    static constexpr int count = 1000000;
    QStringList m_gameLines;
    QStringList m_launcherLines;

private Q_SLOTS:
    void initTestCase()
    {
        static const char* const names[] = {"INFO", "WARN", "ERROR", "DEBUG", "FATAL", "info", "SEVERE", "LAUNCHER"};
        QRandomGenerator random(7);
        m_gameLines.reserve(count);
        m_launcherLines.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QString body =
                QStringLiteral("[12:34:56] [Render thread/INFO]: Loaded %1 recipes for mod number %2").arg(i).arg(random.bounded(300));
            // Most game lines carry no tag; the Java-side launcher tags its own.
            if (random.bounded(4) == 0)
                m_gameLines.append(QStringLiteral("!![%1]!").arg(QLatin1StringView(names[random.bounded(8)])) + body);
            else
                m_gameLines.append(body);
            m_launcherLines.append(QStringLiteral("%1.%2 %3: [launcher.task] %4")
                                       .arg(random.bounded(100000), 8)
                                       .arg(random.bounded(1000), 3, 10, QLatin1Char('0'))
                                       .arg(QLatin1StringView(names[random.bounded(5)]))
                                       .arg(body));
        }
    }

    void takeFromLine() { QVERIFY(classify(m_gameLines, &MessageLevel::takeFromLine) > 0); }

    void takeFromLauncherLine() { QCOMPARE(classify(m_launcherLines, &MessageLevel::takeFromLauncherLine), count); }

private:
    // Runs the detection over every line, each a copy as a reader of the process output would hand it over, and
    // counts the lines with a known level.
    static qsizetype classify(const QStringList& lines, MessageLevel (*take)(QString&))
    {
        qsizetype known = 0;
        QBENCHMARK
        {
            known = 0;
            for (const QString& line : lines) {
                QString text = line;
                if (take(text) != MessageLevel::Unknown)
                    ++known;
            }
        }
        return known;
    }
};

QTEST_GUILESS_MAIN(MessageLevelBench)
#include "MessageLevelBench.moc"
