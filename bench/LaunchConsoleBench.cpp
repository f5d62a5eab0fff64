#include "launch/LaunchTask.h"
#include "launch/LogModel.h"

#include "BenchSupport.h"

#include <QTest>

// The console of a launch, no view attached: game output as a process delivers it, in 64 KiB batches,
// through the launch task's line path (XML check, level, censoring) into a rotating model of 100,000 lines.
// Goals: 300,000 plain lines/s and 50,000 five-line log4j events/s; events that never end are read in time
// linear in their size.
class LaunchConsoleBench : public QObject {
    Q_OBJECT

    static constexpr int plainLines = 200000;
    static constexpr int events = 20000;
    static constexpr qsizetype batchBytes = 64 * 1024;

    // The lines cut into batches of about 64 KiB.
    static QList<QStringList> batches(const QStringList& lines)
    {
        QList<QStringList> batches(1);
        qsizetype bytes = 0;
        for (const QString& line : lines) {
            if (bytes + line.size() + 1 > batchBytes) {
                batches.append(QStringList());
                bytes = 0;
            }
            batches.last().append(line);
            bytes += line.size() + 1;
        }
        return batches;
    }

    static shared_qobject_ptr<LaunchTask> newLaunch()
    {
        auto launch = makeShared<LaunchTask>(nullptr);
        auto model = launch->getLogModel();
        model->setMaxLines(100000);
        model->setStopOnOverflow(false);
        launch->setCensorFilter({{"0123456789abcdef0123456789abcdef", "<ACCESS TOKEN>"},
                                 {"fedcba9876543210", "<SESSION ID>"},
                                 {"5f3c2a1b9d8e7f60", "<PROFILE ID>"}});
        return launch;
    }

    static double feed(const QList<QStringList>& input)
    {
        return BenchSupport::bestOf(5, [&] {
            auto launch = newLaunch();
            for (const QStringList& batch : input)
                launch->onLogLines(batch, MessageLevel::StdOut);
            if (launch->getLogModel()->rowCount() == 0)
                BenchSupport::fail(QStringLiteral("nothing reached the console"));
        });
    }

private Q_SLOTS:
    void plainText()
    {
        QStringList lines;
        for (int i = 0; i < plainLines; ++i) {
            QString line = QStringLiteral("[12:34:56] [Render thread/INFO]: Loaded recipe %1 of mod %2 ").arg(i).arg(i % 300);
            line.append(QString(120 - line.size(), u'x'));
            lines.append(line);
        }
        const double ms = feed(batches(lines));
        BenchSupport::out()
            << QStringLiteral("plain lines: %1 ms, %2 lines/s (goal 300000)\n").arg(ms, 0, 'f', 1).arg(qint64(plainLines / (ms / 1000.0)));
    }

    void log4jEvents()
    {
        QStringList lines;
        for (int i = 0; i < events; ++i) {
            lines.append(QStringLiteral(R"(<log4j:Event logger="net.minecraft.client.Minecraft" timestamp="%1" level="INFO")")
                             .arg(1700000000000 + i));
            lines.append(QStringLiteral(R"(  thread="Render thread">)"));
            lines.append(QStringLiteral("  <log4j:Message><![CDATA[Loaded recipe %1 of mod %2]]></log4j:Message>").arg(i).arg(i % 300));
            lines.append(QStringLiteral("</log4j:Event>"));
            lines.append(QString());
        }
        const double ms = feed(batches(lines));
        BenchSupport::out()
            << QStringLiteral("log4j events: %1 ms, %2 events/s (goal 50000)\n").arg(ms, 0, 'f', 1).arg(qint64(events / (ms / 1000.0)));
    }

    // Each line opens an event that never ends: the held text is read on, not read again for every line.
    void unclosedEvents()
    {
        QStringList lines;
        for (int i = 0; i < events; ++i)
            lines.append(QStringLiteral(R"(<log4j:Event logger="a" timestamp="1"><log4j:Message>m)"));
        const double ms = feed(batches(lines));
        BenchSupport::out()
            << QStringLiteral("unclosed events: %1 ms, %2 lines/s\n").arg(ms, 0, 'f', 1).arg(qint64(events / (ms / 1000.0)));
    }
};

QTEST_GUILESS_MAIN(LaunchConsoleBench)
#include "LaunchConsoleBench.moc"
