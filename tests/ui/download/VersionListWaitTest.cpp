/*
 * Measures how long ResourceDownload::waitOnVersionListLoad holds its caller. A version list hands
 * out a load task whose end is set in milliseconds, so the two rows cover a load that ends and one
 * that never does. The call must return soon after the first and give up on the second by its own
 * limit.
 */
#include "ui/download/VersionListWait.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "meta/VersionList.h"

namespace {

// A load that ends when the test says, or never.
class HeldLoad : public Task {
public:
    explicit HeldLoad(int endAfterMs) : m_endAfterMs(endAfterMs) {}

protected:
    void executeTask() override
    {
        // A negative delay starts no timer: the task keeps running, and only the caller's limit
        // can end the wait.
        if (m_endAfterMs >= 0)
            QTimer::singleShot(m_endAfterMs, this, [this] { emitSucceeded(); });
    }

private:
    int m_endAfterMs;
};

class HeldVersionList : public Meta::VersionList {
public:
    explicit HeldVersionList(int endAfterMs) : Meta::VersionList(QStringLiteral("net.minecraft")), m_endAfterMs(endAfterMs) {}

    Task::Ptr getLoadTask(bool) override { return makeShared<HeldLoad>(m_endAfterMs); }

private:
    int m_endAfterMs;
};

}  // namespace

class VersionListWaitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wait_data()
    {
        QTest::addColumn<int>("endAfterMs");
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("atMostMs");
        // The upper bound lies below the other row's lower bound, so a pass shows that the load's
        // end, not the limit, ended the wait.
        QTest::newRow("load ends") << 300 << 290 << 2000;
        // The limit is a coarse timer, which may fire up to 5 % early.
        QTest::newRow("never ends") << -1 << 3790 << 5500;
    }
    void wait()
    {
        QFETCH(int, endAfterMs);
        QFETCH(int, atLeastMs);
        QFETCH(int, atMostMs);
        auto list = std::make_shared<HeldVersionList>(endAfterMs);
        QElapsedTimer clock;
        clock.start();
        ResourceDownload::waitOnVersionListLoad(list);
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= atLeastMs && waited <= atMostMs, qPrintable(QString::number(waited)));
    }
};

QTEST_MAIN(VersionListWaitTest)
#include "VersionListWaitTest.moc"
