#include "tasks/ProgressRelay.h"
#include "tasks/Task.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

class IdleTask : public Task {
public:
    ProgressRelay relay{this};

protected:
    void executeTask() override {}
};

}  // namespace

class ProgressRelayTest : public QObject {
    Q_OBJECT

private slots:
    // A worker reporting every one of thousands of entries reaches the task a few times, on the task's
    // thread, and its last report always arrives.
    void burstsArriveJoinedAndLast()
    {
        IdleTask task;
        QSignalSpy progress(&task, &Task::progress);
        QThread* const taskThread = QThread::currentThread();
        bool onTaskThread = true;
        connect(&task, &Task::status, &task, [&] { onTaskThread = onTaskThread && QThread::currentThread() == taskThread; });
        std::unique_ptr<QThread> worker(QThread::create([&task] {
            for (int i = 1; i <= 10000; ++i) {
                task.relay.setStatus(QStringLiteral("Unpacking: %1").arg(i));
                task.relay.setProgress(i, 10000);
            }
            task.relay.flush();
        }));
        // The task's thread keeps taking events meanwhile, as a progress dialog's would.
        QEventLoop loop;
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        QTRY_COMPARE(task.getProgress(), qint64(10000));
        QCOMPARE(task.getStatus(), QStringLiteral("Unpacking: 10000"));
        QVERIFY(onTaskThread);
        QVERIFY2(progress.count() < 100, qPrintable(QString::number(progress.count())));
    }

    void pendingReportDiesWithTheTask()
    {
        auto task = std::make_unique<IdleTask>();
        task->relay.setProgress(1, 2);
        task.reset();
        QTest::qWait(10);
    }
};

QTEST_GUILESS_MAIN(ProgressRelayTest)
#include "ProgressRelayTest.moc"
