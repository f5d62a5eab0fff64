/*
 * Checks shared ownership of QObjects and the counting of uses. The ownership tests watch an
 * object through a QPointer, which turns null on destruction, so they can tell a released object
 * from a deleted one. Deletion goes through the event queue, so they run the loop or flush
 * deferred deletes before they expect null.
 */
#include "utils/QObjectPtr.h"

#include <QPointer>
#include <QTest>

class Job : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done();
};

class NetworkJob : public Job {
    Q_OBJECT
};

class Account : public QObject, public Usable {
    Q_OBJECT
public:
    int transitions = 0;

protected:
    void incrementUses() override
    {
        Usable::incrementUses();
        // The base has already counted, so 1 here means the count rose from 0; a second user makes
        // it 2 and adds no transition.
        if (useCount() == 1)
            transitions++;
    }
    void decrementUses() override
    {
        Usable::decrementUses();
        if (useCount() == 0)
            transitions++;
    }
};

class QObjectPtrTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void releaseInsideOwnSignalDefersDeletion()
    {
        auto job = makeShared<Job>();
        QPointer<Job> watcher(job.get());
        bool aliveInHandler = false;
        connect(job.get(), &Job::done, [&] {
            job.reset();
            aliveInHandler = !watcher.isNull();
        });
        // Emitted through the watcher because the handler empties job while the signal is still
        // running.
        Q_EMIT watcher->done();
        QVERIFY(aliveInHandler);
        QVERIFY(!watcher.isNull());
        QTRY_VERIFY(watcher.isNull());
    }

    void baseClassPointerSharesOwnership()
    {
        auto derived = makeShared<NetworkJob>();
        QPointer<NetworkJob> watcher(derived.get());
        shared_qobject_ptr<Job> base = derived;
        derived.reset();
        // Would delete the object now if dropping derived had queued it; base still holds it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watcher.isNull());
        base.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watcher.isNull());
    }

    void nullPointerReleasesQuietly()
    {
        shared_qobject_ptr<Job> empty(static_cast<Job*>(nullptr));
        empty.reset();
        QVERIFY(empty.isNull());
    }

    void scopedUsesReportOnlyFirstAndLast()
    {
        Account account;
        {
            ScopedUse first(&account);
            ScopedUse second(&account);
            QCOMPARE(account.useCount(), 2u);
            QVERIFY(account.isInUse());
            QCOMPARE(account.transitions, 1);
        }
        QVERIFY(!account.isInUse());
        QCOMPARE(account.transitions, 2);
    }
};

QTEST_GUILESS_MAIN(QObjectPtrTest)
#include "QObjectPtrTest.moc"
